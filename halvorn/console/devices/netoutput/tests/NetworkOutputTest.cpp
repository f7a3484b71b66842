// The network output device against peers on loopback (in a private network
// namespace): nodes announce themselves, their packets go back to them, a
// unit on any of the adapters' networks is answered, and senders the device
// does not take change nothing.

#include "GenericBench.h"

#include "console/devices/netoutput/V4Ethernet.h"
#include "console/devices/remote/DummyDevice.h"
#include "console/devices/remote/DummyFactory.h"

#include "Echowright/DecodedItems.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace console;

namespace {

constexpr uint32_t kPeerHost = 0x7F000001;      // 127.0.0.1
constexpr uint32_t kOutsideHost = 0x7F000002;   // 127.0.0.2, refused by the fixture's device
constexpr uint32_t kUnitHost = 0x0A000007;      // 10.0.0.7, given to loopback by one test

// A UDP socket of the test, closed with the object.
class Udp {
public:
    Udp(uint32_t host, uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(host);
        local.sin_port = htons(port);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
    }
    ~Udp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool bound() const { return m_bound; }
    void sendTo(uint16_t port, const std::vector<uint8_t>& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(kPeerHost);
        to.sin_port = htons(port);
        ASSERT_EQ(::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next datagram, or nothing within the timeout.
    std::vector<uint8_t> receive(std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1)
            return {};
        std::vector<uint8_t> bytes(65536);
        const ssize_t n = ::recv(m_fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return bytes;
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

bool onlyThePeer(uint32_t host) { return host == kPeerHost; }

std::vector<uint8_t> packet(uint8_t messageType, uint8_t node, size_t size = 12)
{
    std::vector<uint8_t> p(size, 0x5A);
    p[0] = static_cast<uint8_t>(size);
    p[1] = 0;
    p[2] = 0;
    p[3] = 0xFF;
    p[4] = static_cast<uint8_t>(size - 5);
    p[5] = messageType;
    p[6] = 0;
    p[7] = node;
    return p;
}

class NetworkOutput : public generictest::GenericBench {
protected:
    void installFactories(DeviceFactories& factories) override { installDummyDevice(factories); }
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(peer.bound());
        ASSERT_TRUE(outsider.bound());
        output = std::make_shared<V4Ethernet>(onlyThePeer);
        ASSERT_TRUE(output->socketOpen());
        for (uint16_t node : {uint16_t(3), uint16_t(42), kBroadcastNode})
            tapNode(node);
    }
    void TearDown() override
    {
        output.reset();
        GenericBench::TearDown();
    }

    void askForPacketTo(uint8_t node, std::vector<uint8_t> payload)
    {
        echowright::SendToNodeConfig request{};
        request.header = {sizeof(request), echowright::ConfigSendToNode, node};
        request.messageType = 0x43;
        request.payloadLength = static_cast<uint32_t>(payload.size());
        std::copy(payload.begin(), payload.end(), request.payload);
        ASSERT_EQ(output->setProperty(3, sizeof(request), &request), 0u);
    }
    void announce(Udp& from, uint8_t node)
    {
        from.sendTo(V4Ethernet::kReceivePort, packet(89, node, 8));
    }
    // A reply of node 3 from the peer, and the wait for its publication:
    // every datagram sent before it has been handled by then.
    void flush()
    {
        const size_t before = log.ofType(MsgDecodedReply).size();
        peer.sendTo(V4Ethernet::kReceivePort, packet(0x0A, 3));
        ASSERT_TRUE(testsupport::eventually([&] { return log.ofType(MsgDecodedReply).size() > before; }));
    }

    Udp peer{kPeerHost, V4Ethernet::kSendPort};
    Udp outsider{kOutsideHost, 0};
    std::shared_ptr<V4Ethernet> output;
};

TEST_F(NetworkOutput, PacketsForANodeGoToTheAddressItAnnouncedFrom)
{
    askForPacketTo(42, {1, 1, 1});   // not announced yet: not sent
    announce(peer, 42);
    ASSERT_TRUE(testsupport::eventually([&] { return output->peerOf(42) == kPeerHost; }));

    askForPacketTo(42, {9, 8, 7});
    const std::vector<uint8_t> expected{11, 0, 0xFF, 42, 6, 0x43, 0x80, 42, 9, 8, 7};
    EXPECT_EQ(peer.receive(), expected) << "the first packet the peer sees, without its frame";

    askForPacketTo(50, {1});   // outside the node ranges: never sent
    askForPacketTo(42, {4});
    EXPECT_EQ(peer.receive(), (std::vector<uint8_t>{9, 0, 0xFF, 42, 4, 0x43, 0x80, 42, 4}));
}

TEST_F(NetworkOutput, AUnitOnAnAdaptersNetworkIsLearntAndAnswered)
{
    // The device as the program makes it, with a unit at 10.0.0.7 on a
    // network of this namespace; this end's address on it, 10.0.0.1, comes
    // first, so the device's packets leave from there.
    output.reset();
    ASSERT_EQ(std::system("ip addr add 10.0.0.1/24 dev lo && ip addr add 10.0.0.7/24 dev lo"), 0);
    output = std::make_shared<V4Ethernet>();
    ASSERT_TRUE(output->socketOpen());
    Udp unit{kUnitHost, V4Ethernet::kSendPort};
    ASSERT_TRUE(unit.bound());

    announce(unit, 42);
    ASSERT_TRUE(testsupport::eventually([&] { return output->peerOf(42) == kUnitHost; }));
    askForPacketTo(42, {5, 6});
    EXPECT_EQ(unit.receive(), (std::vector<uint8_t>{10, 0, 0xFF, 42, 5, 0x43, 0x80, 42, 5, 6}));
}

TEST_F(NetworkOutput, ASenderTheDeviceDoesNotTakeChangesNothing)
{
    announce(peer, 42);
    ASSERT_TRUE(testsupport::eventually([&] { return output->peerOf(42) == kPeerHost; }));

    announce(outsider, 42);
    announce(outsider, 43);
    outsider.sendTo(V4Ethernet::kReceivePort, packet(0x0A, 5));
    flush();
    EXPECT_EQ(output->peerOf(42), kPeerHost);
    EXPECT_EQ(output->peerOf(43), 0u);
    EXPECT_FALSE(DeviceController::instance().nodeTable().at(5)) << "its item was never decoded";
}

TEST_F(NetworkOutput, AReplyOfNodeThreeIsPublishedByADummyAtThatNode)
{
    flush();
    const auto dummy = std::dynamic_pointer_cast<DummyDevice>(DeviceController::instance().nodeTable().at(3));
    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->getDeviceType(), 3);
    EXPECT_EQ(dummy->owner().get(), output.get());
    const auto replies = log.ofType(MsgDecodedReply);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].node, 3);
    EXPECT_EQ(replies[0].dataKind, 0x66);
    EXPECT_EQ(replies[0].data, packet(0x0A, 3));
}

TEST_F(NetworkOutput, StartsWithoutItsSocketWhenThePortIsTaken)
{
    output.reset();
    Udp squatter{0, V4Ethernet::kReceivePort};
    ASSERT_TRUE(squatter.bound());
    std::shared_ptr<V4Ethernet> second;
    ASSERT_NO_THROW(second = std::make_shared<V4Ethernet>(onlyThePeer));
    EXPECT_FALSE(second->socketOpen());
    EXPECT_NE(second->processorHandle(), 0u);
}

} // namespace
