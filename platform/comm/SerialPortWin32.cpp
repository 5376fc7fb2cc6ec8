/*
 * Implements the native serial functions on the Windows communications API, each reporting success
 * as a bool and copying GetLastError into `error` on failure. The functions that act on a port
 * pass its handle on unchecked, so the caller must first make sure it is open. The DCB kept in
 * Native links reading and setting the state: it carries the device fields that SerialSettings
 * does not have. Queue sizes and time-outs go straight to the driver and are not kept here.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX  // std::min and numeric_limits<>::max in the headers that follow
#endif
#include <windows.h>

#include <optional>

#include "platform/comm/SerialNative.h"

namespace orv::comm {

struct SerialPort::Native {
    // INVALID_HANDLE_VALUE marks a closed port, since that, not null, is what CreateFileA returns
    // on failure.
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::optional<DCB> state;  // as getState last read it, or as setState left it
};

namespace native {

const int64_t kErrBusy = ERROR_BUSY;
const int64_t kErrNoDevice = ERROR_FILE_NOT_FOUND;
const int64_t kErrNotOpen = ERROR_INVALID_HANDLE;
const int64_t kErrBadArgument = ERROR_INVALID_PARAMETER;

SerialPort::Native* create() {
    return new SerialPort::Native;
}
void destroy(SerialPort::Native* port) {
    delete port;
}
bool isOpen(const SerialPort::Native& port) {
    return port.handle != INVALID_HANDLE_VALUE;
}

bool open(SerialPort::Native& port, const std::string& device, int64_t& error) {
    // Without FILE_FLAG_OVERLAPPED the handle is synchronous, which is why WriteFile can be called
    // with no OVERLAPPED below.
    HANDLE h = ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = ::GetLastError();
        return false;
    }
    // Starts from a fresh Native so that no DCB cached from an earlier device is applied to this
    // one.
    port = SerialPort::Native{};
    port.handle = h;
    return true;
}

bool getState(SerialPort::Native& port, SerialSettings& settings, int64_t& error) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!::GetCommState(port.handle, &dcb)) {
        error = ::GetLastError();
        return false;
    }
    port.state = dcb;
    settings.baudRate = dcb.BaudRate;
    settings.byteSize = dcb.ByteSize;
    // A plain cast keeps values the enum does not name: a DCB with MARKPARITY (3) reads as Parity
    // 3, and setState hands the same 3 back.
    settings.parity = static_cast<Parity>(dcb.Parity);
    settings.stopBits = static_cast<StopBits>(dcb.StopBits);
    return true;
}

bool setState(SerialPort::Native& port, const SerialSettings& settings, int64_t& error) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (port.state) {
        // The fields not overwritten below, such as the flow-control flags, reach SetCommState as
        // they stand in this copy.
        dcb = *port.state;
    } else if (!::GetCommState(port.handle, &dcb)) {
        error = ::GetLastError();
        return false;
    }
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = settings.baudRate;
    dcb.ByteSize = settings.byteSize;
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = static_cast<BYTE>(settings.stopBits);
    if (!::SetCommState(port.handle, &dcb)) {
        error = ::GetLastError();
        return false;
    }
    // Cached only after SetCommState accepts it, so a refused change does not become the base of
    // the next setState.
    port.state = dcb;
    return true;
}

bool setupQueues(SerialPort::Native& port, uint32_t inputBytes, uint32_t outputBytes, int64_t& error) {
    if (!::SetupComm(port.handle, inputBytes, outputBytes)) {
        error = ::GetLastError();
        return false;
    }
    return true;
}

bool setTimeouts(SerialPort::Native& port, const SerialTimeouts& timeouts, int64_t& error) {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = timeouts.readIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = timeouts.readTotalMultiplier;
    t.ReadTotalTimeoutConstant = timeouts.readTotalConstant;
    t.WriteTotalTimeoutMultiplier = timeouts.writeTotalMultiplier;
    t.WriteTotalTimeoutConstant = timeouts.writeTotalConstant;
    if (!::SetCommTimeouts(port.handle, &t)) {
        error = ::GetLastError();
        return false;
    }
    return true;
}

bool purge(SerialPort::Native& port, uint32_t flags, int64_t& error) {
    if (!::PurgeComm(port.handle, flags)) {
        error = ::GetLastError();
        return false;
    }
    return true;
}

bool write(SerialPort::Native& port, std::string_view bytes, size_t& written, int64_t& error) {
    // The texts are short; one WriteFile takes at most MAXDWORD bytes, and a longer text would
    // show as a short write.
    const DWORD toSend = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD n = 0;
    const BOOL ok = ::WriteFile(port.handle, bytes.data(), toSend, &n, nullptr);
    // Copied before the result is looked at, so `written` is set on failure too. If the time-out
    // ends a 5-byte write after 3 bytes, ok is true and n is 3.
    written = n;
    if (!ok) error = ::GetLastError();
    return ok != FALSE;
}

bool close(SerialPort::Native& port, int64_t& error) {
    const BOOL ok = ::CloseHandle(port.handle);
    if (!ok) error = ::GetLastError();
    // Reset even when CloseHandle fails, so the port counts as closed and the SerialPort
    // destructor does not close the same handle again.
    port = SerialPort::Native{};
    return ok != FALSE;
}

}  // namespace native

}  // namespace orv::comm
