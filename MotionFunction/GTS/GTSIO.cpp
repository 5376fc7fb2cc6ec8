/*
 * Carries out reads and writes of GTS points as card library calls. Each operation first refuses a
 * record that cannot be addressed, then deals with external points, and only then locks and calls
 * the library. Digital reads fetch the whole word and let the base class pick out the bit or
 * group, which also applies the level sense. Results go through locals, so the caller's variable
 * changes only once the read has succeeded.
 */
#include "MotionFunction/GTS/GTSIO.h"

#include <cstdint>
#include <mutex>

#include "DB/ConfigConstants.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/ResultCodes.h"
#include "platform/gts/gts.h"

namespace {

// The card and the index are handed to the library as 16-bit values: a wider one would address
// another card or channel.
bool Addressable(const IOData& record) {
    // Without the upper bound, an index of 65536 would narrow to 0 in Index and reach channel 0
    // instead of being refused.
    return CGTSCard::IsCardNumber(record.CardIndex) && record.IOIndexInCard >= 0 &&
           record.IOIndexInCard <= 32767;
}

int16_t Card(const IOData& record) {
    return static_cast<int16_t>(record.CardIndex);
}

// The cast keeps the value only because callers have passed Addressable first.
int16_t Index(const IOData& record) {
    return static_cast<int16_t>(record.IOIndexInCard);
}

// The card's input (type 4) or output (type 12) word; nWord is untouched on failure.
int ReadWord(const IOData& record, int16_t nType, uint32_t& nWord) {
    int32_t nValue = 0;
    const int nRet = nType == GTS_DI_GENERAL ? GT_GetDi(Card(record), nType, &nValue)
                                             : GT_GetDo(Card(record), nType, &nValue);
    if (nRet != 0) return nRet;
    // The cast keeps the bit pattern: with only bit 31 set the library's signed value is negative,
    // and here it becomes 0x80000000, so later bit tests see plain bits.
    nWord = static_cast<uint32_t>(nValue);
    return 0;
}

// An analog channel's raw value under the object's shared lock; an external point reads nothing
// and leaves value untouched.
int ReadChannel(const AIOData& record, std::shared_mutex& mutex, short& value) {
    if (!Addressable(record)) return ErrGeneric;
    if (record.External) return 0;
    std::shared_lock<std::shared_mutex> lock(mutex);
    int16_t nValue = 0;
    if (int nRet = GT_GetDac(Card(record), Index(record), &nValue, 1, nullptr)) return nRet;
    value = nValue;
    return 0;
}

}  // namespace

// Built from the card number and constants alone, so all objects on one card's output word get an
// equal key and therefore exclude each other.
orv::IOPortKey orv::GtsOutputWordKey(int nCard) {
    return IOPortKey{orv::config::kCardTypeGts, nCard, 0, GTS_DO_GENERAL};
}

// ---- Digital inputs -----------------------------------------------------------------------------

int CGTSDigitInput::GetDIBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    // An external point leaves the word at 0 and still passes through BitFromPort below, so its
    // level sense decides what the caller sees.
    if (!m_IOData.External) {
        if (int nRet = ReadWord(m_IOData, GTS_DI_GENERAL, nWord)) return nRet;
    }
    level = BitFromPort(nWord);
    return 0;
}

int CGTSDigitInputS::GetDIBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = ReadWord(m_IOData, GTS_DI_GENERAL, nWord)) return nRet;
    }
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Digital outputs ----------------------------------------------------------------------------

int CGTSDigitOutput::SetDOBit(bool level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    if (m_IOData.External) return 0;
    // Needed even for a single bit, because a group write reads the word and sends it back whole.
    // If a group read 0x0001, this call then set bit 4, and the group wrote its older copy back,
    // bit 4 would be lost.
    std::lock_guard<std::mutex> port(orv::IOPortLock(orv::GtsOutputWordKey(m_IOData.CardIndex)));
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    return GT_SetDoBit(Card(m_IOData), GTS_DO_GENERAL, Index(m_IOData), HardwareFromLevel(level) ? 1 : 0);
}

// Reads the card also for an external point.
int CGTSDigitOutput::GetDOBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    if (int nRet = ReadWord(m_IOData, GTS_DO_GENERAL, nWord)) return nRet;
    level = BitFromPort(nWord);
    return 0;
}

int CGTSDigitOutputS::SetDOBits(unsigned short value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    if (m_IOData.External) return 0;
    // The two callbacks lock the object separately, since a shared_mutex cannot be upgraded from
    // shared to exclusive by the thread holding it. Between read and write only the port lock
    // behind the key keeps the word stable.
    return WritePortGroup(
        orv::GtsOutputWordKey(m_IOData.CardIndex), value,
        [&](uint32_t& nWord) {
            std::shared_lock<std::shared_mutex> lock(m_Mutex);
            return ReadWord(m_IOData, GTS_DO_GENERAL, nWord);
        },
        [&](uint32_t nWord) {
            std::unique_lock<std::shared_mutex> lock(m_Mutex);
            // Sends all 32 bits, so nWord must already hold the current state of the outputs
            // outside the group.
            return static_cast<int>(GT_SetDo(Card(m_IOData), GTS_DO_GENERAL, static_cast<int32_t>(nWord)));
        });
}

int CGTSDigitOutputS::GetDOBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = ReadWord(m_IOData, GTS_DO_GENERAL, nWord)) return nRet;
    }
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Analog channels ----------------------------------------------------------------------------

int CGTSAnalogInput::GetAIValue(short& value) {
    return ReadChannel(m_IOData, m_Mutex, value);
}

int CGTSAnalogOutput::GetAOValue(short& value) {
    return ReadChannel(m_IOData, m_Mutex, value);
}

int CGTSAnalogOutput::SetAOValue(short value) {
    if (!Addressable(m_IOData)) return ErrGeneric;
    if (m_IOData.External) return 0;
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    // The library takes a pointer to an array of values; this local serves as an array of one,
    // matching the count of 1.
    int16_t nValue = value;
    return GT_SetDac(Card(m_IOData), Index(m_IOData), &nValue, 1);
}
