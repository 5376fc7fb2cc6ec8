#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UDP datagrams from a local IPv4 address to a peer, with the Windows Sockets calls one function
// each, so that a caller's set-up, send and close read step by step as they do on Windows:
//
//     if (!orv::comm::netStartup()) return ErrWinsockStartup;                 // WSAStartup 2.2
//     orv::comm::Socket s = orv::comm::udpSocket();                          // socket
//     if (s == orv::comm::InvalidSocket) { orv::comm::netCleanup(); return ErrUdpSocketCreate; }
//     orv::comm::Ipv4Address local;                                          // any-address
//     orv::comm::parseIpv4(strLocal, local);                                 // inet_pton
//     if (!orv::comm::bindUdp(s, local)) { closeSocket(s); netCleanup(); return ErrUdpBind; }
//     orv::comm::Ipv4Endpoint driver;
//     if (!orv::comm::makeEndpoint(strDriver, nRemotePort, driver)) { ...; return ErrUdpAddress; }
//     if (orv::comm::sendTo(s, driver, strText) < 0) { closeSocket(s); netCleanup(); ... }
//
// A socket that is not open holds InvalidSocket: -1 on Linux, INVALID_SOCKET on Windows; 0 is a
// real descriptor on Linux. After a failure lastSocketError() gives the system's code (errno, or
// WSAGetLastError, or an injected fault's code) for the calling thread.
namespace orv::comm {

#ifdef _WIN32
using Socket = uintptr_t;  // SOCKET
constexpr Socket InvalidSocket = ~Socket{0};
#else
using Socket = int;
constexpr Socket InvalidSocket = -1;
#endif

// An IPv4 address in network byte order, as in_addr holds it. The default is the any-address.
struct Ipv4Address {
    uint32_t networkOrder = 0;
};

// A peer's IPv4 address and port (host byte order): the sockaddr_in of every datagram.
struct Ipv4Endpoint {
    Ipv4Address address;
    uint16_t port = 0;
};

// WSAStartup (version 2.2) and WSACleanup, counted as Windows counts them: every successful
// startup needs one cleanup, and a socket can only be made while the count is above 0 (on Linux
// too, so a caller that forgets the startup fails here as it would on Windows). A cleanup with no
// startup left fails.
bool netStartup();
bool netCleanup();
// Startups not yet cleaned up, in this process.
int netStartupCount();

// socket(AF_INET, SOCK_DGRAM, 0); InvalidSocket on failure.
Socket udpSocket();
// bind to `local` and port 0 (the system picks the source port, which then stays for the socket).
bool bindUdp(Socket socket, Ipv4Address local);
// inet_pton(AF_INET): true only for a dotted IPv4 text; `out` is left alone otherwise.
bool parseIpv4(const std::string& text, Ipv4Address& out);
// The peer `address`:`port`. False, with `out` left alone, when the address is not an IPv4 text or
// the port is outside 1..65535 (htons would wrap it silently to another port).
bool makeEndpoint(const std::string& address, int port, Ipv4Endpoint& out);
// sendto: the bytes as one datagram (an empty text is an empty datagram). The count sent, or -1.
long sendTo(Socket socket, const Ipv4Endpoint& peer, std::string_view bytes);
// closesocket. A socket that is not open gives false.
bool closeSocket(Socket socket);

int64_t lastSocketError();

}  // namespace orv::comm
