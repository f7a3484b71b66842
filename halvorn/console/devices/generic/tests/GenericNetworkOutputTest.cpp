// The generic device's UDP output against a RemV4 network channel peer on
// loopback: routing settings from property 3, opening with property 8 or
// 12 ("UDP"), decoded type 506 forwarded as a RemV4 data message, closing
// with property 6, and the failures that must not pass for success.

#include "ChannelHarness.h"
#include "GenericBench.h"

#include "Echowright/DecodedItems.h"
#include "comm/NetworkComm.h"
#include "console/devices/remv4/RemV4OutputRequest.h"

#include <arpa/inet.h>

#include <atomic>
#include <thread>

using namespace console;

namespace {

constexpr int32_t kGenericType = 25;
constexpr uint32_t kDeviceId = 3;
constexpr uint32_t kOutputLocalPort = 52930;
constexpr uint32_t kPeerPort = 52931;
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);   // network byte order value

std::vector<uint8_t> item(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

PortConfig portRecord(const std::string& name, uint32_t portId = 1)
{
    PortConfig record;
    record.portName = name;
    record.deviceId = portId;
    return record;
}

class GenericUdpOutput : public generictest::GenericBench {
protected:
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(addDevice(kGenericType, 0, 0, kDeviceId, "COM7"));
        ASSERT_NE(device->processorHandle(), 0u);
        // The peer sees every datagram as it is: the packet header is checked here.
        peer = std::make_unique<RuzI4Viz::NetworkComm>(&inbox, kLoopback, 0);
        ASSERT_EQ(peer->open(std::to_string(kLoopback), kPeerPort), 0u);
    }
    void TearDown() override
    {
        peer.reset();
        GenericBench::TearDown();
    }

    uint32_t sendRouting(const RemV4OutputRequest& routing)
    {
        echowright::PointerConfig record{};
        record.header.size = sizeof(record);
        record.header.kind = echowright::ConfigRouting;
        record.pointer = &routing;
        return device->setProperty(3, sizeof(record), &record);
    }
    static RemV4OutputRequest loopbackRouting(uint32_t localPort = kOutputLocalPort)
    {
        RemV4OutputRequest routing;
        RemV4SlotConfig& first = routing.slots[0];
        first.udpAddress = kLoopback;
        first.mask = 0x00FFFFFFu;
        first.secondUdpPort = localPort;
        first.udpDestinationPort = kPeerPort;
        first.imageCompression = 1;
        return routing;
    }
    uint32_t setUdp(uint32_t id)
    {
        const PortConfig record = portRecord("UDP", device->ports().at(0).portId);
        return device->setProperty(id, sizeof(record), &record);
    }
    void feed506(const std::vector<uint8_t>& bytes)
    {
        device->onMessage(0, 506, static_cast<int32_t>(bytes.size()), bytes.data());
    }
    // The index-th datagram the peer received.
    std::vector<uint8_t> waitForDatagram(size_t index)
    {
        const auto received = inbox.waitFor(index + 1);
        EXPECT_GT(received.size(), index);
        return received.size() > index ? received[index].data : std::vector<uint8_t>{};
    }

    remv4test::Inbox inbox;
    std::unique_ptr<RuzI4Viz::NetworkComm> peer;
};

TEST_F(GenericUdpOutput, RoutingThenProperty8ForwardsDecodedItemsAsRemV4DataPackets)
{
    ASSERT_EQ(sendRouting(loopbackRouting()), 0u);
    const NetworkOutputSettings settings = device->networkOutputSettings();
    EXPECT_EQ(settings.address, kLoopback);
    EXPECT_EQ(settings.port, kOutputLocalPort);
    EXPECT_EQ(settings.secondPort, kPeerPort);

    ASSERT_EQ(setUdp(8), 0u);
    EXPECT_TRUE(device->networkOutputOpen());
    // The serial port with the record's id is handed over: nameless, closed by the worker.
    EXPECT_TRUE(device->ports()[0].name.empty());
    device->process();
    EXPECT_EQ(device->ports()[0].connection, nullptr);

    log.clear();
    const auto first = item(300, 1), second = item(1400, 7);
    feed506(first);
    feed506(second);
    // Data messages (kind 9) travel unframed on a RemV4 link: each item is one
    // datagram of exactly its bytes, up to the 1400-byte packet payload.
    EXPECT_EQ(waitForDatagram(0), first);
    EXPECT_EQ(waitForDatagram(1), second);
    EXPECT_TRUE(log.ofType(MsgV4Data).empty()) << "a forwarded item publishes nothing";
}

TEST_F(GenericUdpOutput, Property6ClosesTheOutputAndProperty12OpensItAgain)
{
    ASSERT_EQ(sendRouting(loopbackRouting()), 0u);
    ASSERT_EQ(setUdp(12), 0u);
    ASSERT_TRUE(device->networkOutputOpen());
    EXPECT_FALSE(device->ports()[0].name.empty()) << "property 12 leaves the serial port alone";
    feed506(item(20, 1));
    ASSERT_EQ(waitForDatagram(0), item(20, 1));

    ASSERT_EQ(setUdp(6), 0u);
    EXPECT_FALSE(device->networkOutputOpen());
    EXPECT_NE(device->ports()[0].connection, nullptr) << "property 6 with UDP leaves the serial port open";
    feed506(item(20, 2));   // nowhere to go

    // The next item after reopening is the next datagram the peer sees.
    ASSERT_EQ(setUdp(12), 0u);
    feed506(item(20, 3));
    const auto received = inbox.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].data, item(20, 3));
}

TEST_F(GenericUdpOutput, FailuresAreReportedAndBadRoutingIsIgnored)
{
    // Untouched settings keep their defaults; nothing is ever opened with them here.
    const NetworkOutputSettings defaults = device->networkOutputSettings();
    EXPECT_EQ(defaults.address, 0x5001A8C0u);   // 192.168.1.80
    EXPECT_EQ(defaults.mask, 0x00FFFFFFu);
    EXPECT_EQ(defaults.port, 52905u);
    EXPECT_EQ(defaults.secondPort, 52904u);
    EXPECT_EQ(defaults.flag, 1u);

    // A routing block that does not announce its size changes nothing.
    RemV4OutputRequest wrongSize = loopbackRouting();
    wrongSize.size = 72;
    ASSERT_EQ(sendRouting(wrongSize), 0u);
    EXPECT_EQ(device->networkOutputSettings().address, defaults.address);
    EXPECT_EQ(device->networkOutputSettings().port, defaults.port);

    // A local port already taken: the open fails, and says so.
    ASSERT_EQ(sendRouting(loopbackRouting(kPeerPort)), 0u);
    for (uint32_t id : {8u, 12u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(setUdp(id), 0x40000009u);
        EXPECT_FALSE(device->networkOutputOpen());
    }
    feed506(item(10, 4));   // no output: dropped

    // The next open on a free port works, and what it sends is the first datagram the peer gets.
    ASSERT_EQ(sendRouting(loopbackRouting()), 0u);
    ASSERT_EQ(setUdp(12), 0u);
    feed506(std::vector<uint8_t>{});   // empty item: nothing to send
    feed506(item(10, 5));
    const auto received = inbox.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, item(10, 5));
}

TEST_F(GenericUdpOutput, ItemsRacingCloseAndReopenAreSentWholeOrNotAtAll)
{
    ASSERT_EQ(sendRouting(loopbackRouting()), 0u);
    ASSERT_EQ(setUdp(12), 0u);
    std::atomic<bool> toggled { false };
    std::thread console([&] {
        for (int i = 0; i < 40; ++i) {
            setUdp(6);
            setUdp(12);
        }
        toggled = true;
    });
    const auto racing = item(64, 9);
    while (!toggled.load())
        feed506(racing);
    console.join();

    ASSERT_EQ(setUdp(12), 0u);
    // The peer may have dropped datagrams of the burst while its buffer was
    // full: the marker is sent again until it arrives.
    const auto marker = item(33, 99);
    const auto markerArrived = [&](const std::vector<remv4test::Received>& all) {
        return !all.empty() && all.back().data == marker;
    };
    EXPECT_TRUE(testsupport::eventually([&] {
        feed506(marker);
        return inbox.waitUntil(markerArrived, std::chrono::milliseconds(100));
    }));
    for (const remv4test::Received& datagram : inbox.waitFor(0))
        if (datagram.data != marker)
            EXPECT_EQ(datagram.data, racing);
}

TEST(GenericNetworkOutputLifetime, DestructionReleasesTheLocalPort)
{
    const std::string loopbackText = std::to_string(kLoopback);
    NetworkOutputSettings settings;
    settings.address = kLoopback;
    settings.port = kOutputLocalPort;
    settings.secondPort = kPeerPort;
    {
        GenericNetworkOutput output;
        output.configure(settings);
        ASSERT_EQ(output.open(), 0u);
        RuzI4Viz::NetworkComm rival(nullptr, kLoopback, 0);
        EXPECT_NE(rival.open(loopbackText, kOutputLocalPort), 0u) << "the output holds its port";
    }
    RuzI4Viz::NetworkComm successor(nullptr, kLoopback, 0);
    EXPECT_EQ(successor.open(loopbackText, kOutputLocalPort), 0u);
}

} // namespace
