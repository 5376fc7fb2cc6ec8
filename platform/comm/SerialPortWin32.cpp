#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "platform/comm/CommHooks.h"
#include "platform/comm/SerialPort.h"

namespace orv::comm {

struct SerialPort::Native {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::optional<DCB> state;  // as getState last read it, or as setState left it
};

namespace {
using sim::formatArg;
}  // namespace

SerialPort::SerialPort() : m_native(std::make_unique<Native>()) {}

SerialPort::~SerialPort() {
    if (isOpen()) close();
}

bool SerialPort::isOpen() const {
    return m_native->handle != INVALID_HANDLE_VALUE;
}

bool SerialPort::open(int portNumber) {
    m_portNumber = portNumber;
    return detail::hookedCall(
        op::CreateFile, portNumber, m_lastError, false, {formatArg(serialPortName(portNumber))}, [&] {
            if (isOpen()) {
                m_lastError = ERROR_BUSY;
                return false;
            }
            std::optional<std::string> device = resolveSerialDevice(portNumber);
            if (!device) {
                m_lastError = ERROR_FILE_NOT_FOUND;
                return false;
            }
            HANDLE h = ::CreateFileA(device->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                m_lastError = ::GetLastError();
                return false;
            }
            *m_native = Native{};
            m_native->handle = h;
            return true;
        });
}

bool SerialPort::getState(SerialSettings& settings) {
    return detail::hookedCall(op::GetCommState, m_portNumber, m_lastError, false, {}, [&] {
        DCB dcb{};
        dcb.DCBlength = sizeof(DCB);
        if (!::GetCommState(m_native->handle, &dcb)) {
            m_lastError = ::GetLastError();
            return false;
        }
        m_native->state = dcb;
        settings.baudRate = dcb.BaudRate;
        settings.byteSize = dcb.ByteSize;
        settings.parity = static_cast<Parity>(dcb.Parity);
        settings.stopBits = static_cast<StopBits>(dcb.StopBits);
        return true;
    });
}

bool SerialPort::setState(const SerialSettings& settings) {
    return detail::hookedCall(
        op::SetCommState, m_portNumber, m_lastError, false,
        {formatArg(settings.baudRate), formatArg(int{settings.byteSize}),
         formatArg(static_cast<int>(settings.parity)), formatArg(static_cast<int>(settings.stopBits))},
        [&] {
            DCB dcb{};
            dcb.DCBlength = sizeof(DCB);
            if (m_native->state) {
                dcb = *m_native->state;
            } else if (!::GetCommState(m_native->handle, &dcb)) {
                m_lastError = ::GetLastError();
                return false;
            }
            dcb.DCBlength = sizeof(DCB);
            dcb.BaudRate = settings.baudRate;
            dcb.ByteSize = settings.byteSize;
            dcb.Parity = static_cast<BYTE>(settings.parity);
            dcb.StopBits = static_cast<BYTE>(settings.stopBits);
            if (!::SetCommState(m_native->handle, &dcb)) {
                m_lastError = ::GetLastError();
                return false;
            }
            m_native->state = dcb;
            return true;
        });
}

bool SerialPort::setupQueues(uint32_t inputBytes, uint32_t outputBytes) {
    return detail::hookedCall(op::SetupComm, m_portNumber, m_lastError, false,
                              {formatArg(inputBytes), formatArg(outputBytes)}, [&] {
                                  if (!::SetupComm(m_native->handle, inputBytes, outputBytes)) {
                                      m_lastError = ::GetLastError();
                                      return false;
                                  }
                                  return true;
                              });
}

bool SerialPort::setTimeouts(const SerialTimeouts& timeouts) {
    return detail::hookedCall(
        op::SetCommTimeouts, m_portNumber, m_lastError, false,
        {formatArg(timeouts.readIntervalTimeout), formatArg(timeouts.readTotalMultiplier),
         formatArg(timeouts.readTotalConstant), formatArg(timeouts.writeTotalMultiplier),
         formatArg(timeouts.writeTotalConstant)},
        [&] {
            COMMTIMEOUTS t{};
            t.ReadIntervalTimeout = timeouts.readIntervalTimeout;
            t.ReadTotalTimeoutMultiplier = timeouts.readTotalMultiplier;
            t.ReadTotalTimeoutConstant = timeouts.readTotalConstant;
            t.WriteTotalTimeoutMultiplier = timeouts.writeTotalMultiplier;
            t.WriteTotalTimeoutConstant = timeouts.writeTotalConstant;
            if (!::SetCommTimeouts(m_native->handle, &t)) {
                m_lastError = ::GetLastError();
                return false;
            }
            return true;
        });
}

bool SerialPort::purge(uint32_t flags) {
    return detail::hookedCall(op::PurgeComm, m_portNumber, m_lastError, false, {formatArg(flags)}, [&] {
        if (!::PurgeComm(m_native->handle, flags)) {
            m_lastError = ::GetLastError();
            return false;
        }
        return true;
    });
}

bool SerialPort::write(std::string_view bytes, size_t& written) {
    written = 0;
    return detail::hookedCall(
        op::WriteFile, m_portNumber, m_lastError, false, {formatArg(std::string(bytes))}, [&] {
            size_t toSend = bytes.size();
            if (CommHooks* hooks = commHooks())
                if (std::optional<size_t> limit = hooks->takeWriteLimit()) toSend = std::min(toSend, *limit);
            // Texts here are short; a longer one would need a loop over DWORD-sized pieces.
            DWORD n = 0;
            if (toSend > MAXDWORD) toSend = MAXDWORD;
            if (!::WriteFile(m_native->handle, bytes.data(), static_cast<DWORD>(toSend), &n, nullptr)) {
                m_lastError = ::GetLastError();
                written = n;
                return false;
            }
            written = n;
            return true;
        });
}

bool SerialPort::close() {
    return detail::hookedCall(op::CloseHandle, m_portNumber, m_lastError, false, {}, [&] {
        if (!isOpen()) {
            m_lastError = ERROR_INVALID_HANDLE;
            return false;
        }
        const BOOL ok = ::CloseHandle(m_native->handle);
        if (!ok) m_lastError = ::GetLastError();
        *m_native = Native{};
        return ok != FALSE;
    });
}

}  // namespace orv::comm
