/*
 * Wraps a non-blocking IPv4 UDP socket that binds to and sends to loopback addresses only. The
 * constructor either yields a bound socket or throws, and the destructor closes it. Addresses and
 * ports are in host byte order throughout the interface and are converted just around the system
 * calls.
 */
#include "UdpSocket.h"

#include "sonarsim/LoopbackBind.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sonarsim {

namespace {
constexpr std::size_t kMaxDatagram = 65536;

sockaddr_in endpoint(uint32_t address, uint16_t port)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}
} // namespace

uint32_t requireLoopback(const std::string& address)
{
    const auto parsed = parseIPv4(address);
    if (!parsed || !isLoopback(*parsed))
        throw std::invalid_argument("not a loopback address: " + address);
    return *parsed;
}

UdpSocket::UdpSocket(uint32_t address, uint16_t port)
    : m_address(address)
{
    if (!isLoopback(address))
        throw std::invalid_argument("refusing to bind outside loopback: " + formatIPv4(address));
    // m_port is set nowhere else, so port() relies on this call to fill it in, above all when port
    // is 0.
    m_fd = bindLoopbackUdp(SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, address, port, m_port);
    if (m_fd < 0)
        throw std::runtime_error("cannot bind " + formatIPv4(address) + ":" + std::to_string(port) + ": " + std::strerror(errno));
}

UdpSocket::~UdpSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UdpSocket::sendTo(uint32_t address, uint16_t port, const Bytes& bytes) const
{
    if (!isLoopback(address))
        throw std::invalid_argument("refusing to send outside loopback: " + formatIPv4(address));
    sockaddr_in sa = endpoint(address, port);
    const ssize_t n = ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // A full send buffer also ends here as false, because the socket does not wait for room.
    return n == static_cast<ssize_t>(bytes.size());
}

std::optional<Datagram> UdpSocket::receive() const
{
    Datagram d;
    // Larger than the biggest IPv4 UDP payload, 65507 bytes, so no datagram is cut short.
    d.bytes.resize(kMaxDatagram);
    sockaddr_in from {};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(m_fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    // A result of 0 is an empty datagram and is returned as one; only a failed call, such as one
    // with nothing waiting, gives nullopt.
    if (n < 0)
        return std::nullopt;
    d.bytes.resize(static_cast<std::size_t>(n));
    d.fromAddress = ntohl(from.sin_addr.s_addr);
    d.fromPort = ntohs(from.sin_port);
    return d;
}

} // namespace sonarsim
