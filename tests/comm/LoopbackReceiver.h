#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvtest {

struct Datagram {
    std::string bytes;
    uint32_t sourceAddress = 0;  // network order
    uint16_t sourcePort = 0;     // host order
};

// The drive's end: a UDP socket on 127.0.0.1 at a port the system picks.
class LoopbackReceiver {
public:
    LoopbackReceiver() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            throw std::runtime_error("cannot bind the loopback receiver");
        m_port = ntohs(sa.sin_port);
    }
    ~LoopbackReceiver() { ::close(m_fd); }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    int port() const { return m_port; }

    // The next datagram; nothing when none arrives (`waitMs` bounds the wait for a datagram
    // that was sent, so a fault cannot hang the suite).
    std::optional<Datagram> receive(int waitMs = 2000) const {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return std::nullopt;
        char buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return std::nullopt;
        return Datagram{std::string(buf, static_cast<size_t>(n)), from.sin_addr.s_addr, ntohs(from.sin_port)};
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace orvtest
