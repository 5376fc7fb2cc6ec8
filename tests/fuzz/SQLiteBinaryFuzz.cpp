// The zero-free text encoding of CSQLiteBinary. The input is taken twice: as bytes, which must
// come back unchanged from their encoding, and as an encoded text (up to its first zero), whose
// decoding must either fail cleanly or give bytes that encode and decode to themselves.
#include "DB/SQLiteWrapper.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// decode(encode(bytes)) == bytes, the text holds neither a zero nor a quote, and its length stays
// within the bound that setBinary reserves.
void checkRoundTrip(const unsigned char* pBytes, int nLen) {
    CSQLiteBinary binary;
    binary.setBinary(pBytes, nLen);
    const unsigned char* pText = binary.getEncoded();
    size_t nText = std::strlen(reinterpret_cast<const char*>(pText));
    FUZZ_CHECK(nText >= 1);
    FUZZ_CHECK(nText <= 2 + static_cast<size_t>(nLen) + 3 * static_cast<size_t>(nLen) / 254);
    FUZZ_CHECK(std::memchr(pText, '\'', nText) == nullptr);

    // Through a text of its own, as a stored value would come back.
    std::vector<unsigned char> vText(pText, pText + nText + 1);
    CSQLiteBinary copy;
    copy.setEncoded(vText.data());
    FUZZ_CHECK(copy.getBinaryLength() == nLen);
    FUZZ_CHECK(nLen == 0 || std::memcmp(copy.getBinary(), pBytes, static_cast<size_t>(nLen)) == 0);

    // In place, then from its own buffer: the bytes must survive both.
    FUZZ_CHECK(binary.getBinaryLength() == nLen);
    binary.setBinary(binary.getBinary(), binary.getBinaryLength());
    binary.getEncoded();
    FUZZ_CHECK(binary.getBinaryLength() == nLen);
    FUZZ_CHECK(nLen == 0 || std::memcmp(binary.getBinary(), pBytes, static_cast<size_t>(nLen)) == 0);
}

void checkDecode(const unsigned char* pData, size_t nSize) {
    // Exactly as long as the text and its zero, so that a read past it is caught.
    const void* pZero = std::memchr(pData, 0, nSize);
    size_t nText =
        pZero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(pZero) - pData) : nSize;
    std::vector<unsigned char> vText(pData, pData + nText);
    vText.push_back(0);

    CSQLiteBinary binary;
    binary.setEncoded(vText.data());
    int nLen = 0;
    try {
        nLen = binary.getBinaryLength();
    } catch (const CSQLiteException& e) {
        FUZZ_CHECK(e.errorCode() == CSQLiteException::kWrapperError);
        // A text that does not decode is kept as it was.
        const unsigned char* pKept = binary.getEncoded();
        FUZZ_CHECK(std::strlen(reinterpret_cast<const char*>(pKept)) == nText);
        FUZZ_CHECK(std::memcmp(pKept, vText.data(), nText) == 0);
        return;
    }
    FUZZ_CHECK(nLen >= 0 && static_cast<size_t>(nLen) < nText + 1);
    std::vector<unsigned char> vBytes(binary.getBinary(), binary.getBinary() + nLen);
    checkRoundTrip(vBytes.data(), nLen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0 || nSize > 1 << 20) return 0;
    checkRoundTrip(pData, static_cast<int>(nSize));
    checkDecode(pData, nSize);
    return 0;
}
