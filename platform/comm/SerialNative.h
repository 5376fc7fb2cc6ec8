#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/comm/SerialPort.h"

// The system calls under SerialPort, one file per platform. SerialPort.cpp puts the test hooks,
// the journal and the checks that do not depend on the platform around them; each function here
// sets `error` when it fails.
namespace orv::comm::native {

SerialPort::Native* create();
void destroy(SerialPort::Native* port);
bool isOpen(const SerialPort::Native& port);
bool open(SerialPort::Native& port, const std::string& device, int64_t& error);
bool getState(SerialPort::Native& port, SerialSettings& settings, int64_t& error);
bool setState(SerialPort::Native& port, const SerialSettings& settings, int64_t& error);
bool setupQueues(SerialPort::Native& port, uint32_t inputBytes, uint32_t outputBytes, int64_t& error);
bool setTimeouts(SerialPort::Native& port, const SerialTimeouts& timeouts, int64_t& error);
bool purge(SerialPort::Native& port, uint32_t flags, int64_t& error);
bool write(SerialPort::Native& port, std::string_view bytes, size_t& written, int64_t& error);
bool close(SerialPort::Native& port, int64_t& error);

// The platform's codes for the checks made above the system calls.
extern const int64_t kErrBusy;         // open on a port already open in this object
extern const int64_t kErrNoDevice;     // the port number resolves to no device
extern const int64_t kErrNotOpen;      // an operation on a port that is not open
extern const int64_t kErrBadArgument;  // a value the call does not take

}  // namespace orv::comm::native
