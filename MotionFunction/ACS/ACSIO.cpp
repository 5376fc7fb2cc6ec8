#include "MotionFunction/ACS/ACSIO.h"

#include <cstdint>
#include <mutex>

#include "DB/ConfigConstants.h"
#include "MotionFunction/ACS/ACSTrace.h"
#include "MotionFunction/ResultCodes.h"
#include "platform/acs/acsc.h"

namespace {

// 0 for a library success, else the thread's last error, or 2001 when that is 0.
int IOCode(int32_t nResult) {
    if (nResult != 0) return 0;
    // Has to be read before another library call on this thread replaces it.
    const int nCode = acsc_GetLastError();
    return nCode != 0 ? nCode : ErrIO;
}

// A port word read through fnRead; nWord is untouched on failure.
using PortRead = int32_t (*)(void*, int32_t, int32_t*, void*);
int ReadPort(PortRead fnRead, void* pHandle, int nPort, uint32_t& nWord) {
    int32_t nValue = 0;
    if (int nRet = IOCode(fnRead(pHandle, nPort, &nValue, nullptr))) return nRet;
    // The cast keeps the bit pattern, so bit 31 is an ordinary bit and not a sign: -1 becomes
    // 0xFFFFFFFF.
    nWord = static_cast<uint32_t>(nValue);
    return 0;
}

// An analog channel under the object's shared lock; external points read nothing.
int ReadChannel(PortRead fnRead, void* pHandle, const AIOData& record, std::shared_mutex& mutex,
                short& value) {
    if (record.External) return 0;
    std::shared_lock<std::shared_mutex> lock(mutex);
    uint32_t nRaw = 0;
    if (int nRet = ReadPort(fnRead, pHandle, record.Port, nRaw)) return nRet;
    // A raw 65535 is stored as -1, and 65536 as 0, since higher bits are dropped.
    value = orv::iobits::Low16(static_cast<int>(nRaw));
    return 0;
}

}  // namespace

orv::IOPortKey orv::AcsOutputPortKey(int nCard, int nPort) {
    return IOPortKey{orv::config::kCardTypeAcs, nCard, 0, nPort};
}

// ---- Digital inputs -----------------------------------------------------------------------------

int CACSDigitInput::GetDIBit(bool& level) {
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    int32_t nRaw = 0;
    if (!m_IOData.External) {
        if (int nRet =
                IOCode(acsc_GetInput(m_pHandle, m_IOData.Port, m_IOData.IOIndexInCard, &nRaw, nullptr))) {
            qCDebug(lcOrvixAcs) << "Fail to get the Input: ErrorCode:" << nRet;
            return nRet;
        }
    }
    level = LevelFromHardware(nRaw != 0);
    return 0;
}

int CACSDigitInputS::GetDIBits(unsigned short& value) {
    // Comes before the external test, so an external point with a malformed group record is
    // refused too.
    if (int nRet = CheckGroupRecord(ErrIO)) return nRet;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = ReadPort(acsc_GetInputPort, m_pHandle, m_IOData.Port, nWord)) return nRet;
    }
    // For an external group the word is still 0 here and passes through the same conversion as a
    // real reading.
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Digital outputs ----------------------------------------------------------------------------

int CACSDigitOutput::SetDOBit(bool level) {
    if (m_IOData.External) return 0;
    // The controller sets the bit alone, but a group write of the same port must not fall between.
    std::lock_guard<std::mutex> port(
        orv::IOPortLock(orv::AcsOutputPortKey(m_IOData.CardIndex, m_IOData.Port)));
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    return IOCode(acsc_SetOutput(m_pHandle, m_IOData.Port, m_IOData.IOIndexInCard,
                                 HardwareFromLevel(level) ? 1 : 0, nullptr));
}

// Reads the controller also for an external point.
int CACSDigitOutput::GetDOBit(bool& level) {
    // The bit is picked out of the word on this side, so its index must name one of the word's 32
    // bits before the port is read.
    if (int nRet = CheckBitRecord(ErrIO)) return nRet;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    if (int nRet = ReadPort(acsc_GetOutputPort, m_pHandle, m_IOData.Port, nWord)) return nRet;
    level = BitFromPort(nWord);
    return 0;
}

int CACSDigitOutputS::SetDOBits(unsigned short value) {
    if (int nRet = CheckGroupRecord(ErrIO)) return nRet;
    if (m_IOData.External) return 0;
    // Each callback takes and releases the object's lock by itself: a shared_mutex cannot be
    // upgraded, and asking for exclusive access while holding shared access would deadlock. The
    // port lock covers the gap between the read and the write.
    return WritePortGroup(
        orv::AcsOutputPortKey(m_IOData.CardIndex, m_IOData.Port), value,
        [&](uint32_t& nWord) {
            std::shared_lock<std::shared_mutex> lock(m_Mutex);
            return ReadPort(acsc_GetOutputPort, m_pHandle, m_IOData.Port, nWord);
        },
        [&](uint32_t nWord) {
            std::unique_lock<std::shared_mutex> lock(m_Mutex);
            return IOCode(acsc_SetOutputPort(m_pHandle, m_IOData.Port, static_cast<int32_t>(nWord), nullptr));
        });
}

int CACSDigitOutputS::GetDOBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrIO)) return nRet;
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    uint32_t nWord = 0;
    // Unlike GetDOBit, an external group does not reach the controller and is built from a zero
    // word.
    if (!m_IOData.External) {
        if (int nRet = ReadPort(acsc_GetOutputPort, m_pHandle, m_IOData.Port, nWord)) return nRet;
    }
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Analog channels ----------------------------------------------------------------------------

int CACSAnalogInput::GetAIValue(short& value) {
    return ReadChannel(acsc_GetAnalogInput, m_pHandle, m_IOData, m_Mutex, value);
}

int CACSAnalogOutput::GetAOValue(short& value) {
    // The value comes from the controller on each call; what SetAOValue last sent is not kept
    // here.
    return ReadChannel(acsc_GetAnalogOutput, m_pHandle, m_IOData, m_Mutex, value);
}

int CACSAnalogOutput::SetAOValue(short value) {
    if (m_IOData.External) return 0;
    // No port lock is needed, because the write replaces the channel's whole value and has no
    // neighbouring bits to preserve. The number goes out unscaled: -5 is sent as -5.0.
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    return IOCode(acsc_SetAnalogOutputNT(m_pHandle, m_IOData.Port, static_cast<double>(value), nullptr));
}
