/*
 * Turns a COM port number into the device to open, through the installed resolver or, without one,
 * the platform's default name.
 */
#include <mutex>

#include "platform/comm/SerialPort.h"

namespace orv::comm {

namespace {
std::mutex g_resolverMutex;
SerialDeviceResolver g_resolver;  // empty: the platform's default
}  // namespace

std::string serialPortName(int portNumber) {
    return "\\\\.\\COM" + std::to_string(portNumber);
}

std::optional<std::string> resolveSerialDevice(int portNumber) {
    if (portNumber <= 0) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(g_resolverMutex);
        // The resolver runs with the lock held, so it must not call resolveSerialDevice or
        // setSerialDeviceResolver: the mutex is not recursive.
        if (g_resolver) return g_resolver(portNumber);
    }
#ifdef _WIN32
    return serialPortName(portNumber);
#else
    return "/dev/ttyS" + std::to_string(portNumber - 1);
#endif
}

void setSerialDeviceResolver(SerialDeviceResolver resolver) {
    std::lock_guard<std::mutex> lock(g_resolverMutex);
    g_resolver = std::move(resolver);
}

}  // namespace orv::comm
