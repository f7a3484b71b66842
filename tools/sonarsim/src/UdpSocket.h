#pragma once
// A UDP socket bound to a loopback address; refuses every other address.

#include "sonarsim/Wire.h"

namespace sonarsim {

struct Datagram {
    Bytes bytes;
    uint32_t fromAddress = 0;
    uint16_t fromPort = 0;
};

class UdpSocket {
public:
    // Binds address:port, or a port the kernel picks with port 0, as
    // bindLoopbackUdp does; throws std::runtime_error.
    UdpSocket(uint32_t address, uint16_t port);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int fd() const { return m_fd; }
    uint32_t address() const { return m_address; }
    uint16_t port() const { return m_port; }

    // Returns false when the datagram could not be handed to the kernel.
    bool sendTo(uint32_t address, uint16_t port, const Bytes& bytes) const;
    // Non-blocking; nullopt when nothing is waiting.
    std::optional<Datagram> receive() const;

private:
    int m_fd = -1;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
};

// Throws std::invalid_argument unless the text is a 127.0.0.0/8 address.
uint32_t requireLoopback(const std::string& address);

} // namespace sonarsim
