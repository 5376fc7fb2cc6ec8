/*
 * Wraps the system's UDP calls so that Linux and Windows callers meet the same rules and the same
 * way of reporting errors. The system calls run inside body lambdas, which go to
 * detail::hookedCall together with an operation id, the calling thread's error slot, a failure
 * value and the arguments as text. A startup count shared by the whole process decides whether a
 * socket may be created, so netStartup has to come before udpSocket. The error code, in contrast,
 * belongs to the calling thread.
 */
#include "platform/comm/UdpSocket.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and numeric_limits<>::max in the headers that follow
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <atomic>
#include <mutex>

#include "platform/comm/CommHooks.h"

// The BSD socket calls and Winsock differ only in the start-up, the close and where the last
// error is kept; one file keeps the two sequences from drifting apart.
namespace orv::comm {

namespace {

using sim::formatArg;

// Per thread, like errno, so that one thread's failure cannot overwrite the code another thread is
// about to read. The bodies write it only when they fail, so it is meaningful only right after a
// failed call.
thread_local int64_t t_lastError = 0;

std::mutex g_startupMutex;
int g_startups = 0;

// Must be called straight after the failing call: another system call in between can replace the
// value.
int64_t systemError() {
#ifdef _WIN32
    return ::WSAGetLastError();
#else
    return errno;
#endif
}

#ifdef _WIN32
constexpr int64_t kNotStarted = WSANOTINITIALISED;
constexpr int64_t kBadSocket = WSAENOTSOCK;
constexpr int64_t kBadArgument = WSAEINVAL;
#else
constexpr int64_t kNotStarted = EPERM;
constexpr int64_t kBadSocket = EBADF;
constexpr int64_t kBadArgument = EINVAL;
#endif

// socklen_t is int on Windows (ws2tcpip.h).
constexpr socklen_t kSockaddrLen = static_cast<socklen_t>(sizeof(sockaddr_in));

// htons turns the port into network order, while the address is copied as it stands because
// Ipv4Address already holds it that way; converting it again would reverse its bytes on a
// little-endian machine.
sockaddr_in toSockaddr(Ipv4Address address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address.networkOrder;
    return sa;
}

}  // namespace

bool netStartup() {
    auto body = [&] {
#ifdef _WIN32
        WSADATA data{};
        const int r = ::WSAStartup(MAKEWORD(2, 2), &data);
        if (r != 0) {
            // WSAStartup returns its error code directly; WSAGetLastError cannot be relied on
            // before Winsock has started.
            t_lastError = r;
            return false;
        }
#endif
        std::lock_guard<std::mutex> lock(g_startupMutex);
        ++g_startups;
        return true;
    };
    return detail::hookedCall(op::WSAStartup, std::nullopt, t_lastError, false, {formatArg("2.2")}, body);
}

bool netCleanup() {
    auto body = [&] {
        std::lock_guard<std::mutex> lock(g_startupMutex);
        // Tested before WSACleanup so that the count cannot go below 0: two startups allow two
        // cleanups, and a third fails with kNotStarted.
        if (g_startups == 0) {
            t_lastError = kNotStarted;
            return false;
        }
#ifdef _WIN32
        if (::WSACleanup() != 0) {
            t_lastError = systemError();
            return false;
        }
#endif
        // Lowered only after WSACleanup has succeeded, so a failed cleanup leaves the startup
        // counted.
        --g_startups;
        return true;
    };
    return detail::hookedCall(op::WSACleanup, std::nullopt, t_lastError, false, {}, body);
}

int netStartupCount() {
    std::lock_guard<std::mutex> lock(g_startupMutex);
    return g_startups;
}

Socket udpSocket() {
    auto body = [&] {
        if (netStartupCount() == 0) {
            t_lastError = kNotStarted;
            return InvalidSocket;
        }
#ifdef _WIN32
        const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (s == INVALID_SOCKET) t_lastError = systemError();
        return static_cast<Socket>(s);
#else
        // SOCK_CLOEXEC keeps the descriptor from being inherited by a program this process later
        // starts with exec.
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) t_lastError = systemError();
        return s < 0 ? InvalidSocket : s;
#endif
    };
    return detail::hookedCall(op::Socket, std::nullopt, t_lastError, InvalidSocket, {}, body);
}

bool bindUdp(Socket socket, Ipv4Address local) {
    auto body = [&] {
        const sockaddr_in sa = toSockaddr(local, 0);
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&sa), kSockaddrLen) != 0) {
            t_lastError = systemError();
            return false;
        }
        return true;
    };
    return detail::hookedCall(op::Bind, std::nullopt, t_lastError, false,
                              {formatArg(static_cast<int64_t>(socket)), formatArg(local.networkOrder)}, body);
}

bool parseIpv4(const std::string& text, Ipv4Address& out) {
    auto body = [&] {
        in_addr a{};
        // inet_pton returns 0 for a text that is no address and does not set errno, hence the
        // fixed code instead of systemError().
        if (::inet_pton(AF_INET, text.c_str(), &a) != 1) {
            t_lastError = kBadArgument;
            return false;
        }
        out.networkOrder = a.s_addr;
        return true;
    };
    return detail::hookedCall(op::InetPton, std::nullopt, t_lastError, false, {formatArg(text)}, body);
}

bool makeEndpoint(const std::string& address, int port, Ipv4Endpoint& out) {
    // Parsed into a local, so that a good address with a bad port leaves `out` untouched.
    Ipv4Address a;
    if (!parseIpv4(address, a)) return false;
    // Tested as int before the cast: 65537 cast to uint16_t would become port 1.
    if (port < 1 || port > 65535) {
        t_lastError = kBadArgument;
        return false;
    }
    out.address = a;
    out.port = static_cast<uint16_t>(port);
    return true;
}

long sendTo(Socket socket, const Ipv4Endpoint& peer, std::string_view bytes) {
    auto body = [&]() -> long {
        const sockaddr_in sa = toSockaddr(peer.address, peer.port);
#ifdef _WIN32
        const int n = ::sendto(socket, bytes.data(), static_cast<int>(bytes.size()), 0,
                               reinterpret_cast<const sockaddr*>(&sa), kSockaddrLen);
#else
        // MSG_NOSIGNAL: a failed send is a result code, never a signal to the host process.
        const ssize_t n = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&sa), kSockaddrLen);
#endif
        if (n < 0) {
            t_lastError = systemError();
            return -1L;
        }
        return static_cast<long>(n);
    };
    return detail::hookedCall(op::SendTo, std::nullopt, t_lastError, -1L,
                              {formatArg(static_cast<int64_t>(socket)), formatArg(std::string(bytes)),
                               formatArg(peer.address.networkOrder), formatArg(peer.port)},
                              body);
}

bool closeSocket(Socket socket) {
    auto body = [&] {
        if (socket == InvalidSocket) {
            t_lastError = kBadSocket;
            return false;
        }
#ifdef _WIN32
        const int r = ::closesocket(socket);
#else
        const int r = ::close(socket);
#endif
        if (r != 0) t_lastError = systemError();
        return r == 0;
    };
    return detail::hookedCall(op::CloseSocket, std::nullopt, t_lastError, false,
                              {formatArg(static_cast<int64_t>(socket))}, body);
}

int64_t lastSocketError() {
    return t_lastError;
}

}  // namespace orv::comm
