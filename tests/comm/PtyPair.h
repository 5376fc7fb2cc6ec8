#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/comm/SerialPort.h"

namespace orvtest {

// A pseudo-terminal standing in for a serial line: the library opens the terminal end (the
// "device") through a COM port number, and the test reads what went out on the other end.
// The pair also keeps a plain descriptor of the device open, so the line stays up when the
// library closes its own, and the test can read the device's settings with tcgetattr.
class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            throw std::runtime_error("cannot create a pseudo-terminal");
        m_devicePath = ::ptsname(m_master);
        m_device = ::open(m_devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_device < 0) throw std::runtime_error("cannot open the pseudo-terminal device");
    }
    ~PtyPair() {
        ::close(m_device);
        ::close(m_master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& devicePath() const { return m_devicePath; }
    int deviceFd() const { return m_device; }
    int masterFd() const { return m_master; }

    // Every byte that has arrived on the far end; waits a little for the first one only when
    // `expectSome` (writes to a pty are in its buffer when write returns).
    std::string readAll(bool expectSome = true) const {
        std::string out;
        char buf[4096];
        for (int waitMs = expectSome ? 2000 : 0;; waitMs = 0) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN)) break;
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

    termios deviceSettings() const {
        termios t{};
        if (::tcgetattr(m_device, &t) != 0) throw std::runtime_error("tcgetattr failed");
        return t;
    }

private:
    int m_master = -1;
    int m_device = -1;
    std::string m_devicePath;
};

// Points COM port `portNumber` at a pseudo-terminal for the life of the object; other numbers
// resolve to nothing, so a test never opens a real port of the machine.
class ScopedPtyPort {
public:
    explicit ScopedPtyPort(int portNumber = 1) : m_portNumber(portNumber) {
        std::string path = m_pty.devicePath();
        orv::comm::setSerialDeviceResolver([portNumber, path](int n) -> std::optional<std::string> {
            if (n == portNumber) return path;
            return std::nullopt;
        });
    }
    ~ScopedPtyPort() { orv::comm::setSerialDeviceResolver({}); }
    ScopedPtyPort(const ScopedPtyPort&) = delete;
    ScopedPtyPort& operator=(const ScopedPtyPort&) = delete;

    int portNumber() const { return m_portNumber; }
    PtyPair& pty() { return m_pty; }

private:
    PtyPair m_pty;
    int m_portNumber;
};

}  // namespace orvtest
