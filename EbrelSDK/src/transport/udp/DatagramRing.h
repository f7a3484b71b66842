#pragma once
// The slots of one recvmmsg call: 64 receive buffers of 2048 bytes, each
// with its sender's address, so one system call takes up to 64 datagrams.

#include <array>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace rdx {

class DatagramRing {
public:
    static constexpr std::size_t Slots = 64;
    static constexpr std::size_t SlotBytes = 2048;

    DatagramRing();
    DatagramRing(const DatagramRing&) = delete;
    DatagramRing& operator=(const DatagramRing&) = delete;

    // Takes what the socket holds, up to Slots datagrams, without waiting.
    // The number taken, or -1 with errno set (EAGAIN when none was there).
    int receive(int fd);

    // Of the slots the last receive filled: the whole buffer (its first
    // length() bytes are the datagram, cut to SlotBytes), and the sender's
    // IPv4 address in host order, 0 when it was not IPv4.
    const std::vector<uint8_t>& buffer(std::size_t slot) const { return m_buffers[slot]; }
    uint32_t length(std::size_t slot) const;
    uint32_t sender(std::size_t slot) const;

private:
    std::array<std::vector<uint8_t>, Slots> m_buffers;
    std::array<iovec, Slots> m_pieces {};
    std::array<sockaddr_in, Slots> m_senders {};
    std::array<mmsghdr, Slots> m_messages {};
};

} // namespace rdx
