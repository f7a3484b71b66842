// UDP connections between this namespace and a peer host behind two veth
// links: 198.18.1.0/24 and 198.18.2.0/24 (benchmarking range, never routed).

#include "transport/LumoraHal.h"
#include "support/NetnsPeer.h"
#include "tests/Collector.h"
#include "tests/UdpTestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using haltest::Collector;

namespace {

constexpr uint16_t ReceiverPort = 52900;   // our receiver
constexpr uint16_t PeerPort = 52901;   // the peer's, and so the transmitter's local port

class UdpTwoHosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_peer = std::make_unique<testsupport::NetnsPeer>(
            PeerPort, std::vector<testsupport::VethLink> {
                      { "hvA", "198.18.1.1/24", "hvB", "198.18.1.2/24" },
                      { "hvC", "198.18.2.1/24", "hvD", "198.18.2.2/24" },
                  });
        ASSERT_EQ(HAL_Open(&m_hal), 0u);
        ASSERT_EQ(HAL_Start(m_hal), 0u);
        ASSERT_EQ(HAL_OpenSocketConnection(m_hal, "", ReceiverPort, m_data.receiver(), m_sent.notifier(), m_errors.notifier(),
                                           &m_connection),
                  0u);
    }
    void TearDown() override { HAL_CloseConnection(m_hal, &m_connection); }

    uint32_t send(const char* destination, uint32_t localAddress = 0)
    {
        const std::vector<uint8_t> payload(10, 0x5A);
        return HAL_NetworkSend(m_hal, m_connection, haltest::networkOrder(destination), 0, PeerPort, payload.data(),
                               static_cast<uint32_t>(payload.size()), localAddress);
    }

    std::unique_ptr<testsupport::NetnsPeer> m_peer;
    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
    Collector m_data, m_sent, m_errors;
};

} // namespace

TEST_F(UdpTwoHosts, PeerDatagramsArriveAndOwnAddressEchoesAreDropped)
{
    haltest::PlainUdp self("198.18.1.1", 40000);
    self.sendTo("198.18.1.1", ReceiverPort, { 1 });          // from one of our own adapters
    m_peer->send("198.18.1.1", ReceiverPort, 40001, 5);      // from the other host
    haltest::PlainUdp loopback;
    loopback.sendTo("127.0.0.1", ReceiverPort, { 2, 2 });    // loopback is not an adapter address

    ASSERT_TRUE(m_data.waitForReceived(2));
    EXPECT_FALSE(m_data.waitForReceived(3, 300ms));
    std::vector<uint32_t> senders;
    for (const auto& r : m_data.received())
        senders.push_back(r.id);
    EXPECT_NE(std::find(senders.begin(), senders.end(), haltest::hostOrder("198.18.1.2")), senders.end());
    EXPECT_NE(std::find(senders.begin(), senders.end(), haltest::hostOrder("127.0.0.1")), senders.end());
}

TEST_F(UdpTwoHosts, SendLeavesFromTheAdapterOnTheDestinationSubnetWithTheDestinationPort)
{
    struct Case {
        const char* destination;
        uint32_t preferred;
        const char* expectedSource;
    } cases[] = {
        { "198.18.2.2", 0, "198.18.2.1" },
        { "198.18.1.2", 0, "198.18.1.1" },
        { "198.18.2.2", haltest::hostOrder("198.18.1.1"), "198.18.2.1" },   // preferred address off-subnet: ignored
        { "198.18.1.2", haltest::hostOrder("198.18.1.1"), "198.18.1.1" },
        { "198.18.1.255", 0, "198.18.1.1" },                                  // directed broadcast
    };
    for (const auto& c : cases) {
        ASSERT_EQ(send(c.destination, c.preferred), 0u) << c.destination;
        EXPECT_EQ(m_peer->nextReceived(3s), std::string("recv ") + c.expectedSource + " 52901 10") << c.destination;
    }
    EXPECT_TRUE(m_sent.waitForNotified(std::size(cases)));
}

TEST_F(UdpTwoHosts, BroadcastAndOffSubnetDestinationsAreRefused)
{
    EXPECT_EQ(send("255.255.255.255"), 0x80000009u);
    EXPECT_EQ(send("198.18.3.2"), 0x80000009u);
    EXPECT_EQ(m_peer->nextReceived(300ms), "");
}

// A connection that sends to the port it listens on: the adapter bind beside
// its own receiver is refused on Linux, so it sends through the receiver's
// socket, from the same port, and still hears the peer.
TEST(UdpTwoHostsSamePort, SendingToTheOwnListeningPortLeavesFromThatPortAndKeepsReceiving)
{
    constexpr uint16_t SharedPort = 52905;
    testsupport::NetnsPeer peer(SharedPort, { { "hvE", "198.18.4.1/24", "hvF", "198.18.4.2/24" } });
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    ASSERT_EQ(HAL_Start(hal), 0u);
    Collector data, sent, errors;
    HalConnection connection = nullptr;
    ASSERT_EQ(HAL_OpenSocketConnection(hal, "", SharedPort, data.receiver(), sent.notifier(), errors.notifier(),
                                       &connection),
              0u);
    const std::vector<uint8_t> payload(10, 0x5A);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(HAL_NetworkSend(hal, connection, haltest::networkOrder("198.18.4.2"), 0, SharedPort, payload.data(),
                                  static_cast<uint32_t>(payload.size()), 0),
                  0u);
        EXPECT_EQ(peer.nextReceived(3s), "recv 198.18.4.1 52905 10");
    }
    EXPECT_TRUE(sent.waitForNotified(2));
    EXPECT_TRUE(errors.notified().empty());

    peer.send("198.18.4.1", SharedPort, 40002, 7);
    ASSERT_TRUE(data.waitForReceived(1));
    EXPECT_EQ(data.received()[0].id, haltest::hostOrder("198.18.4.2"));
    HAL_CloseConnection(hal, &connection);
    HAL_Close(&hal);
}
