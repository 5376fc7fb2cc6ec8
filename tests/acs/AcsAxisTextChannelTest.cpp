/*
 * Runs an axis's text commands, such as "ab=2.500000;", over a serial line and over UDP, and
 * checks both the bytes that arrive and the port or socket calls behind them. The two channels
 * have different lifetimes: a serial write opens, configures, purges, writes and closes the port
 * within one call, while UDP sets up its socket on the first send and keeps it until a send fails
 * or the axis is destroyed. Tests steer the axis through the shared record, which is read again at
 * later calls, and through faults injected into single steps. Call counts run from the last
 * journal clear.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MotionFunction/ResultCodes.h"
#include "platform/comm/CommHooks.h"
#include "platform/comm/UdpSocket.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/comm/CommaLocale.h"
#include "tests/comm/LoopbackReceiver.h"
#include "tests/comm/PtyPair.h"
#include "tests/support/TempWorkDir.h"

namespace {

using acstest::AcsAxisTest;
namespace comm = orv::comm;
namespace op = orv::comm::op;

// The axis's serial channel on a pseudo-terminal as COM1 at 115200, its UDP channel from
// 127.0.0.1 to a loopback receiver; every port and socket operation journaled.
class AcsTextChannelTest : public AcsAxisTest {
protected:
    // The base set-up comes first, then the record gets its channel settings. The UDP port is
    // whatever the receiver was given, so no fixed port number has to be free.
    void SetUp() override {
        AcsAxisTest::SetUp();
        record.SerialPort = 1;
        record.BaudRate = 115200;
        record.IPLocal = "127.0.0.1";
        record.IPDriver = "127.0.0.1";
        record.RemotePort = drive.port();
    }
    std::vector<std::string> CommCalls() { return hooks->journal.names(); }
    size_t CommCount(const char* name) { return hooks->journal.count(name); }
    std::string Received() {
        std::optional<orvtest::Datagram> d = drive.receive();
        return d ? d->bytes : "<none>";
    }

    orvtest::ScopedPtyPort line{1};
    orvtest::LoopbackReceiver drive;
    comm::ScopedCommHooks hooks;
};

TEST_F(AcsTextChannelTest, SerialWriteSendsTheCommandAt8N1AndTheRecordsBaudRate) {
    const struct {
        const char* name;
        double value;
        const char* bytes;
    } cases[] = {
        {"ab", 2.5, "ab=2.500000;"},
        {"Kp", -0.25, "Kp=-0.250000;"},
        {"n", 15.0, "n=15.000000;"},
    };
    // Values carry six decimals, so 15.0 arrives as "n=15.000000;". The journal is cleared per
    // case because the exact list below must hold for one write on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        hooks->journal.clear();
        ASSERT_EQ(axis.WriteSerialValueF(c.name, c.value), 0);
        EXPECT_EQ(line.pty().readAll(), c.bytes);  // no terminating zero
        EXPECT_EQ(CommCalls(), (std::vector<std::string>{op::CreateFileA, op::GetCommState, op::SetupComm,
                                                         op::SetCommState, op::SetCommTimeouts, op::PurgeComm,
                                                         op::WriteFile, op::CloseHandle}));
    }
    // Unescaped, this is "\\.\COM1" in quotes, the device-path form built from SerialPort 1.
    EXPECT_EQ(hooks->journal.last(op::CreateFileA)->args[0], "\"\\\\.\\COM1\"");
    // The receive and transmit queue sizes in bytes; the journal leaves the handle out of these
    // arguments.
    EXPECT_EQ(hooks->journal.last(op::SetupComm)->args, (std::vector<std::string>{"1024", "1024"}));
    // The first three values make reads return at once with whatever has arrived. The last two
    // limit a write to 50 ms per byte plus 2000 ms, so a 12-byte command may take 2600 ms.
    EXPECT_EQ(hooks->journal.last(op::SetCommTimeouts)->args,
              (std::vector<std::string>{"4294967295", "0", "0", "50", "2000"}));
    // 15 is all four purge flags together (1 + 2 + 4 + 8): pending reads and writes are aborted
    // and both buffers emptied.
    EXPECT_EQ(hooks->journal.last(op::PurgeComm)->args[0], "15");
    const termios t = line.pty().deviceSettings();
    EXPECT_EQ(cfgetospeed(&t), B115200);
    // CSIZE is a mask over several bits, so the size must be compared as a whole; testing the CS8
    // bits alone would not do.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(LogTexts().empty());
}

// OpenSerial is only a probe: it opens the port and closes it again without configuring it, and
// leaves no handle for the later write to reuse.
TEST_F(AcsTextChannelTest, OpenSerialReleasesThePortForTheNextWrite) {
    EXPECT_EQ(axis.OpenSerial("ignored", 1), 0);
    EXPECT_EQ(CommCalls(), (std::vector<std::string>{op::CreateFileA, op::CloseHandle}));
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), 0);
    EXPECT_EQ(line.pty().readAll(), "v=1.000000;");
}

// Each step's own code; the port is closed exactly once after the open, and free again for the
// next write.
TEST_F(AcsTextChannelTest, EachFailingSerialStepGivesItsCodeAndClosesThePortOnce) {
    const struct {
        const char* step;
        int code;
    } steps[] = {
        {op::CreateFileA, ErrSerialPortOpen},     {op::GetCommState, ErrSerialGetState},
        {op::SetupComm, ErrSerialSetup},          {op::SetCommState, ErrSerialSetState},
        {op::SetCommTimeouts, ErrSerialTimeouts}, {op::PurgeComm, ErrSerialPurge},
        {op::WriteFile, ErrSerialWrite},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        hooks->journal.clear();
        // The fault hits one call only, so the first write fails at this step and the second,
        // further down, goes through with no reset in between.
        hooks->faults.failNext(s.step, 1, 5, {1, std::nullopt});
        EXPECT_EQ(axis.WriteSerialValueF("ab", 2.5), s.code);
        EXPECT_EQ(CommCalls().back(), s.step == op::CreateFileA ? op::CreateFileA : op::CloseHandle);
        // A failed open yields no handle, so there is nothing to close; a failure at any later
        // step must close once.
        EXPECT_EQ(CommCount(op::CloseHandle), s.step == op::CreateFileA ? 0u : 1u);
        EXPECT_EQ(line.pty().readAll(false), "");
        EXPECT_EQ(axis.WriteSerialValueF("ab", 2.5), 0);
        EXPECT_EQ(line.pty().readAll(), "ab=2.500000;");
    }

    // A write cut short by its time-out is a failure, not half a success.
    hooks->journal.clear();
    // Three of the twelve bytes go out, so the device has already seen "ab=" when the caller gets
    // the error. The port is still closed.
    hooks->shortenNextWrite(3);
    EXPECT_EQ(axis.WriteSerialValueF("ab", 2.5), ErrSerialWrite);
    EXPECT_EQ(line.pty().readAll(), "ab=");
    EXPECT_EQ(CommCount(op::CloseHandle), 1u);
    EXPECT_TRUE(LogTexts().empty());  // only OpenSerial logs
}

TEST_F(AcsTextChannelTest, APortThatDoesNotOpenFailsBothSerialOperations) {
    record.SerialPort = 0;  // there is no COM0
    EXPECT_EQ(axis.OpenSerial("", 0), ErrSerialOpen);
    // The same failed open has a different code here than in OpenSerial, and adds no log record,
    // which is why exactly one is expected.
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), ErrSerialPortOpen);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, 1);
    EXPECT_EQ(records[0].file, "MotionFunction/ACS/ACSAxis.cpp");
    EXPECT_EQ(records[0].text, "ErrorId(11111111) ACSAxis Fail to Open the Serial AX");

    // COM1 held by another program.
    record.SerialPort = 1;
    const int fd = ::open(line.pty().devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file description, so this second descriptor conflicts with
    // the axis's own open even within one process. Closing it drops the lock, and the write after
    // that succeeds.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), ErrSerialPortOpen);
    EXPECT_EQ(axis.OpenSerial("", 0), ErrSerialOpen);
    ::close(fd);
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), 0);
    EXPECT_EQ(line.pty().readAll(), "v=1.000000;");
}

TEST_F(AcsTextChannelTest, ARefusedBaudRateFailsAtTheStateAndLeavesThePortFree) {
    // The port opens before the rate is applied, so the refusal comes at the state step and must
    // still close the handle. The corrected rate then takes effect without another Init.
    record.BaudRate = 12345;
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), ErrSerialSetState);
    EXPECT_EQ(CommCount(op::CloseHandle), 1u);
    record.BaudRate = 9600;
    EXPECT_EQ(axis.WriteSerialValueF("v", 1.0), 0);
    EXPECT_EQ(line.pty().readAll(), "v=1.000000;");
    const termios t = line.pty().deviceSettings();
    EXPECT_EQ(cfgetospeed(&t), B9600);
}

TEST_F(AcsTextChannelTest, UdpSendsTheExactBytesFromOneSocket) {
    // Taken before the send, so that the elapsed time checked below includes the pause that
    // follows the datagram.
    const uint64_t nStart = orv::clock().nowUs();
    EXPECT_EQ(axis.SendUdpValueI("ab", 15), 0);
    std::optional<orvtest::Datagram> first = drive.receive();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->bytes, "ab=15;");  // six bytes
    EXPECT_EQ(first->sourceAddress, htonl(INADDR_LOOPBACK));
    EXPECT_GE(orv::clock().nowUs() - nStart, 1000u);  // a millisecond's pause after the datagram

    EXPECT_EQ(axis.SendUdpValueF("vel", 0.25f), 0);
    EXPECT_EQ(axis.SendUdpValueI("n", -7), 0);
    // Empty text still sends a datagram, of zero length; the loop below expects it in its place.
    EXPECT_EQ(axis.SendUdpText(""), 0);
    EXPECT_EQ(axis.SendUdpText("raw;text"), 0);
    for (const char* bytes : {"vel=0.250000;", "n=-7;", "", "raw;text"}) {
        std::optional<orvtest::Datagram> d = drive.receive();
        ASSERT_TRUE(d.has_value()) << bytes;
        EXPECT_EQ(d->bytes, bytes);
        // An equal source port on every datagram shows that they left through the same socket.
        EXPECT_EQ(d->sourcePort, first->sourcePort);
    }
    // Five sends share one startup and one socket, both made by the first send.
    EXPECT_EQ(CommCount(op::WSAStartup), 1u);
    EXPECT_EQ(CommCount(op::Socket), 1u);
    EXPECT_EQ(comm::netStartupCount(), 1);
}

TEST_F(AcsTextChannelTest, AFailedSendClosesTheSocketAndTheNextSendSetsUpANewOne) {
    ASSERT_EQ(axis.SendUdpText("a"), 0);
    ASSERT_EQ(Received(), "a");
    hooks->faults.failNext(op::SendTo, 1, 10055);
    EXPECT_EQ(axis.SendUdpText("b"), ErrUdpSend);
    EXPECT_EQ(CommCount(op::CloseSocket), 1u);
    // This count is of startups not yet cleaned up, unlike the journal's count of calls: after the
    // next send the journal shows two startups, but only one is outstanding.
    EXPECT_EQ(comm::netStartupCount(), 0);  // its startup cleaned up
    EXPECT_EQ(axis.SendUdpText("c"), 0);
    EXPECT_EQ(Received(), "c");  // the failed datagram is not resent
    EXPECT_EQ(CommCount(op::WSAStartup), 2u);
    EXPECT_EQ(comm::netStartupCount(), 1);
}

// Every set-up failure cleans up what it started, leaves no socket, and the next call tries again.
TEST_F(AcsTextChannelTest, SetUpFailuresLeaveNothingOpenAndTheNextCallTriesAgain) {
    const struct {
        const char* edge;
        const char* fault;  // an injected step failure, or null
        std::string driver;
        // 0 stands for the receiver's real port and -1 for port 0. 65537 would wrap to 1 in 16
        // bits, so it has to be refused before the conversion.
        int port;
        int code;
    } cases[] = {
        {"startup fails", op::WSAStartup, "127.0.0.1", 0, ErrWinsockStartup},
        {"socket fails", op::Socket, "127.0.0.1", 0, ErrUdpSocketCreate},
        {"bind fails", op::Bind, "127.0.0.1", 0, ErrUdpBind},
        {"driver address is a host name", nullptr, "localhost", 0, ErrUdpAddress},
        {"driver address is empty", nullptr, "", 0, ErrUdpAddress},
        {"port 0", nullptr, "127.0.0.1", -1, ErrUdpAddress},
        {"port beyond 65535 (htons would wrap it)", nullptr, "127.0.0.1", 65536 + 1, ErrUdpAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        if (c.fault != nullptr) hooks->faults.failNext(c.fault, 1, 10048);
        record.IPDriver = c.driver;
        record.RemotePort = c.port == -1 ? 0 : c.port != 0 ? c.port : drive.port();
        EXPECT_EQ(axis.SendUdpValueI("ab", 15), c.code);
        // Address errors are found only after the socket exists, so they have a socket to close as
        // well as a startup to undo, just like a failed bind.
        EXPECT_EQ(comm::netStartupCount(), 0);
        // The socket that was made is closed again.
        EXPECT_EQ(CommCount(op::CloseSocket), c.code == ErrUdpBind || c.code == ErrUdpAddress ? 1u : 0u);
        hooks->journal.clear();
        record.IPDriver = "127.0.0.1";
        record.RemotePort = drive.port();
        ASSERT_EQ(axis.SendUdpValueI("ab", 15), 0);
        EXPECT_EQ(Received(), "ab=15;");
        // Back to "not open" for the next case.
        hooks->faults.failNext(op::SendTo, 1, 10055);
        // A kept socket would let the next case send without any set-up, and its fault or bad
        // address would never be met. A failed send is what drops the socket.
        ASSERT_EQ(axis.SendUdpText("x"), ErrUdpSend);
        hooks->journal.clear();
    }
}

TEST_F(AcsTextChannelTest, AnUnboundLocalAddressBindsTheAnyAddress) {
    // Unlike a bad driver address, an unusable local address is no error: the datagram still goes
    // out.
    record.IPLocal = "not an address";
    ASSERT_EQ(axis.SendUdpText("t"), 0);
    EXPECT_EQ(Received(), "t");
}

TEST_F(AcsTextChannelTest, TheDestructorClosesAnOpenSocketAndPairsItsStartup) {
    {
        // Declared before the axis that uses it, so the record outlives that axis's destructor.
        ServoAxisData second = acstest::MakeAcsServoRecord();
        second.AxisIndexInCard = 3;
        second.IPLocal = "127.0.0.1";
        second.IPDriver = "127.0.0.1";
        second.RemotePort = drive.port();
        ACSAxis other;
        ASSERT_EQ(other.Init(&second, card.GetHandle()), 0);
        ASSERT_EQ(axis.SendUdpText("a"), 0);
        ASSERT_EQ(other.SendUdpText("b"), 0);
        // Each axis holds its own startup, so destroying one must leave the other's in place.
        EXPECT_EQ(comm::netStartupCount(), 2);
        log.clear();
    }
    EXPECT_EQ(comm::netStartupCount(), 1);
    const auto records = log.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().level, 3);
    EXPECT_EQ(records.back().text, "ErrorId(0) Close the Ethernet Communitcation");

    // An axis that never sent closes nothing.
    log.clear();
    { ACSAxis idle; }
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(CommCount(op::CloseSocket), 1u);
}

TEST_F(AcsTextChannelTest, NumbersKeepTheDecimalPointUnderACommaLocale) {
    orvtest::TempWorkDir dir(false);
    // Under this locale plain printf formatting would give "2,500000", which would change the
    // command text on both channels.
    ASSERT_TRUE(orvtest::useCommaDecimalLocale(dir.path().string()));
    EXPECT_EQ(axis.WriteSerialValueF("ab", 2.5), 0);
    EXPECT_EQ(line.pty().readAll(), "ab=2.500000;");
    EXPECT_EQ(axis.SendUdpValueF("v", 0.25f), 0);
    EXPECT_EQ(Received(), "v=0.250000;");
    // The locale belongs to the whole process; left in place, it would affect the tests that run
    // after this one.
    orvtest::restoreCLocale();
}

TEST_F(AcsTextChannelTest, AnAxisWithoutARecordOpensNothing) {
    // Without Init there is no record to take a port or address from, so each call returns before
    // its first port or socket operation, the network startup included.
    ACSAxis unbound;
    EXPECT_EQ(unbound.OpenSerial("", 0), ErrGeneric);
    EXPECT_EQ(unbound.WriteSerialValueF("v", 1.0), ErrGeneric);
    EXPECT_EQ(unbound.SendUdpText("v"), ErrGeneric);
    EXPECT_TRUE(CommCalls().empty());
}

}  // namespace
