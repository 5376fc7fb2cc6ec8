#include "platform/comm/SerialPort.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/comm/CommHooks.h"
#include "platform/comm/SerialFramePosix.h"
#include "tests/comm/PtyPair.h"

using orv::comm::Parity;
using orv::comm::SerialPort;
using orv::comm::SerialSettings;
using orv::comm::SerialTimeouts;
using orv::comm::StopBits;
namespace op = orv::comm::op;

namespace {

// The write time-outs the drive channel uses: 50 ms per byte plus 2 s; reads return at once.
constexpr SerialTimeouts kDriveTimeouts{0xFFFFFFFF, 0, 0, 50, 2000};

class SerialPortTest : public ::testing::Test {
protected:
    // Open, configure and purge as a caller does before a write; stops at the first failing step.
    ::testing::AssertionResult openConfigured(SerialPort& port, uint32_t baud) {
        if (!port.open(m_line.portNumber())) return ::testing::AssertionFailure() << "open";
        SerialSettings s;
        if (!port.getState(s)) return ::testing::AssertionFailure() << "getState";
        s.baudRate = baud;
        s.byteSize = 8;
        s.parity = Parity::None;
        s.stopBits = StopBits::One;
        if (!port.setupQueues(1024, 1024)) return ::testing::AssertionFailure() << "setupQueues";
        if (!port.setState(s)) return ::testing::AssertionFailure() << "setState";
        if (!port.setTimeouts(kDriveTimeouts)) return ::testing::AssertionFailure() << "setTimeouts";
        if (!port.purge(orv::comm::PurgeAll)) return ::testing::AssertionFailure() << "purge";
        return ::testing::AssertionSuccess();
    }

    orvtest::ScopedPtyPort m_line;
    orvtest::PtyPair& m_pty = m_line.pty();
};

TEST_F(SerialPortTest, WritesTheTextBytesUnchangedAt8N1AndTheBaudRate) {
    SerialPort port;
    ASSERT_TRUE(openConfigured(port, 115200));
    const std::string text = "ab=2.500000;";
    size_t written = 0;
    ASSERT_TRUE(port.write(text, written));
    EXPECT_EQ(written, text.size());
    EXPECT_EQ(m_pty.readAll(), text);  // no terminating zero

    // The line is raw as a Windows port is: no newline becomes "\r\n".
    ASSERT_TRUE(port.write("x\ny\r", written));
    EXPECT_EQ(m_pty.readAll(), "x\ny\r");

    const termios t = m_pty.deviceSettings();
    EXPECT_EQ(cfgetospeed(&t), B115200);
    EXPECT_EQ(cfgetispeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(port.close());
}

TEST_F(SerialPortTest, FramesSetAndReadBack) {
    struct Case {
        const char* edge;
        SerialSettings settings;
        speed_t speed;
        tcflag_t cflag;  // CSIZE, PARENB, PARODD, CSTOPB as the device must hold them
    };
    const Case cases[] = {
        {"lowest common rate", {9600, 8, Parity::None, StopBits::One}, B9600, CS8},
        {"two stop bits", {57600, 8, Parity::None, StopBits::Two}, B57600, CS8 | CSTOPB},
        {"above 115200", {921600, 8, Parity::None, StopBits::One}, B921600, CS8},
        // A pseudo-terminal of a recent kernel keeps only 8-bit frames without parity; where it
        // keeps these, they must read back exactly, and where not, the set must fail.
        {"odd parity needs PARODD as well",
         {19200, 7, Parity::Odd, StopBits::One},
         B19200,
         CS7 | PARENB | PARODD},
        {"even parity", {19200, 8, Parity::Even, StopBits::Two}, B19200, CS8 | PARENB | CSTOPB},
        {"odd parity, 8 bits, two stop bits",
         {38400, 8, Parity::Odd, StopBits::Two},
         B38400,
         CS8 | PARENB | PARODD | CSTOPB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // The frame the device is asked for, and what it reads back as, whatever this kernel's
        // pseudo-terminal keeps of it.
        EXPECT_EQ(orv::comm::native::frameOf(c.settings), c.cflag);
        SerialSettings asRead;
        orv::comm::native::readFrame(c.cflag, asRead);
        EXPECT_EQ(asRead.byteSize, c.settings.byteSize);
        EXPECT_EQ(asRead.parity, c.settings.parity);
        EXPECT_EQ(asRead.stopBits, c.settings.stopBits);

        SerialPort port;
        ASSERT_TRUE(port.open(m_line.portNumber()));
        SerialSettings s;
        ASSERT_TRUE(port.getState(s));
        const termios before = m_pty.deviceSettings();
        const bool taken = port.setState(c.settings);

        const termios t = m_pty.deviceSettings();
        const tcflag_t frame = t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB);
        if (!taken) {
            ASSERT_NE(c.settings.parity, Parity::None) << "a frame every terminal keeps was refused";
            EXPECT_EQ(port.lastError(), EINVAL);
            // Refused as a whole: not even the speed changed.
            EXPECT_EQ(cfgetospeed(&t), cfgetospeed(&before));
            EXPECT_EQ(frame, before.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB));
            continue;
        }
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(frame, c.cflag);
        SerialSettings back;
        ASSERT_TRUE(port.getState(back));
        EXPECT_EQ(back.baudRate, c.settings.baudRate);
        EXPECT_EQ(back.byteSize, c.settings.byteSize);
        EXPECT_EQ(back.parity, c.settings.parity);
        EXPECT_EQ(back.stopBits, c.settings.stopBits);
    }
}

TEST_F(SerialPortTest, RefusedSettingsLeaveTheDeviceAsItWasAndThePortFree) {
    {
        SerialPort port;
        ASSERT_TRUE(openConfigured(port, 9600));
        SerialSettings s;
        ASSERT_TRUE(port.getState(s));
        for (SerialSettings bad : {SerialSettings{12345, 8, Parity::None, StopBits::One},
                                   SerialSettings{0, 8, Parity::None, StopBits::One},
                                   SerialSettings{9600, 9, Parity::None, StopBits::One},
                                   SerialSettings{9600, 8, Parity::None, StopBits::OnePointFive}}) {
            EXPECT_FALSE(port.setState(bad)) << bad.baudRate << " " << int{bad.byteSize};
            EXPECT_EQ(port.lastError(), EINVAL);
        }
        // Each queue needs a size: one of them 0 refuses the set-up.
        for (const auto& queues : {std::pair<uint32_t, uint32_t>{0, 1024}, {1024, 0}, {0, 0}}) {
            EXPECT_FALSE(port.setupQueues(queues.first, queues.second))
                << queues.first << " " << queues.second;
            EXPECT_EQ(port.lastError(), EINVAL);
        }
        const termios t = m_pty.deviceSettings();
        EXPECT_EQ(cfgetospeed(&t), B9600);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
        EXPECT_TRUE(port.close());
    }
    // The next user opens and sets the port as usual.
    SerialPort next;
    ASSERT_TRUE(openConfigured(next, 38400));
    const termios t = m_pty.deviceSettings();
    EXPECT_EQ(cfgetospeed(&t), B38400);
}

TEST_F(SerialPortTest, APortHeldElsewhereFailsAtTheOpenUntilReleased) {
    // Another program holding the device, as the library itself does while a port is open.
    const int other = ::open(m_pty.devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    SerialPort port;
    EXPECT_FALSE(port.open(m_line.portNumber()));
    EXPECT_EQ(port.lastError(), EWOULDBLOCK);
    EXPECT_FALSE(port.isOpen());
    ::close(other);

    ASSERT_TRUE(port.open(m_line.portNumber()));
    // Two objects of this library exclude each other the same way.
    SerialPort second;
    EXPECT_FALSE(second.open(m_line.portNumber()));
    EXPECT_TRUE(port.close());
    EXPECT_TRUE(second.open(m_line.portNumber()));
}

TEST_F(SerialPortTest, EveryOpenPairsWithOneClose) {
    orv::comm::ScopedCommHooks hooks;
    {
        SerialPort port;
        EXPECT_FALSE(port.close());  // nothing to close
        ASSERT_TRUE(port.open(m_line.portNumber()));
        EXPECT_FALSE(port.open(m_line.portNumber()));  // already open here: refused, not leaked
        EXPECT_TRUE(port.close());
        EXPECT_FALSE(port.close());
        EXPECT_FALSE(port.isOpen());

        ASSERT_TRUE(port.open(m_line.portNumber()));
    }  // the destructor closes what the caller left open
    SerialPort again;
    EXPECT_TRUE(again.open(m_line.portNumber()));

    const auto opens = hooks->journal.calls(op::CreateFileA);
    const auto closes = hooks->journal.calls(op::CloseHandle);
    int opened = 0, closed = 0;
    for (const auto& e : opens) opened += e.result == 1;
    for (const auto& e : closes) closed += e.result == 1;
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(closed, 2);  // `again` is still open
    EXPECT_EQ(opens.front().args.at(0), "\"\\\\.\\COM1\"");
}

TEST(SerialDeviceTest, PortNumbersResolveToDevices) {
    EXPECT_EQ(orv::comm::resolveSerialDevice(1), "/dev/ttyS0");
    EXPECT_EQ(orv::comm::resolveSerialDevice(12), "/dev/ttyS11");
    EXPECT_EQ(orv::comm::serialPortName(0), "\\\\.\\COM0");

    // There is no COM0, whatever a resolver would answer.
    orv::comm::setSerialDeviceResolver([](int) { return std::optional<std::string>("/dev/null"); });
    for (int n : {0, -1, -2147483647 - 1}) {
        EXPECT_FALSE(orv::comm::resolveSerialDevice(n).has_value()) << n;
        SerialPort port;
        EXPECT_FALSE(port.open(n)) << n;
        EXPECT_EQ(port.lastError(), ENOENT);
    }
    // A device that is no terminal is no serial port.
    SerialPort port;
    EXPECT_FALSE(port.open(3));
    EXPECT_FALSE(port.isOpen());
    orv::comm::setSerialDeviceResolver({});
}

TEST_F(SerialPortTest, PurgeClearsWhatWaitsOnTheLine) {
    SerialPort port;
    ASSERT_TRUE(openConfigured(port, 9600));
    ASSERT_EQ(::write(m_pty.masterFd(), "stale", 5), 5);  // the drive talked before we asked
    int waiting = 0;
    for (int i = 0; i < 200 && waiting == 0; ++i) {
        ::ioctl(m_pty.deviceFd(), FIONREAD, &waiting);
        if (waiting == 0) ::usleep(1000);
    }
    ASSERT_EQ(waiting, 5);
    EXPECT_TRUE(port.purge(orv::comm::PurgeAll));
    ::ioctl(m_pty.deviceFd(), FIONREAD, &waiting);
    EXPECT_EQ(waiting, 0);

    EXPECT_FALSE(port.purge(0x10));
    EXPECT_EQ(port.lastError(), EINVAL);
}

TEST_F(SerialPortTest, AWriteThatRunsOutOfTimeReportsWhatWentOut) {
    SerialPort port;
    ASSERT_TRUE(openConfigured(port, 9600));
    ASSERT_TRUE(port.setTimeouts(SerialTimeouts{0, 0, 0, 0, 20}));
    // Nobody reads the far end, so the line's buffer fills and the write gives up at its time-out.
    const std::string big(1 << 20, 'x');
    size_t written = 0;
    ASSERT_TRUE(port.write(big, written));
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, big.size());
    EXPECT_EQ(m_pty.readAll().size(), written);
}

TEST_F(SerialPortTest, InjectedStepFailuresChangeNothing) {
    const struct {
        const char* op;
        int64_t code;
    } cases[] = {
        {op::CreateFileA, 5},       // ERROR_ACCESS_DENIED
        {op::GetCommState, 6},      // ERROR_INVALID_HANDLE
        {op::SetupComm, 87},        // ERROR_INVALID_PARAMETER
        {op::SetCommState, 87},     // ERROR_INVALID_PARAMETER
        {op::SetCommTimeouts, 87},  // ERROR_INVALID_PARAMETER
        {op::PurgeComm, 995},       // ERROR_OPERATION_ABORTED
        {op::WriteFile, 1117},      // ERROR_IO_DEVICE
        {op::CloseHandle, 6},       // ERROR_INVALID_HANDLE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        orv::comm::ScopedCommHooks hooks;
        hooks->faults.failNext(c.op, 1, c.code, {m_line.portNumber(), std::nullopt});
        // Another port's plan has no effect here.
        hooks->faults.failAlways(c.op, 1, {m_line.portNumber() + 1, std::nullopt});

        termios before = m_pty.deviceSettings();
        cfsetspeed(&before, B9600);
        ASSERT_EQ(tcsetattr(m_pty.deviceFd(), TCSANOW, &before), 0);

        SerialPort port;
        const bool configured = openConfigured(port, 19200);
        size_t written = 0;
        const bool wrote = configured && port.write("v=1;", written);
        const int64_t error = port.lastError();
        const bool closed = port.close();
        const std::string failedOp = c.op;
        EXPECT_EQ(configured, failedOp == op::WriteFile || failedOp == op::CloseHandle);
        EXPECT_EQ(wrote, failedOp == op::CloseHandle);
        EXPECT_EQ(closed, failedOp != op::CloseHandle && failedOp != op::CreateFileA);
        EXPECT_EQ(failedOp == op::CloseHandle ? port.lastError() : error, c.code);

        const auto last = hooks->journal.last(c.op);
        ASSERT_TRUE(last.has_value());
        EXPECT_TRUE(last->injected);
        // Nothing reached the line; a failed SetCommState left the speed alone.
        EXPECT_EQ(m_pty.readAll(failedOp == op::CloseHandle), failedOp == op::CloseHandle ? "v=1;" : "");
        if (failedOp == op::SetCommState) {
            const termios t = m_pty.deviceSettings();
            EXPECT_EQ(cfgetospeed(&t), B9600);
        }
    }
    // The failed close kept the port open in its object, and its destructor released it.
    SerialPort port;
    EXPECT_TRUE(openConfigured(port, 19200));
}

TEST_F(SerialPortTest, AShortenedWriteSendsOnlyItsFirstBytes) {
    orv::comm::ScopedCommHooks hooks;
    SerialPort port;
    ASSERT_TRUE(openConfigured(port, 9600));
    hooks->shortenNextWrite(3);
    size_t written = 0;
    ASSERT_TRUE(port.write("ab=15;", written));
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(m_pty.readAll(), "ab=");
    ASSERT_TRUE(port.write("cd=16;", written));  // only the next write
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(m_pty.readAll(), "cd=16;");
}

}  // namespace
