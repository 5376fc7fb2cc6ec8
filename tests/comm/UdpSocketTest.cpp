/*
 * Runs the UDP functions against a real receiver on the loopback address, so bytes, source address
 * and source port are checked as they arrive. Sender goes through startup, socket, bind and peer
 * address in that order, and tearDown ends it with close and cleanup. Startups are counted for the
 * process, and a socket can be made only while that count is above zero. The failure tests arm one
 * fault for one named step through ScopedCommHooks, then repeat the step to show that the failed
 * call changed nothing.
 */
#include "platform/comm/UdpSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/comm/CommHooks.h"
#include "tests/comm/LoopbackReceiver.h"

namespace comm = orv::comm;
namespace op = orv::comm::op;
using orvtest::Datagram;
using orvtest::LoopbackReceiver;

namespace {

// A sender set up step by step as the drive channel does it, from 127.0.0.1.
struct Sender {
    // Starts as InvalidSocket, so tearDown can tell that setUp stopped before a socket existed.
    comm::Socket socket = comm::InvalidSocket;
    comm::Ipv4Endpoint peer;

    ::testing::AssertionResult setUp(int peerPort, const std::string& local = "127.0.0.1") {
        if (!comm::netStartup()) return ::testing::AssertionFailure() << "startup";
        socket = comm::udpSocket();
        if (socket == comm::InvalidSocket) return ::testing::AssertionFailure() << "socket";
        comm::Ipv4Address localAddress;
        // The result is ignored on purpose: a text that does not convert still goes on to bindUdp,
        // and ALocalAddressThatDoesNotConvertBindsTheAnyAddress depends on that.
        comm::parseIpv4(local, localAddress);
        if (!comm::bindUdp(socket, localAddress)) return ::testing::AssertionFailure() << "bind";
        if (!comm::makeEndpoint("127.0.0.1", peerPort, peer))
            return ::testing::AssertionFailure() << "address";
        return ::testing::AssertionSuccess();
    }
    // Closes the socket before giving the startup back, the reverse of setUp. The reset to
    // InvalidSocket keeps a second tearDown from closing a descriptor number that may by then
    // belong to something else, and the same Sender can be set up again.
    void tearDown() {
        if (socket != comm::InvalidSocket) comm::closeSocket(socket);
        socket = comm::InvalidSocket;
        comm::netCleanup();
    }
};

TEST(UdpSocketTest, SendsTheExactBytesFromOneSourcePort) {
    LoopbackReceiver drive;
    Sender sender;
    ASSERT_TRUE(sender.setUp(drive.port()));

    // All three go out before the first receive; the receiver's socket queues them as separate
    // datagrams. The empty text must return 0, which is a successful send, while a failure is -1.
    for (const std::string& text : {std::string("ab=15;"), std::string("vel=0.250000;"), std::string()}) {
        EXPECT_EQ(comm::sendTo(sender.socket, sender.peer, text), static_cast<long>(text.size()));
    }
    const std::optional<Datagram> first = drive.receive();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->bytes, "ab=15;");
    EXPECT_EQ(first->sourceAddress, htonl(INADDR_LOOPBACK));
    const std::optional<Datagram> second = drive.receive();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->bytes, "vel=0.250000;");
    EXPECT_EQ(second->sourcePort, first->sourcePort);  // bound once, so the drive sees one peer
    const std::optional<Datagram> empty = drive.receive();
    // An empty datagram is still a datagram: receive returns a value holding no bytes, whereas
    // nothing arriving would give nullopt.
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->bytes, "");
    sender.tearDown();
}

TEST(UdpSocketTest, DescriptorZeroIsARealSocketSoNotOpenIsMinusOne) {
    // The receiver has to exist before descriptor 0 is closed, or its own socket would take that
    // number instead of the sender's.
    LoopbackReceiver drive;
    ::close(0);  // each test runs in its own process: stdin is not needed
    Sender sender;
    ASSERT_TRUE(sender.setUp(drive.port()));
    EXPECT_EQ(sender.socket, 0);  // the lowest free descriptor
    EXPECT_FALSE(comm::closeSocket(comm::InvalidSocket));
    EXPECT_EQ(comm::lastSocketError(), EBADF);
    ASSERT_EQ(comm::sendTo(sender.socket, sender.peer, "a=1;"), 4);
    ASSERT_TRUE(drive.receive().has_value());
    sender.tearDown();
}

TEST(UdpSocketTest, StartupsAndCleanupsPairUp) {
    EXPECT_EQ(comm::udpSocket(), comm::InvalidSocket);  // no startup yet, as on Windows
    EXPECT_FALSE(comm::netCleanup());
    ASSERT_TRUE(comm::netStartup());
    ASSERT_TRUE(comm::netStartup());
    EXPECT_EQ(comm::netStartupCount(), 2);
    // Two startups are open here, so the two cleanups below bring the count from 2 through 1 to 0.
    const comm::Socket s = comm::udpSocket();
    EXPECT_NE(s, comm::InvalidSocket);
    EXPECT_TRUE(comm::closeSocket(s));
    EXPECT_TRUE(comm::netCleanup());
    EXPECT_TRUE(comm::netCleanup());
    EXPECT_EQ(comm::netStartupCount(), 0);
    // A cleanup too many is refused and the count stays at 0. If it fell to -1, the next startup
    // would only bring it back to 0.
    EXPECT_FALSE(comm::netCleanup());
    EXPECT_EQ(comm::netStartupCount(), 0);
    EXPECT_EQ(comm::udpSocket(), comm::InvalidSocket);
}

TEST(UdpSocketTest, PeerAddressesAndPortsThatConvert) {
    struct Case {
        const char* edge;
        const char* address;
        int port;
        bool converts;
    };
    const Case cases[] = {
        {"lowest port", "127.0.0.1", 1, true},
        {"highest port", "127.0.0.1", 65535, true},
        {"port 0 is no peer", "127.0.0.1", 0, false},
        {"htons would wrap 65536 to 0", "127.0.0.1", 65536, false},
        {"htons would wrap 65537 to 1", "127.0.0.1", 65537, false},
        {"negative port", "127.0.0.1", -1, false},
        {"host name", "localhost", 5000, false},
        {"short form that inet_aton takes", "127.1", 5000, false},
        {"octet above 255", "256.0.0.1", 5000, false},
        {"IPv6", "::1", 5000, false},
        {"empty", "", 5000, false},
        {"trailing space", "127.0.0.1 ", 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        comm::Ipv4Endpoint peer;
        // A marker that no case uses as its port, so a refused conversion that still wrote the
        // port would show.
        peer.port = 7;
        EXPECT_EQ(comm::makeEndpoint(c.address, c.port, peer), c.converts);
        if (c.converts) {
            EXPECT_EQ(peer.address.networkOrder, htonl(INADDR_LOOPBACK));
            EXPECT_EQ(peer.port, c.port);
        } else {
            EXPECT_EQ(peer.port, 7);  // left alone
            EXPECT_EQ(peer.address.networkOrder, 0u);
        }
    }
}

TEST(UdpSocketTest, ALocalAddressThatDoesNotConvertBindsTheAnyAddress) {
    LoopbackReceiver drive;
    Sender sender;
    ASSERT_TRUE(sender.setUp(drive.port(), "not an address"));
    ASSERT_EQ(comm::sendTo(sender.socket, sender.peer, "x=1;"), 4);
    const std::optional<Datagram> d = drive.receive();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->bytes, "x=1;");
    // A socket binds once; the second bind is a real failure of the system.
    EXPECT_FALSE(comm::bindUdp(sender.socket, comm::Ipv4Address{}));
    EXPECT_EQ(comm::lastSocketError(), EINVAL);
    sender.tearDown();
}

TEST(UdpSocketTest, InjectedFailuresChangeNothing) {
    LoopbackReceiver drive;
    orv::comm::ScopedCommHooks hooks;
    const int64_t kCode = 10050;  // WSAENETDOWN

    // Each failNext with a count of 1 spoils a single call, so the same call made again runs for
    // real. The steps follow the life of one socket, and each needs the real success of the one
    // before.
    hooks->faults.failNext(op::WSAStartup, 1, kCode);
    EXPECT_FALSE(comm::netStartup());
    EXPECT_EQ(comm::lastSocketError(), kCode);
    EXPECT_EQ(comm::netStartupCount(), 0);

    ASSERT_TRUE(comm::netStartup());
    hooks->faults.failNext(op::Socket, 1, kCode);
    EXPECT_EQ(comm::udpSocket(), comm::InvalidSocket);
    // The fault was used up by the call above, so this one returns a real descriptor.
    const comm::Socket s = comm::udpSocket();
    ASSERT_NE(s, comm::InvalidSocket);
    hooks->faults.failNext(op::Bind, 1, kCode);
    EXPECT_FALSE(comm::bindUdp(s, comm::Ipv4Address{}));
    EXPECT_EQ(comm::lastSocketError(), kCode);
    // A socket can be bound once, so this success would be impossible if the failed call had
    // reached the system.
    EXPECT_TRUE(comm::bindUdp(s, comm::Ipv4Address{}));  // the injected bind did not bind
    hooks->faults.failNext(op::InetPton, 1, kCode);
    comm::Ipv4Endpoint peer;
    EXPECT_FALSE(comm::makeEndpoint("127.0.0.1", drive.port(), peer));
    ASSERT_TRUE(comm::makeEndpoint("127.0.0.1", drive.port(), peer));
    hooks->faults.failNext(op::CloseSocket, 1, kCode);
    EXPECT_FALSE(comm::closeSocket(s));
    // Had the injected failure closed the descriptor after all, this second close would fail.
    EXPECT_TRUE(comm::closeSocket(s));  // still open after the injected failure
    hooks->faults.failNext(op::WSACleanup, 1, kCode);
    EXPECT_FALSE(comm::netCleanup());
    // The failed cleanup must not lower the count: it stays 1, and the real cleanup below takes it
    // to 0.
    EXPECT_EQ(comm::netStartupCount(), 1);
    EXPECT_TRUE(comm::netCleanup());
    EXPECT_EQ(comm::netStartupCount(), 0);
}

TEST(UdpSocketTest, AFreshSocketAfterAFailedSendReachesThePeer) {
    LoopbackReceiver drive;
    // Installed before setUp, so the journal also holds the first startup and socket, which the
    // counts at the end need.
    orv::comm::ScopedCommHooks hooks;
    Sender sender;
    ASSERT_TRUE(sender.setUp(drive.port()));
    hooks->faults.failNext(op::SendTo, 1, 10065);  // WSAEHOSTUNREACH
    EXPECT_EQ(comm::sendTo(sender.socket, sender.peer, "p=1;"), -1);
    EXPECT_EQ(comm::lastSocketError(), 10065);
    // Nothing is expected, so the wait runs its full length; 50 ms replaces the default 2000 to
    // keep the test short.
    EXPECT_FALSE(drive.receive(50).has_value());  // nothing went out
    // The whole chain is taken down, not just the socket, so the second round starts from a count
    // of 0.
    sender.tearDown();
    EXPECT_EQ(comm::netStartupCount(), 0);

    ASSERT_TRUE(sender.setUp(drive.port()));
    EXPECT_EQ(comm::sendTo(sender.socket, sender.peer, "p=2;"), 4);
    const std::optional<Datagram> d = drive.receive();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->bytes, "p=2;");
    sender.tearDown();
    // Both rounds are in the journal, each with its startup, socket, close and cleanup. Unequal
    // counts would mean that a failed send left a socket or a startup behind.
    EXPECT_EQ(hooks->journal.count(op::WSAStartup), hooks->journal.count(op::WSACleanup));
    EXPECT_EQ(hooks->journal.count(op::Socket), hooks->journal.count(op::CloseSocket));
    // The text goes into the journal as sent.
    EXPECT_EQ(hooks->journal.last(op::SendTo)->args.at(1), "\"p=2;\"");
}

}  // namespace
