#pragma once

#include <cstdint>
#include <mutex>

#include "MotionFunction/IOPoints.h"
#include "MotionFunction/IOPortLock.h"

// Rules that every vendor follows, held by the helpers below:
// - Level sense: ReverseBit true uses the hardware level as it is; false inverts it, both ways.
// - Groups: mask = ((1 << IOLength) - 1) << IOIndexInCard in 32-bit unsigned; a group lies within
//   bits 0..15 of its port (the value is 16 bits). A record that does not describe such a group
//   (IOLength < 1, IOIndexInCard < 0, IOIndexInCard + IOLength > 16) is refused with the
//   back-end's generic failure code before any hardware access.
// - A port's read-modify-write holds that port's lock from the registry (IOPortLock.h) across
//   both steps, taken before the object's own lock.

namespace orv::iobits {

// The level for a hardware bit, and the hardware bit for a level: the same mapping both ways.
inline bool SenseLevel(bool bReverseBit, bool bValue) {
    return bReverseBit ? bValue : !bValue;
}
// The port widths: a single bit lies in a 32-bit port word, a group within its low 16 bits.
constexpr int kBitPortBits = 32;
constexpr int kGroupPortBits = 16;

// A single bit addressed inside a 32-bit port word: IOIndexInCard 0..31.
bool BitRecordValid(const IOData& record);
bool GroupRecordValid(const DIOData& record);
// 0 for a record that GroupRecordValid refuses.
uint32_t GroupMask(const DIOData& record);
// ((port, low 16 bits inverted unless ReverseBit) & mask) >> IOIndexInCard.
unsigned short GroupFromPort(const DIOData& record, uint32_t nPort);
// The port with the group's bits replaced by (value, inverted unless ReverseBit) << IOIndexInCard;
// every other bit, those above 15 included, keeps its state.
uint32_t PortWithGroup(const DIOData& record, uint32_t nPort, unsigned short nValue);
// The level of the record's bit in the port word, by the level sense.
bool BitFromPort(const IOData& record, uint32_t nPort);
// The port with the record's bit set to the hardware bit of the level; other bits unchanged.
uint32_t PortWithBit(const IOData& record, uint32_t nPort, bool bLevel);
// Analog conversions without undefined behaviour: toward zero and saturated (NaN gives 0); the low
// 16 bits of a whole number as a signed value.
short TruncateToShort(double dValue);
short Low16(int nValue);

}  // namespace orv::iobits

class CDigitInputBase : public CDigitInput {
protected:
    // 0, or nFailCode for a record whose bit lies outside a 32-bit port word.
    int CheckBitRecord(int nFailCode) const;
    bool LevelFromHardware(bool bRaw) const { return orv::iobits::SenseLevel(m_IOData.ReverseBit, bRaw); }
    bool BitFromPort(uint32_t nPort) const { return orv::iobits::BitFromPort(m_IOData, nPort); }
};

class CDigitInputSBase : public CDigitInputS {
protected:
    // 0, or nFailCode for a record that is not a group within bits 0..15.
    int CheckGroupRecord(int nFailCode) const;
    uint32_t GroupMask() const { return orv::iobits::GroupMask(m_IOData); }
    unsigned short GroupFromPort(uint32_t nPort) const { return orv::iobits::GroupFromPort(m_IOData, nPort); }
};

class CDigitOutputBase : public CDigitOutput {
protected:
    int CheckBitRecord(int nFailCode) const;
    bool LevelFromHardware(bool bRaw) const { return orv::iobits::SenseLevel(m_IOData.ReverseBit, bRaw); }
    bool HardwareFromLevel(bool bLevel) const { return orv::iobits::SenseLevel(m_IOData.ReverseBit, bLevel); }
    bool BitFromPort(uint32_t nPort) const { return orv::iobits::BitFromPort(m_IOData, nPort); }
    uint32_t PortWithBit(uint32_t nPort, bool bLevel) const {
        return orv::iobits::PortWithBit(m_IOData, nPort, bLevel);
    }
    // Read-modify-write of the record's bit under the port's lock: read(uint32_t&) and
    // write(uint32_t) are the vendor calls returning 0 or a code; a failed read writes nothing.
    // Check the record first (CheckBitRecord).
    template <class Read, class Write>
    int WritePortBit(const orv::IOPortKey& key, bool bLevel, Read&& read, Write&& write) const {
        std::lock_guard<std::mutex> lock(orv::IOPortLock(key));
        uint32_t nPort = 0;
        if (int nRet = read(nPort)) return nRet;
        return write(PortWithBit(nPort, bLevel));
    }
};

class CDigitOutputSBase : public CDigitOutputS {
protected:
    int CheckGroupRecord(int nFailCode) const;
    uint32_t GroupMask() const { return orv::iobits::GroupMask(m_IOData); }
    unsigned short GroupFromPort(uint32_t nPort) const { return orv::iobits::GroupFromPort(m_IOData, nPort); }
    uint32_t PortWithGroup(uint32_t nPort, unsigned short nValue) const {
        return orv::iobits::PortWithGroup(m_IOData, nPort, nValue);
    }
    // Read-modify-write of the group under the port's lock, held across both vendor calls; a
    // failed read writes nothing. Check the record first (CheckGroupRecord).
    template <class Read, class Write>
    int WritePortGroup(const orv::IOPortKey& key, unsigned short nValue, Read&& read, Write&& write) const {
        std::lock_guard<std::mutex> lock(orv::IOPortLock(key));
        uint32_t nPort = 0;
        if (int nRet = read(nPort)) return nRet;
        return write(PortWithGroup(nPort, nValue));
    }
};
