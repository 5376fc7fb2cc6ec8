#include "DB/CSQLiteBinary.h"

#include "DB/SQLiteSupport.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// The encoding: an offset byte e, then every input byte b as v = (b - e) mod 256, where the values
// 0, 1 and 39 (zero, the escape byte itself, the single quote) are written as the pairs 1,1 / 1,2
// / 1,3; a zero ends the text. e is the offset that needs the fewest pairs, so the text is at most
// 2 + n + 3n/254 bytes long: each byte forces a pair for 3 of the 254 offsets that can be chosen.

namespace {

constexpr unsigned char kEscape = 1;
constexpr unsigned char kQuote = 39;

unsigned char* allocate(size_t nBytes) {
    if (nBytes > static_cast<size_t>(INT_MAX)) {
        orvsql::throwWrapError("Cannot allocate memory");
    }
    unsigned char* pBuf = static_cast<unsigned char*>(std::malloc(nBytes));
    if (pBuf == nullptr) orvsql::throwWrapError("Cannot allocate memory");
    return pBuf;
}

// Room for the encoding of n bytes, which setBinary reserves at once.
size_t encodedCapacity(int nLen) {
    return 3 + (257 * static_cast<size_t>(nLen)) / 254;
}

}  // namespace

CSQLiteBinary::~CSQLiteBinary() {
    std::free(m_pBuf);
}

void CSQLiteBinary::setBinary(const unsigned char* pBuf, int nLen) {
    if (nLen < 0 || (nLen > 0 && pBuf == nullptr)) {
        orvsql::throwMisuse();
    }
    size_t nCapacity = encodedCapacity(nLen);
    // Copied before the old buffer goes: the bytes may be this object's own.
    unsigned char* pNew = allocate(nCapacity);
    if (nLen > 0) std::memcpy(pNew, pBuf, static_cast<size_t>(nLen));
    std::free(m_pBuf);
    m_pBuf = pNew;
    m_nBufferLen = static_cast<int>(nCapacity);
    m_nBinaryLen = nLen;
    m_nEncodedLen = 0;
    m_bEncoded = false;
}

void CSQLiteBinary::setEncoded(const unsigned char* pBuf) {
    const char* szText = pBuf != nullptr ? reinterpret_cast<const char*>(pBuf) : "";
    size_t nLen = std::strlen(szText);
    unsigned char* pNew = allocate(nLen + 1);
    std::memcpy(pNew, szText, nLen + 1);
    std::free(m_pBuf);
    m_pBuf = pNew;
    m_nBufferLen = static_cast<int>(nLen + 1);
    m_nEncodedLen = static_cast<int>(nLen);
    m_nBinaryLen = 0;
    m_bEncoded = true;
}

const unsigned char* CSQLiteBinary::getEncoded() {
    if (m_pBuf == nullptr) setBinary(nullptr, 0);
    if (!m_bEncoded) encode();
    return m_pBuf;
}

const unsigned char* CSQLiteBinary::getBinary() {
    if (m_bEncoded) decode();
    return m_pBuf;
}

int CSQLiteBinary::getBinaryLength() {
    if (m_bEncoded) decode();
    return m_nBinaryLen;
}

void CSQLiteBinary::encode() {
    // A fresh buffer: bytes decoded from a text of another encoder sit in that text's buffer,
    // which can be shorter than the text this encoder makes of them.
    size_t nCapacity = encodedCapacity(m_nBinaryLen);
    unsigned char* pOut = allocate(nCapacity);
    size_t nPos = 0;
    if (m_nBinaryLen == 0) {
        pOut[nPos++] = 'x';
    } else {
        int anCount[256] = {};
        for (int i = 0; i < m_nBinaryLen; ++i) ++anCount[m_pBuf[i]];
        int nBestOffset = 1;
        int nBestCount = INT_MAX;
        for (int e = 1; e < 256; ++e) {
            if (e == kQuote) continue;
            int nCount = anCount[e] + anCount[(e + 1) & 0xff] + anCount[(e + kQuote) & 0xff];
            if (nCount < nBestCount) {
                nBestCount = nCount;
                nBestOffset = e;
                if (nCount == 0) break;
            }
        }
        pOut[nPos++] = static_cast<unsigned char>(nBestOffset);
        for (int i = 0; i < m_nBinaryLen; ++i) {
            unsigned char v = static_cast<unsigned char>((m_pBuf[i] - nBestOffset) & 0xff);
            if (v == 0 || v == kEscape || v == kQuote) {
                pOut[nPos++] = kEscape;
                pOut[nPos++] = v == 0 ? 1 : v == kEscape ? 2 : 3;
            } else {
                pOut[nPos++] = v;
            }
        }
    }
    pOut[nPos] = 0;
    std::free(m_pBuf);
    m_pBuf = pOut;
    m_nBufferLen = static_cast<int>(nCapacity);
    m_nEncodedLen = static_cast<int>(nPos);
    m_bEncoded = true;
}

void CSQLiteBinary::decode() {
    // Checked whole before anything is overwritten, so a corrupt text stays as it was.
    int nLen = m_nEncodedLen;
    if (nLen < 1) orvsql::throwWrapError("Cannot decode binary");
    for (int i = 1; i < nLen; ++i) {
        if (m_pBuf[i] != kEscape) continue;
        if (i + 1 >= nLen || m_pBuf[i + 1] < 1 || m_pBuf[i + 1] > 3) {
            orvsql::throwWrapError("Cannot decode binary");
        }
        ++i;
    }
    // In place: the output never overtakes the input.
    unsigned char nOffset = m_pBuf[0];
    int nOut = 0;
    for (int i = 1; i < nLen; ++i) {
        unsigned char v = m_pBuf[i];
        if (v == kEscape) {
            unsigned char nCode = m_pBuf[++i];
            v = nCode == 1 ? 0 : nCode == 2 ? kEscape : kQuote;
        }
        m_pBuf[nOut++] = static_cast<unsigned char>((v + nOffset) & 0xff);
    }
    m_nBinaryLen = nOut;
    m_bEncoded = false;
}
