#pragma once
// Plain POSIX UDP sockets: the independent peer of the HAL's connections.

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace haltest {

inline uint32_t hostOrder(const char* dotted)
{
    in_addr a {};
    ::inet_pton(AF_INET, dotted, &a);
    return ntohl(a.s_addr);
}

inline uint32_t networkOrder(const char* dotted)
{
    in_addr a {};
    ::inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

class PlainUdp {
public:
    explicit PlainUdp(const char* address = "127.0.0.1", uint16_t port = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &local.sin_addr);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("bind failed");
    }
    ~PlainUdp() { ::close(m_fd); }
    PlainUdp(const PlainUdp&) = delete;
    PlainUdp& operator=(const PlainUdp&) = delete;

    uint16_t port() const
    {
        sockaddr_in local {};
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        return ntohs(local.sin_port);
    }

    void sendTo(const char* address, uint16_t port, const std::vector<uint8_t>& data)
    {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &to.sin_addr);
        ::sendto(m_fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // One datagram, or false after the timeout; `fromPort` gets the sender's port.
    bool receive(std::vector<uint8_t>& data, std::chrono::milliseconds timeout, uint16_t* fromPort = nullptr)
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        data.resize(65536);
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return n >= 0;
    }

private:
    int m_fd = -1;
};

} // namespace haltest
