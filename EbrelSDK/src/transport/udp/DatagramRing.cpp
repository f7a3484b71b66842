#include "udp/DatagramRing.h"

#include <algorithm>

namespace rdx {

DatagramRing::DatagramRing()
{
    for (std::size_t slot = 0; slot < Slots; ++slot) {
        m_buffers[slot].resize(SlotBytes);
        m_pieces[slot] = { m_buffers[slot].data(), SlotBytes };
        msghdr& header = m_messages[slot].msg_hdr;
        header.msg_iov = &m_pieces[slot];
        header.msg_iovlen = 1;
        header.msg_name = &m_senders[slot];
    }
}

int DatagramRing::receive(int fd)
{
    // The kernel writes each sender's address length back into the slot.
    for (mmsghdr& message : m_messages)
        message.msg_hdr.msg_namelen = sizeof(sockaddr_in);
    return ::recvmmsg(fd, m_messages.data(), Slots, MSG_DONTWAIT, nullptr);
}

uint32_t DatagramRing::length(std::size_t slot) const
{
    // A longer datagram was cut to the slot (MSG_TRUNC), as a plain receive would.
    return static_cast<uint32_t>(std::min<std::size_t>(m_messages[slot].msg_len, SlotBytes));
}

uint32_t DatagramRing::sender(std::size_t slot) const
{
    const sockaddr_in& from = m_senders[slot];
    if (m_messages[slot].msg_hdr.msg_namelen < sizeof(sockaddr_in) || from.sin_family != AF_INET)
        return 0;
    return ntohl(from.sin_addr.s_addr);
}

} // namespace rdx
