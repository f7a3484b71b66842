// The generic device's UDP output against a display on another host (a
// peer in a namespace of its own, over a veth pair): routing settings from
// property 3, opening with property 8 or 12 ("UDP"), decoded type 506
// forwarded as a RemV4 data message from the output's port to the same port
// of the display, closing with property 6, and the failures that must not
// pass for success.

#include "GenericBench.h"

#include "Echowright/DecodedItems.h"
#include "comm/NetworkComm.h"
#include "console/devices/remv4/RemV4OutputRequest.h"
#include "support/Eventually.h"
#include "support/NetnsPeer.h"

#include <arpa/inet.h>

#include <atomic>
#include <sstream>
#include <thread>

using namespace console;

namespace {

constexpr int32_t kGenericType = 25;
constexpr uint32_t kDeviceId = 3;
constexpr uint32_t kOutputPort = 52905;   // the output's own port, and the display's
const char* const kOurAddress = "198.18.5.1";
const char* const kDisplayAddress = "198.18.5.2";
const uint32_t kDisplay = inet_addr(kDisplayAddress);   // network byte order value
constexpr std::chrono::seconds kArrival { 20 };

std::vector<uint8_t> item(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The line the display reports for a datagram from our output port.
std::string arrival(const std::vector<uint8_t>& bytes)
{
    return std::string("recv ") + kOurAddress + " " + std::to_string(kOutputPort) + " "
        + std::to_string(bytes.size()) + " " + hex(bytes);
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
        display = std::make_unique<testsupport::NetnsPeer>(
            kOutputPort, std::vector<testsupport::VethLink> { { "gno0", std::string(kOurAddress) + "/24", "gnp0",
                                                                std::string(kDisplayAddress) + "/24" } },
            true);
    }
    void TearDown() override
    {
        display.reset();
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
    // The first entry's network words as a display at kDisplayAddress needs them;
    // the second port keeps its usual value.
    static RemV4OutputRequest displayRouting()
    {
        RemV4OutputRequest routing;
        RemV4SlotConfig& first = routing.slots[0];
        first.udpAddress = kDisplay;
        first.mask = 0x00FFFFFFu;
        first.secondUdpPort = kOutputPort;
        first.udpDestinationPort = 52904;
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
    std::string nextArrival(std::chrono::milliseconds timeout = kArrival) { return display->nextReceived(timeout); }

    std::unique_ptr<testsupport::NetnsPeer> display;
};

TEST_F(GenericUdpOutput, RoutingThenProperty8ForwardsDecodedItemsAsRemV4DataPackets)
{
    ASSERT_EQ(sendRouting(displayRouting()), 0u);
    const NetworkOutputSettings settings = device->networkOutputSettings();
    EXPECT_EQ(settings.address, kDisplay);
    EXPECT_EQ(settings.port, kOutputPort);
    EXPECT_EQ(settings.secondPort, 52904u);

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
    // datagram of exactly its bytes, up to the 1400-byte packet payload, sent
    // from the output's port to the same port of the display.
    EXPECT_EQ(nextArrival(), arrival(first));
    EXPECT_EQ(nextArrival(), arrival(second));
    EXPECT_TRUE(log.ofType(MsgV4Data).empty()) << "a forwarded item publishes nothing";
}

TEST_F(GenericUdpOutput, Property6ClosesTheOutputAndProperty12OpensItAgain)
{
    ASSERT_EQ(sendRouting(displayRouting()), 0u);
    ASSERT_EQ(setUdp(12), 0u);
    ASSERT_TRUE(device->networkOutputOpen());
    EXPECT_FALSE(device->ports()[0].name.empty()) << "property 12 leaves the serial port alone";
    feed506(item(20, 1));
    ASSERT_EQ(nextArrival(), arrival(item(20, 1)));

    ASSERT_EQ(setUdp(6), 0u);
    EXPECT_FALSE(device->networkOutputOpen());
    EXPECT_NE(device->ports()[0].connection, nullptr) << "property 6 with UDP leaves the serial port open";
    feed506(item(20, 2));   // nowhere to go

    // The next item after reopening is the next datagram the peer sees.
    ASSERT_EQ(setUdp(12), 0u);
    feed506(item(20, 3));
    EXPECT_EQ(nextArrival(), arrival(item(20, 3)));
}

TEST_F(GenericUdpOutput, DataOutputsOpenedAsUdpSendTheirLinesAndTheOutputClosesWithTheLast)
{
    ASSERT_EQ(sendRouting(displayRouting()), 0u);
    const auto feed = [&](uint32_t output, const std::vector<uint8_t>& bytes) {
        device->onMessage(0, output, static_cast<int32_t>(bytes.size()), bytes.data());
    };
    const auto set = [&](uint32_t id, const std::string& name, uint32_t portId) {
        const PortConfig record = portRecord(name, portId);
        return device->setProperty(id, sizeof(record), &record);
    };

    // Property 0 "UDP" only opens the network output for a data output (501-504).
    ASSERT_EQ(set(0, "UDP", 501), 0u);
    ASSERT_TRUE(device->networkOutputOpen());
    ASSERT_EQ(set(8, "UDP", 503), 0u) << "moved from a serial port";
    log.clear();
    feed(501, item(30, 1));
    feed(502, item(30, 2));   // on no port: nowhere to go
    feed(503, item(30, 3));
    EXPECT_EQ(nextArrival(), arrival(item(30, 1)));
    EXPECT_EQ(nextArrival(), arrival(item(30, 3)));
    EXPECT_EQ(log.ofType(MsgV4Data).size(), 3u) << "each line is also published";

    // Closing one leaves the other sending; moving the last to a serial port closes the output.
    ASSERT_EQ(set(6, "UDP", 501), 0u);
    EXPECT_TRUE(device->networkOutputOpen());
    feed(501, item(30, 4));
    feed(503, item(30, 5));
    EXPECT_EQ(nextArrival(), arrival(item(30, 5)));
    set(8, "COM99", 503);   // not a listed port: refused, but the output no longer goes to the network
    EXPECT_FALSE(device->networkOutputOpen());
    feed(503, item(30, 6));
    feed506(item(30, 7));
    // Opened again for the display alone: its next item is the first datagram since.
    ASSERT_EQ(setUdp(12), 0u);
    feed(503, item(30, 8));
    feed506(item(30, 9));
    EXPECT_EQ(nextArrival(), arrival(item(30, 9)));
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
    RemV4OutputRequest wrongSize = displayRouting();
    wrongSize.size = 72;
    ASSERT_EQ(sendRouting(wrongSize), 0u);
    EXPECT_EQ(device->networkOutputSettings().address, defaults.address);
    EXPECT_EQ(device->networkOutputSettings().port, defaults.port);

    // A local port already taken: the open fails, and says so.
    ASSERT_EQ(sendRouting(displayRouting()), 0u);
    {
        RuzI4Viz::NetworkComm rival(nullptr, kDisplay, 0);
        ASSERT_EQ(rival.open(std::to_string(kDisplay), kOutputPort), 0u);
        for (uint32_t id : {8u, 12u}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(setUdp(id), 0x40000009u);
            EXPECT_FALSE(device->networkOutputOpen());
        }
        feed506(item(10, 4));   // no output: dropped
    }

    // Once the port is free the next open works, and what it sends is the first datagram the display gets.
    ASSERT_EQ(setUdp(12), 0u);
    feed506(std::vector<uint8_t>{});   // empty item: nothing to send
    feed506(item(10, 5));
    EXPECT_EQ(nextArrival(), arrival(item(10, 5)));
}

TEST_F(GenericUdpOutput, ItemsRacingCloseAndReopenAreSentWholeOrNotAtAll)
{
    ASSERT_EQ(sendRouting(displayRouting()), 0u);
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
    // The display may have dropped datagrams of the burst while its buffer was
    // full: the marker is sent again until it arrives. Everything else that
    // arrives is a whole racing item.
    const std::string marker = arrival(item(33, 99)), racingArrival = arrival(racing);
    bool markerArrived = false;
    const auto deadline = std::chrono::steady_clock::now() + kArrival;
    while (!markerArrived && std::chrono::steady_clock::now() < deadline) {
        feed506(item(33, 99));
        for (std::string line = nextArrival(std::chrono::milliseconds(100)); !line.empty();
             line = nextArrival(std::chrono::milliseconds(100))) {
            if (line == marker) {
                markerArrived = true;
                continue;
            }
            ASSERT_EQ(line, racingArrival);
        }
    }
    EXPECT_TRUE(markerArrived);
}

TEST(GenericNetworkOutputLifetime, DestructionReleasesTheLocalPort)
{
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    const std::string loopbackText = std::to_string(loopback);
    NetworkOutputSettings settings;
    settings.address = loopback;
    {
        GenericNetworkOutput output;
        output.configure(settings);
        ASSERT_EQ(output.open(), 0u);
        RuzI4Viz::NetworkComm rival(nullptr, loopback, 0);
        EXPECT_NE(rival.open(loopbackText, kOutputPort), 0u) << "the output holds its port";
    }
    RuzI4Viz::NetworkComm successor(nullptr, loopback, 0);
    EXPECT_EQ(successor.open(loopbackText, kOutputPort), 0u);
}

} // namespace
