#pragma once

#include <shared_mutex>

#include "MotionFunction/IOPointBases.h"
#include "MotionFunction/IOPortLock.h"

// The IO points of an ACS controller, each given the connection handle of its controller (not
// owned: the card closes it). Port is the controller's IO port or analog channel.
//
// - Level sense and groups follow the IO bases: a group lies within bits 0..15 of its port, and a
//   group record that describes no such group is refused with 2001 before any controller call, as
//   is a GetDOBit whose bit lies outside 0..31.
// - External points make no controller call, except GetDOBit, which always reads the controller:
//   an external input reads as a hardware 0 under its level sense, external analog reads leave the
//   value untouched, and external writes return 0.
// - Every write of an output port, SetDOBit included, holds the port's lock (AcsOutputPortKey),
//   taken before the object's own lock, so a bit and a group of one port never undo each other.
// - Each object has a shared mutex of its own: reads shared, writes exclusive.
// - A failed call gives acsc_GetLastError(), or 2001 when that is 0, and leaves the out-argument
//   untouched; a group write whose port read failed writes nothing.

namespace orv {
// The port lock key of an output port of the ACS controller CardIndex.
IOPortKey AcsOutputPortKey(int nCard, int nPort);
}  // namespace orv

class CACSDigitInput : public CDigitInputBase {
public:
    explicit CACSDigitInput(void* handle) : m_pHandle(handle) {}
    int GetDIBit(bool& level) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};

class CACSDigitInputS : public CDigitInputSBase {
public:
    explicit CACSDigitInputS(void* handle) : m_pHandle(handle) {}
    int GetDIBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};

class CACSDigitOutput : public CDigitOutputBase {
public:
    explicit CACSDigitOutput(void* handle) : m_pHandle(handle) {}
    int SetDOBit(bool level) override;
    int GetDOBit(bool& level) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};

class CACSDigitOutputS : public CDigitOutputSBase {
public:
    explicit CACSDigitOutputS(void* handle) : m_pHandle(handle) {}
    int SetDOBits(unsigned short value) override;
    int GetDOBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};

class CACSAnalogInput : public CAnalogInput {
public:
    explicit CACSAnalogInput(void* handle) : m_pHandle(handle) {}
    // The low 16 bits of the controller's raw value, as a signed number.
    int GetAIValue(short& value) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};

class CACSAnalogOutput : public CAnalogOutput {
public:
    explicit CACSAnalogOutput(void* handle) : m_pHandle(handle) {}
    int GetAOValue(short& value) override;
    int SetAOValue(short value) override;

private:
    std::shared_mutex m_Mutex;
    void* m_pHandle;
};
