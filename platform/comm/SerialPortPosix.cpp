#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/comm/CommHooks.h"
#include "platform/comm/SerialPort.h"

namespace orv::comm {

struct SerialPort::Native {
    int fd = -1;
    std::optional<termios> state;  // as getState last read it, or as setState left it
    SerialTimeouts timeouts;
    uint32_t inputQueue = 0;
    uint32_t outputQueue = 0;
};

namespace {

using sim::formatArg;

struct BaudSpeed {
    uint32_t baud;
    speed_t speed;
};
// The rates termios can set; a Windows driver likewise refuses a rate its port does not know.
constexpr BaudSpeed kBaudSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> speedOf(uint32_t baud) {
    for (const BaudSpeed& b : kBaudSpeeds)
        if (b.baud == baud) return b.speed;
    return std::nullopt;
}

uint32_t baudOf(speed_t speed) {
    for (const BaudSpeed& b : kBaudSpeeds)
        if (b.speed == speed) return b.baud;
    return 0;
}

std::optional<tcflag_t> sizeFlag(uint8_t byteSize) {
    switch (byteSize) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        case 8:
            return CS8;
        default:
            return std::nullopt;
    }
}

uint8_t byteSizeOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
        case CS5:
            return 5;
        case CS6:
            return 6;
        case CS7:
            return 7;
        default:
            return 8;
    }
}

// The cflag bits that carry the frame.
constexpr tcflag_t kFrameBits = CSIZE | PARENB | PARODD | CSTOPB;

// The write time-out runs on the device's own time, as the Windows driver's does: the process's
// clock may be a test's virtual clock, which a blocked poll would not move.
int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

SerialPort::SerialPort() : m_native(std::make_unique<Native>()) {}

SerialPort::~SerialPort() {
    if (isOpen()) close();
}

bool SerialPort::isOpen() const {
    return m_native->fd >= 0;
}

bool SerialPort::open(int portNumber) {
    m_portNumber = portNumber;
    return detail::hookedCall(
        op::CreateFile, portNumber, m_lastError, false, {formatArg(serialPortName(portNumber))}, [&] {
            if (isOpen()) {
                m_lastError = EBUSY;
                return false;
            }
            std::optional<std::string> device = resolveSerialDevice(portNumber);
            if (!device) {
                m_lastError = ENOENT;
                return false;
            }
            // Non-blocking: a real port without carrier would block the open itself.
            const int fd = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                m_lastError = errno;
                return false;
            }
            // Held before anything touches the line: a port that another program uses stays as it is.
            termios raw{};
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &raw) != 0) {
                m_lastError = errno;
                ::close(fd);
                return false;
            }
            // A Windows port passes bytes through untouched; a tty does not until it is made raw.
            ::cfmakeraw(&raw);
            raw.c_cflag |= CLOCAL | CREAD;
            if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
                m_lastError = errno;
                ::close(fd);
                return false;
            }
            *m_native = Native{};
            m_native->fd = fd;
            return true;
        });
}

bool SerialPort::getState(SerialSettings& settings) {
    return detail::hookedCall(op::GetCommState, m_portNumber, m_lastError, false, {}, [&] {
        termios t{};
        if (::tcgetattr(m_native->fd, &t) != 0) {
            m_lastError = errno;
            return false;
        }
        m_native->state = t;
        settings.baudRate = baudOf(::cfgetospeed(&t));
        settings.byteSize = byteSizeOf(t.c_cflag);
        settings.parity = !(t.c_cflag & PARENB)  ? Parity::None
                          : (t.c_cflag & PARODD) ? Parity::Odd
                                                 : Parity::Even;
        settings.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
        return true;
    });
}

bool SerialPort::setState(const SerialSettings& settings) {
    return detail::hookedCall(
        op::SetCommState, m_portNumber, m_lastError, false,
        {formatArg(settings.baudRate), formatArg(int{settings.byteSize}),
         formatArg(static_cast<int>(settings.parity)), formatArg(static_cast<int>(settings.stopBits))},
        [&] {
            termios t{};
            if (m_native->state) {
                t = *m_native->state;
            } else if (::tcgetattr(m_native->fd, &t) != 0) {
                m_lastError = errno;
                return false;
            }
            const std::optional<speed_t> speed = speedOf(settings.baudRate);
            const std::optional<tcflag_t> size = sizeFlag(settings.byteSize);
            if (!speed || !size || settings.stopBits == StopBits::OnePointFive) {
                m_lastError = EINVAL;
                return false;
            }
            tcflag_t frame = *size;
            if (settings.parity != Parity::None) frame |= PARENB;
            if (settings.parity == Parity::Odd) frame |= PARODD;
            if (settings.stopBits == StopBits::Two) frame |= CSTOPB;
            t.c_cflag = (t.c_cflag & ~kFrameBits) | frame;
            termios prior{};
            if (::tcgetattr(m_native->fd, &prior) != 0 || ::cfsetispeed(&t, *speed) != 0 ||
                ::cfsetospeed(&t, *speed) != 0 || ::tcsetattr(m_native->fd, TCSANOW, &t) != 0) {
                m_lastError = errno;
                return false;
            }
            // tcsetattr succeeds when any one change took: read back what the device holds now, and
            // put a half-taken state back, as a refused SetCommState changes nothing.
            termios now{};
            if (::tcgetattr(m_native->fd, &now) != 0) {
                m_lastError = errno;
                return false;
            }
            if (::cfgetospeed(&now) != *speed || (now.c_cflag & kFrameBits) != frame) {
                ::tcsetattr(m_native->fd, TCSANOW, &prior);
                m_lastError = EINVAL;
                return false;
            }
            m_native->state = now;
            return true;
        });
}

bool SerialPort::setupQueues(uint32_t inputBytes, uint32_t outputBytes) {
    return detail::hookedCall(op::SetupComm, m_portNumber, m_lastError, false,
                              {formatArg(inputBytes), formatArg(outputBytes)}, [&] {
                                  if (!isOpen() || inputBytes == 0 || outputBytes == 0) {
                                      m_lastError = isOpen() ? EINVAL : EBADF;
                                      return false;
                                  }
                                  // The kernel's tty buffers have their own size; the request is kept, as
                                  // Windows treats it as a recommendation too.
                                  m_native->inputQueue = inputBytes;
                                  m_native->outputQueue = outputBytes;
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
            if (!isOpen()) {
                m_lastError = EBADF;
                return false;
            }
            m_native->timeouts = timeouts;
            return true;
        });
}

bool SerialPort::purge(uint32_t flags) {
    return detail::hookedCall(op::PurgeComm, m_portNumber, m_lastError, false, {formatArg(flags)}, [&] {
        if (!isOpen() || (flags & ~uint32_t{PurgeAll}) != 0) {
            m_lastError = isOpen() ? EINVAL : EBADF;
            return false;
        }
        // Writes here are synchronous, so nothing is pending for the abort flags to cancel.
        const bool tx = flags & PurgeTxClear;
        const bool rx = flags & PurgeRxClear;
        if ((tx || rx) && ::tcflush(m_native->fd, tx && rx ? TCIOFLUSH : tx ? TCOFLUSH : TCIFLUSH) != 0) {
            m_lastError = errno;
            return false;
        }
        return true;
    });
}

bool SerialPort::write(std::string_view bytes, size_t& written) {
    written = 0;
    return detail::hookedCall(
        op::WriteFile, m_portNumber, m_lastError, false, {formatArg(std::string(bytes))}, [&] {
            if (!isOpen()) {
                m_lastError = EBADF;
                return false;
            }
            size_t toSend = bytes.size();
            if (CommHooks* hooks = commHooks())
                if (std::optional<size_t> limit = hooks->takeWriteLimit()) toSend = std::min(toSend, *limit);

            const SerialTimeouts& t = m_native->timeouts;
            const uint64_t totalMs = uint64_t{t.writeTotalMultiplier} * bytes.size() + t.writeTotalConstant;
            const int64_t deadline = monotonicMs() + static_cast<int64_t>(totalMs);
            while (written < toSend) {
                const ssize_t n = ::write(m_native->fd, bytes.data() + written, toSend - written);
                if (n > 0) {
                    written += static_cast<size_t>(n);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN) {
                    m_lastError = errno;
                    return false;
                }
                // The output buffer is full: wait for room until the total time-out.
                int waitMs = -1;
                if (totalMs != 0) {
                    const int64_t left = deadline - monotonicMs();
                    if (left <= 0) break;
                    waitMs = static_cast<int>(std::min<int64_t>(left, 1 << 30));
                }
                pollfd p{m_native->fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, waitMs);
                if (r < 0 && errno != EINTR) {
                    m_lastError = errno;
                    return false;
                }
                if (r == 0) break;  // timed out: the bytes so far went out
            }
            return true;
        });
}

bool SerialPort::close() {
    return detail::hookedCall(op::CloseHandle, m_portNumber, m_lastError, false, {}, [&] {
        if (!isOpen()) {
            m_lastError = EBADF;
            return false;
        }
        // The descriptor is gone whatever close reports (Linux never leaves it open), and the
        // lock goes with it.
        const int r = ::close(m_native->fd);
        if (r != 0) m_lastError = errno;
        *m_native = Native{};
        return r == 0;
    });
}

}  // namespace orv::comm
