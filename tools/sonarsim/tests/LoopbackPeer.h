#pragma once
// The host's side in the simulator tests: a plain UDP socket on loopback.

#include "sonarsim/LoopbackBind.h"
#include "sonarsim/Wire.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sonarsim::testing {

// How long a test waits for a datagram or a recorded command. A loopback
// datagram takes far less even on a loaded machine, and every wait ends as
// soon as what it waits for is there.
constexpr std::chrono::milliseconds kEventDeadline { 30000 };

struct PeerDatagram {
    Bytes bytes;
    uint32_t fromAddress = 0;
    uint16_t fromPort = 0;
};

class LoopbackPeer {
public:
    // port 0: one the kernel picks (bindLoopbackUdp).
    explicit LoopbackPeer(uint16_t port = 0, uint32_t address = 0x7F000001)
    {
        m_fd = bindLoopbackUdp(SOCK_DGRAM | SOCK_CLOEXEC, address, port, m_port);
        if (m_fd < 0)
            throw std::runtime_error("test peer cannot bind");
    }
    ~LoopbackPeer() { ::close(m_fd); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return m_port; }

    void sendTo(uint32_t address, uint16_t port, const Bytes& bytes) const
    {
        if (!isLoopback(address))
            throw std::invalid_argument("tests send to loopback only");
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(address);
        sa.sin_port = htons(port);
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }

    std::optional<PeerDatagram> receive(std::chrono::milliseconds timeout) const
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return std::nullopt;
        PeerDatagram d;
        d.bytes.resize(65536);
        sockaddr_in from {};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return std::nullopt;
        d.bytes.resize(static_cast<std::size_t>(n));
        d.fromAddress = ntohl(from.sin_addr.s_addr);
        d.fromPort = ntohs(from.sin_port);
        return d;
    }

    // The next datagram whose first byte is `type`, skipping others (status, for example).
    std::optional<PeerDatagram> receiveType(uint8_t type, std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            auto d = receive(left);
            if (d && !d->bytes.empty() && d->bytes[0] == type)
                return d;
        }
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

} // namespace sonarsim::testing
