/*
 * Digital points and groups are read and written here as parts of a whole port word, and analog
 * channels as one double each. A call first checks its record, then makes the library call, and
 * fills its output argument only after that call has returned 0. Digital writes are
 * read-modify-write: the IO base is handed one lambda that reads the port's output word and one
 * that writes it back, together with the key that names the port. Group objects also hold their
 * own shared mutex around their port access.
 */
#include "MotionFunction/APS/APSIO.h"

#include <cstdint>
#include <mutex>

#include "DB/ConfigConstants.h"
#include "MotionFunction/ResultCodes.h"
#include "platform/aps/aps.h"

namespace {

constexpr int32_t kBus = 0;

// Only negative numbers are refused here; one that is too large goes on to the library, whose
// result is then returned.
bool Addressable(const IOData& record) {
    return record.CardIndex >= 0 && record.SlaveIndex >= 0 && record.Port >= 0;
}

using PortRead = int32_t (*)(int32_t, int32_t, int32_t, int32_t, uint32_t*);
using ChannelRead = int32_t (*)(int32_t, int32_t, int32_t, int32_t, double*);

// A digital port word; nWord is untouched on failure.
int ReadPort(const IOData& record, PortRead fnRead, uint32_t& nWord) {
    uint32_t nValue = 0;
    if (int nRet = fnRead(record.CardIndex, kBus, record.SlaveIndex, record.Port, &nValue)) return nRet;
    nWord = nValue;
    return 0;
}

int WritePort(const IOData& record, uint32_t nWord) {
    return APS_set_field_bus_d_port_output(record.CardIndex, kBus, record.SlaveIndex, record.Port, nWord);
}

// On a refusal or a failed read the caller's value stays as it was, because the channel is read
// into a local double first.
int ReadChannel(const AIOData& record, ChannelRead fnRead, short& value) {
    if (!Addressable(record)) return ErrGeneric;
    double dValue = 0.0;
    if (int nRet = fnRead(record.CardIndex, kBus, record.SlaveIndex, record.Port, &dValue)) return nRet;
    value = orv::iobits::TruncateToShort(dValue);
    return 0;
}

// A group's port word under the object's shared lock: 0 for an external group, which is not read.
int ReadGroupPort(const DIOData& record, PortRead fnRead, std::shared_mutex& mutex, uint32_t& nWord) {
    std::shared_lock<std::shared_mutex> lock(mutex);
    // Cleared before the External test, so an external group returns success with a defined word
    // of 0.
    nWord = 0;
    if (record.External) return 0;
    return ReadPort(record, fnRead, nWord);
}

}  // namespace

// The key holds no bit number, so points and groups on one port get equal keys: two records with
// board 0, module 2, port 1 share a key even if their bits differ.
orv::IOPortKey orv::ApsPortKey(const IOData& record) {
    return IOPortKey{orv::config::kCardTypeAps, record.CardIndex, record.SlaveIndex, record.Port};
}

// ---- Digital inputs -----------------------------------------------------------------------------

int CAPSDigitInput::GetDIBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    uint32_t nWord = 0;
    if (int nRet = ReadPort(m_IOData, APS_get_field_bus_d_port_input, nWord)) return nRet;
    level = BitFromPort(nWord);
    return 0;
}

int CAPSDigitInputS::GetDIBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    // This comes before the External test in ReadGroupPort, so an external group also needs
    // non-negative board, module and port numbers.
    if (!Addressable(m_IOData)) return ErrGeneric;
    uint32_t nWord = 0;
    if (int nRet = ReadGroupPort(m_IOData, APS_get_field_bus_d_port_input, m_Mutex, nWord)) return nRet;
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Digital outputs ----------------------------------------------------------------------------

int CAPSDigitOutput::SetDOBit(bool level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    // The word to change is read from the port's outputs, not its inputs, so the other points keep
    // the state last commanded.
    return WritePortBit(
        orv::ApsPortKey(m_IOData), level,
        [&](uint32_t& nWord) { return ReadPort(m_IOData, APS_get_field_bus_d_port_output, nWord); },
        [&](uint32_t nWord) { return WritePort(m_IOData, nWord); });
}

int CAPSDigitOutput::GetDOBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    uint32_t nWord = 0;
    if (int nRet = ReadPort(m_IOData, APS_get_field_bus_d_port_output, nWord)) return nRet;
    level = BitFromPort(nWord);
    return 0;
}

int CAPSDigitOutputS::SetDOBits(unsigned short value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    // Not on the card: writing the port would clear the module's other outputs.
    if (m_IOData.External) return 0;
    // ReadGroupPort releases m_Mutex on return, before the write lambda takes it exclusively;
    // holding it across both would deadlock, as std::shared_mutex is not recursive. Between the
    // two only the port's key guards the word.
    return WritePortGroup(
        orv::ApsPortKey(m_IOData), value,
        [&](uint32_t& nWord) {
            return ReadGroupPort(m_IOData, APS_get_field_bus_d_port_output, m_Mutex, nWord);
        },
        [&](uint32_t nWord) {
            std::unique_lock<std::shared_mutex> lock(m_Mutex);
            return WritePort(m_IOData, nWord);
        });
}

int CAPSDigitOutputS::GetDOBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (!Addressable(m_IOData)) return ErrGeneric;
    uint32_t nWord = 0;
    if (int nRet = ReadGroupPort(m_IOData, APS_get_field_bus_d_port_output, m_Mutex, nWord)) return nRet;
    value = GroupFromPort(nWord);
    return 0;
}

// ---- Analog channels ----------------------------------------------------------------------------

int CAPSAnalogInput::GetAIValue(short& value) {
    return ReadChannel(m_IOData, APS_get_field_bus_a_input, value);
}

int CAPSAnalogOutput::GetAOValue(short& value) {
    return ReadChannel(m_IOData, APS_get_field_bus_a_output, value);
}

// The channel is written whole, so no earlier value is read and no port key is needed; a double
// holds every short exactly.
int CAPSAnalogOutput::SetAOValue(short value) {
    if (!Addressable(m_IOData)) return ErrGeneric;
    return APS_set_field_bus_a_output(m_IOData.CardIndex, kBus, m_IOData.SlaveIndex, m_IOData.Port,
                                      static_cast<double>(value));
}
