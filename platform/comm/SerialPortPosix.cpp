#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/comm/SerialFramePosix.h"
#include "platform/comm/SerialNative.h"

namespace orv::comm {

struct SerialPort::Native {
    int fd = -1;
    std::optional<termios> state;  // as getState last read it, or as setState left it
    SerialTimeouts timeouts;
    uint32_t inputQueue = 0;
    uint32_t outputQueue = 0;
};

namespace {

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

// The write time-out runs on the device's own time, as the Windows driver's does: the process's
// clock may be a test's virtual clock, which a blocked poll would not move.
int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

namespace native {

std::optional<tcflag_t> frameOf(const SerialSettings& settings) {
    tcflag_t frame = 0;
    switch (settings.byteSize) {
        case 5:
            frame = CS5;
            break;
        case 6:
            frame = CS6;
            break;
        case 7:
            frame = CS7;
            break;
        case 8:
            frame = CS8;
            break;
        default:
            return std::nullopt;
    }
    switch (settings.stopBits) {
        case StopBits::One:
            break;
        case StopBits::Two:
            frame |= CSTOPB;
            break;
        default:
            return std::nullopt;
    }
    switch (settings.parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            frame |= PARENB | PARODD;
            break;
        case Parity::Even:
            frame |= PARENB;
            break;
        default:
            return std::nullopt;
    }
    return frame;
}

void readFrame(tcflag_t cflag, SerialSettings& settings) {
    switch (cflag & CSIZE) {
        case CS5:
            settings.byteSize = 5;
            break;
        case CS6:
            settings.byteSize = 6;
            break;
        case CS7:
            settings.byteSize = 7;
            break;
        default:
            settings.byteSize = 8;
            break;
    }
    settings.parity = !(cflag & PARENB) ? Parity::None : (cflag & PARODD) ? Parity::Odd : Parity::Even;
    settings.stopBits = (cflag & CSTOPB) ? StopBits::Two : StopBits::One;
}

const int64_t kErrBusy = EBUSY;
const int64_t kErrNoDevice = ENOENT;
const int64_t kErrNotOpen = EBADF;
const int64_t kErrBadArgument = EINVAL;

SerialPort::Native* create() {
    return new SerialPort::Native;
}
void destroy(SerialPort::Native* port) {
    delete port;
}
bool isOpen(const SerialPort::Native& port) {
    return port.fd >= 0;
}

bool open(SerialPort::Native& port, const std::string& device, int64_t& error) {
    // Non-blocking: a real port without carrier would block the open itself.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Held before anything touches the line: a port that another program uses stays as it is.
    termios raw{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &raw) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    // A Windows port passes bytes through untouched; a tty does not until it is made raw.
    ::cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    port = SerialPort::Native{};
    port.fd = fd;
    return true;
}

bool getState(SerialPort::Native& port, SerialSettings& settings, int64_t& error) {
    termios t{};
    if (::tcgetattr(port.fd, &t) != 0) {
        error = errno;
        return false;
    }
    port.state = t;
    settings.baudRate = baudOf(::cfgetospeed(&t));
    readFrame(t.c_cflag, settings);
    return true;
}

bool setState(SerialPort::Native& port, const SerialSettings& settings, int64_t& error) {
    termios t{};
    if (port.state) {
        t = *port.state;
    } else if (::tcgetattr(port.fd, &t) != 0) {
        error = errno;
        return false;
    }
    const std::optional<speed_t> speed = speedOf(settings.baudRate);
    const std::optional<tcflag_t> frameBits = frameOf(settings);
    if (!speed || !frameBits) {
        error = EINVAL;
        return false;
    }
    const tcflag_t frame = *frameBits;
    t.c_cflag = (t.c_cflag & ~kFrameBits) | frame;
    termios prior{};
    if (::tcgetattr(port.fd, &prior) != 0 || ::cfsetispeed(&t, *speed) != 0 ||
        ::cfsetospeed(&t, *speed) != 0 || ::tcsetattr(port.fd, TCSANOW, &t) != 0) {
        error = errno;
        return false;
    }
    // tcsetattr succeeds when any one change took: read back what the device holds now, and put
    // a half-taken state back, as a refused SetCommState changes nothing.
    termios now{};
    if (::tcgetattr(port.fd, &now) != 0) {
        error = errno;
        return false;
    }
    if (::cfgetospeed(&now) != *speed || (now.c_cflag & kFrameBits) != frame) {
        ::tcsetattr(port.fd, TCSANOW, &prior);
        error = EINVAL;
        return false;
    }
    port.state = now;
    return true;
}

bool setupQueues(SerialPort::Native& port, uint32_t inputBytes, uint32_t outputBytes, int64_t&) {
    // The kernel's tty buffers have their own size; the request is kept, as Windows treats it as
    // a recommendation too.
    port.inputQueue = inputBytes;
    port.outputQueue = outputBytes;
    return true;
}

bool setTimeouts(SerialPort::Native& port, const SerialTimeouts& timeouts, int64_t&) {
    port.timeouts = timeouts;
    return true;
}

bool purge(SerialPort::Native& port, uint32_t flags, int64_t& error) {
    // Writes here are synchronous, so nothing is pending for the abort flags to cancel.
    const bool tx = flags & PurgeTxClear;
    const bool rx = flags & PurgeRxClear;
    if ((tx || rx) && ::tcflush(port.fd, tx && rx ? TCIOFLUSH : tx ? TCOFLUSH : TCIFLUSH) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool write(SerialPort::Native& port, std::string_view bytes, size_t& written, int64_t& error) {
    const SerialTimeouts& t = port.timeouts;
    const uint64_t totalMs = uint64_t{t.writeTotalMultiplier} * bytes.size() + t.writeTotalConstant;
    const int64_t deadline = monotonicMs() + static_cast<int64_t>(totalMs);
    while (written < bytes.size()) {
        const ssize_t n = ::write(port.fd, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            return false;
        }
        // The output buffer is full: wait for room until the total time-out.
        int waitMs = -1;
        if (totalMs != 0) {
            const int64_t left = deadline - monotonicMs();
            if (left <= 0) break;
            waitMs = static_cast<int>(std::min<int64_t>(left, 1 << 30));
        }
        pollfd p{port.fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            error = errno;
            return false;
        }
        if (r == 0) break;  // timed out: the bytes so far went out
    }
    return true;
}

bool close(SerialPort::Native& port, int64_t& error) {
    // The descriptor is gone whatever close reports (Linux never leaves it open), and the lock
    // goes with it.
    const int r = ::close(port.fd);
    if (r != 0) error = errno;
    port = SerialPort::Native{};
    return r == 0;
}

}  // namespace native

}  // namespace orv::comm
