#pragma once

#include <shared_mutex>

#include "MotionFunction/IOPointBases.h"
#include "MotionFunction/IOPortLock.h"

// The IO points of an APS card's EtherCAT modules: each record names the board (CardIndex), the
// module (SlaveIndex) and its port or channel (Port); bit n of a digital port word is point n.
//
// - Level sense and groups follow the IO bases: a single bit is one of bits 0..31, a group lies
//   within bits 0..15; such a record, or a negative board, module or port, is refused with 1
//   before any card access.
// - Every write to a digital output port (SetDOBit and SetDOBits) holds the port's lock
//   (ApsPortKey) across its read and write, so two points of one port never undo each other's
//   bits; a failed read writes nothing.
// - External is honoured by the groups alone: an external group reads a port of 0 under its level
//   sense and writes nothing. Single bits and analog channels always reach the card.
// - Analog values are raw: reads are truncated toward zero and saturated to the short range (NaN
//   gives 0). Library results are returned unchanged; nothing is retried or logged.

namespace orv {
// The port lock key of a digital output port of an APS module.
IOPortKey ApsPortKey(const IOData& record);
}  // namespace orv

class CAPSDigitInput : public CDigitInputBase {
public:
    int GetDIBit(bool& level) override;
};

class CAPSDigitInputS : public CDigitInputSBase {
public:
    int GetDIBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
};

class CAPSDigitOutput : public CDigitOutputBase {
public:
    int SetDOBit(bool level) override;
    int GetDOBit(bool& level) override;
};

class CAPSDigitOutputS : public CDigitOutputSBase {
public:
    int SetDOBits(unsigned short value) override;
    int GetDOBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
};

class CAPSAnalogInput : public CAnalogInput {
public:
    int GetAIValue(short& value) override;
};

class CAPSAnalogOutput : public CAnalogOutput {
public:
    int GetAOValue(short& value) override;
    int SetAOValue(short value) override;
};
