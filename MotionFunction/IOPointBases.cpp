/*
 * Converts between raw port words and logical levels or group values, using only the record and
 * the arguments, with no hardware access. Reading and writing share one mask and one level sense,
 * so a written group reads back the same. The helpers report no error for a bad record, so the
 * Check members turn that case into the caller's failure code.
 */
#include "MotionFunction/IOPointBases.h"

#include <climits>
#include <cmath>

namespace orv::iobits {

bool BitRecordValid(const IOData& record) {
    return record.IOIndexInCard >= 0 && record.IOIndexInCard < kBitPortBits;
}

bool GroupRecordValid(const DIOData& record) {
    // Subtracting the length, already bounded to 1..16, avoids the overflow that adding two large
    // ints could cause.
    return record.IOLength >= 1 && record.IOIndexInCard >= 0 && record.IOLength <= kGroupPortBits &&
           record.IOIndexInCard <= kGroupPortBits - record.IOLength;
}

uint32_t GroupMask(const DIOData& record) {
    if (!GroupRecordValid(record)) return 0;
    return ((1u << record.IOLength) - 1u) << record.IOIndexInCard;
}

unsigned short GroupFromPort(const DIOData& record, uint32_t nPort) {
    if (!GroupRecordValid(record)) return 0;
    if (!record.ReverseBit) nPort ^= 0xFFFFu;
    return static_cast<unsigned short>((nPort & GroupMask(record)) >> record.IOIndexInCard);
}

uint32_t PortWithGroup(const DIOData& record, uint32_t nPort, unsigned short nValue) {
    if (!GroupRecordValid(record)) return nPort;
    uint32_t nBits = nValue;
    if (!record.ReverseBit) nBits = ~nBits & 0xFFFFu;
    // Bits beyond the group are dropped by the mask: index 4, length 3, value 5, ReverseBit false
    // gives 0xFFFA, then 0xFFA0, then 0x20 under mask 0x70.
    nBits = (nBits << record.IOIndexInCard) & 0xFFFFu;
    const uint32_t nMask = GroupMask(record);
    return (nPort & ~nMask) | (nBits & nMask);
}

bool BitFromPort(const IOData& record, uint32_t nPort) {
    // A refused record reads as hardware 0, so the level is true when ReverseBit is false.
    if (!BitRecordValid(record)) return SenseLevel(record.ReverseBit, false);
    return SenseLevel(record.ReverseBit, ((nPort >> record.IOIndexInCard) & 1u) != 0);
}

uint32_t PortWithBit(const IOData& record, uint32_t nPort, bool bLevel) {
    if (!BitRecordValid(record)) return nPort;
    const uint32_t nBit = 1u << record.IOIndexInCard;
    return SenseLevel(record.ReverseBit, bLevel) ? (nPort | nBit) : (nPort & ~nBit);
}

short TruncateToShort(double dValue) {
    if (std::isnan(dValue)) return 0;
    const double dWhole = std::trunc(dValue);
    // Saturate before the cast, since converting an out-of-range double is undefined.
    if (dWhole >= SHRT_MAX) return SHRT_MAX;
    if (dWhole <= SHRT_MIN) return SHRT_MIN;
    return static_cast<short>(dWhole);
}

short Low16(int nValue) {
    const uint16_t nLow = static_cast<uint16_t>(static_cast<uint32_t>(nValue) & 0xFFFFu);
    // 0x18000 keeps 0x8000, giving 32768 - 65536 = -32768.
    return static_cast<short>(nLow >= 0x8000u ? static_cast<int>(nLow) - 0x10000 : static_cast<int>(nLow));
}

}  // namespace orv::iobits

int CDigitInputBase::CheckBitRecord(int nFailCode) const {
    return orv::iobits::BitRecordValid(m_IOData) ? 0 : nFailCode;
}

int CDigitInputSBase::CheckGroupRecord(int nFailCode) const {
    return orv::iobits::GroupRecordValid(m_IOData) ? 0 : nFailCode;
}

int CDigitOutputBase::CheckBitRecord(int nFailCode) const {
    return orv::iobits::BitRecordValid(m_IOData) ? 0 : nFailCode;
}

int CDigitOutputSBase::CheckGroupRecord(int nFailCode) const {
    return orv::iobits::GroupRecordValid(m_IOData) ? 0 : nFailCode;
}
