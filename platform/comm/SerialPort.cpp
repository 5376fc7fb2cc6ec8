/*
 * Runs the serial operations through the same layers: hookedCall looks for an injected fault, the
 * body then checks the port and the arguments, and the native function makes the system call. A
 * failure at any layer leaves its code in m_lastError, and a success does not reset it, so the
 * code means something only right after a failure. Because the fault check comes first, a planned
 * fault is reported even on a closed port. The number given to open stays the unit that later
 * operations match fault plans against.
 */
#include "platform/comm/SerialPort.h"

#include <algorithm>

#include "platform/comm/CommHooks.h"
#include "platform/comm/SerialNative.h"

namespace orv::comm {

using sim::formatArg;

namespace {
// Every operation but the open needs an open port; the system would say so too, but not on
// every platform for the settings that are only kept (queue sizes, time-outs).
template <typename Body>
bool onOpenPort(bool open, int64_t& error, Body&& body) {
    if (!open) {
        error = native::kErrNotOpen;
        return false;
    }
    return body();
}
}  // namespace

// Native is incomplete in the header, so it is freed by the platform code that knows its layout.
void SerialPort::NativeDeleter::operator()(Native* native) const {
    native::destroy(native);
}

SerialPort::SerialPort() : m_native(native::create()) {}

SerialPort::~SerialPort() {
    // Without the check, a port already closed would add a failed CloseHandle to the journal.
    if (isOpen()) close();
}

bool SerialPort::isOpen() const {
    return native::isOpen(*m_native);
}

bool SerialPort::open(int portNumber) {
    // Stored before the outcome is known: after a failed open(5), portNumber() gives 5.
    m_portNumber = portNumber;
    auto body = [&] {
        if (isOpen()) {
            m_lastError = native::kErrBusy;
            return false;
        }
        const std::optional<std::string> device = resolveSerialDevice(portNumber);
        if (!device) {
            m_lastError = native::kErrNoDevice;
            return false;
        }
        return native::open(*m_native, *device, m_lastError);
    };
    // The journal gets the COM name rather than the resolved device, so its entry does not depend
    // on the resolver.
    return detail::hookedCall(op::CreateFileA, portNumber, m_lastError, false,
                              {formatArg(serialPortName(portNumber))}, body);
}

bool SerialPort::getState(SerialSettings& settings) {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError,
                          [&] { return native::getState(*m_native, settings, m_lastError); });
    };
    return detail::hookedCall(op::GetCommState, m_portNumber, m_lastError, false, {}, body);
}

bool SerialPort::setState(const SerialSettings& settings) {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError,
                          [&] { return native::setState(*m_native, settings, m_lastError); });
    };
    return detail::hookedCall(
        op::SetCommState, m_portNumber, m_lastError, false,
        {formatArg(settings.baudRate), formatArg(int{settings.byteSize}),
         formatArg(static_cast<int>(settings.parity)), formatArg(static_cast<int>(settings.stopBits))},
        body);
}

bool SerialPort::setupQueues(uint32_t inputBytes, uint32_t outputBytes) {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError, [&] {
            // Tested inside onOpenPort, so a closed port gives kErrNotOpen even when a size is
            // also 0.
            if (inputBytes == 0 || outputBytes == 0) {
                m_lastError = native::kErrBadArgument;
                return false;
            }
            return native::setupQueues(*m_native, inputBytes, outputBytes, m_lastError);
        });
    };
    return detail::hookedCall(op::SetupComm, m_portNumber, m_lastError, false,
                              {formatArg(inputBytes), formatArg(outputBytes)}, body);
}

bool SerialPort::setTimeouts(const SerialTimeouts& timeouts) {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError,
                          [&] { return native::setTimeouts(*m_native, timeouts, m_lastError); });
    };
    return detail::hookedCall(
        op::SetCommTimeouts, m_portNumber, m_lastError, false,
        {formatArg(timeouts.readIntervalTimeout), formatArg(timeouts.readTotalMultiplier),
         formatArg(timeouts.readTotalConstant), formatArg(timeouts.writeTotalMultiplier),
         formatArg(timeouts.writeTotalConstant)},
        body);
}

bool SerialPort::purge(uint32_t flags) {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError, [&] {
            // PurgeAll is 0xF, so 0x5 passes and 0x10 is refused; 0 passes as well.
            if ((flags & ~uint32_t{PurgeAll}) != 0) {
                m_lastError = native::kErrBadArgument;
                return false;
            }
            return native::purge(*m_native, flags, m_lastError);
        });
    };
    return detail::hookedCall(op::PurgeComm, m_portNumber, m_lastError, false, {formatArg(flags)}, body);
}

bool SerialPort::write(std::string_view bytes, size_t& written) {
    // Zeroed first because an injected fault or a closed port returns before the native write, and
    // the POSIX write counts up from this value.
    written = 0;
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError, [&] {
            std::string_view toSend = bytes;
            // The limit is taken only once the port is known to be open, so a write that fails
            // earlier leaves it for the next one. With a limit of 3, "HELLO" goes out as "HEL" and
            // gives written = 3.
            if (CommHooks* hooks = commHooks())
                if (std::optional<size_t> limit = hooks->takeWriteLimit())
                    toSend = bytes.substr(0, std::min(bytes.size(), *limit));
            return native::write(*m_native, toSend, written, m_lastError);
        });
    };
    // The journal records the whole text asked for, even when a limit shortened what was sent.
    return detail::hookedCall(op::WriteFile, m_portNumber, m_lastError, false,
                              {formatArg(std::string(bytes))}, body);
}

bool SerialPort::close() {
    auto body = [&] {
        return onOpenPort(isOpen(), m_lastError, [&] { return native::close(*m_native, m_lastError); });
    };
    return detail::hookedCall(op::CloseHandle, m_portNumber, m_lastError, false, {}, body);
}

}  // namespace orv::comm
