// One recvmmsg call's slots: lengths, cuts and senders.

#include "udp/DatagramRing.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <unistd.h>

using rdx::DatagramRing;

namespace {

class BoundUdp {
public:
    BoundUdp() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof m_address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&m_address), &length);
    }
    ~BoundUdp() { ::close(m_fd); }
    BoundUdp(const BoundUdp&) = delete;
    BoundUdp& operator=(const BoundUdp&) = delete;
    int fd() const { return m_fd; }
    void sendTo(const BoundUdp& to, const std::vector<uint8_t>& bytes) const
    {
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to.m_address),
                 sizeof to.m_address);
    }

private:
    int m_fd;
    sockaddr_in m_address {};
};

} // namespace

TEST(DatagramRing, TakesAtMostOneRingfulInOrderAndCutsLongDatagrams)
{
    BoundUdp receiver, sender;
    const std::size_t count = DatagramRing::Slots + 6;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> bytes(i == 1 ? 3000 : i % 5, static_cast<uint8_t>(i));
        sender.sendTo(receiver, bytes);
    }
    DatagramRing ring;
    ASSERT_EQ(ring.receive(receiver.fd()), static_cast<int>(DatagramRing::Slots));
    for (std::size_t slot = 0; slot < DatagramRing::Slots; ++slot) {
        const uint32_t expected = slot == 1 ? DatagramRing::SlotBytes : slot % 5;
        ASSERT_EQ(ring.length(slot), expected) << slot;
        EXPECT_EQ(ring.sender(slot), INADDR_LOOPBACK) << slot;
        EXPECT_EQ(ring.buffer(slot).size(), DatagramRing::SlotBytes);
        for (uint32_t i = 0; i < expected; ++i)
            ASSERT_EQ(ring.buffer(slot)[i], static_cast<uint8_t>(slot)) << slot;
    }
    ASSERT_EQ(ring.receive(receiver.fd()), 6);
    EXPECT_EQ(ring.length(0), DatagramRing::Slots % 5);
    EXPECT_EQ(ring.receive(receiver.fd()), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST(DatagramRing, ASenderThatIsNotIpv4IsZero)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
    const uint8_t byte = 7;
    ASSERT_EQ(::send(pair[1], &byte, 1, 0), 1);
    DatagramRing ring;
    ASSERT_EQ(ring.receive(pair[0]), 1);
    EXPECT_EQ(ring.length(0), 1u);
    EXPECT_EQ(ring.sender(0), 0u);
    ::close(pair[0]);
    ::close(pair[1]);
}
