// The hubs publish each decoded reply on behalf of the device standing for
// the instrument's node: cases of decoded type, instrument node and what
// reaches which node of the bus.

#include "GenericBench.h"
#include "Echowright/DecodedItems.h"
#include "NmeaTestLines.h"

#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Tidewell.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyDevice.h"
#include "console/devices/remote/DummyFactory.h"
#include "console/GenericRequestBlock.h"

#include "logger/Logger.h"
#include "support/ScopedEnv.h"

#include <boost/log/core.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

using namespace console;
using generictest::SeenBlock;

namespace {

constexpr int kHub = -1;       // sent as the hub itself
constexpr int kNothing = -2;   // nothing sent

class HubBench : public generictest::GenericBench {
protected:
    void installFactories(DeviceFactories& factories) override
    {
        GenericBench::installFactories(factories);
        installHubDevices(factories);
        installDummyDevice(factories);
    }
    void SetUp() override
    {
        GenericBench::SetUp();
        for (uint16_t node : {3, 5, 40, 41, 42, 232})
            tapNode(node);
    }

    // An item of `size` bytes with the instrument node at byte 7.
    static std::vector<uint8_t> itemFrom(uint8_t node, size_t size = 24)
    {
        std::vector<uint8_t> bytes(size, 0x11);
        bytes[7] = node;
        return bytes;
    }
    std::vector<SeenBlock> replies() const
    {
        std::vector<SeenBlock> out;
        for (const SeenBlock& b : log.all())
            if (b.type != MsgDeviceStatus)
                out.push_back(b);
        return out;
    }
    std::shared_ptr<DummyDevice> dummyAt(uint16_t node) const
    {
        return std::dynamic_pointer_cast<DummyDevice>(DeviceController::instance().nodeTable().at(node));
    }
};

struct RouteCase {
    uint32_t decoded;
    std::vector<uint8_t> item;
    int expectedNode;          // node the message is sent as, kHub or kNothing
    uint32_t messageType;
    uint8_t kind;
    int32_t dummyTypeCreated;  // at expectedNode, 0 for none
};

class WayholdRouting : public HubBench {
protected:
    void SetUp() override
    {
        HubBench::SetUp();
        hub = addDevice<Wayhold>(Wayhold::kDeviceType, 0, 90, 90, "COM7");
        ASSERT_TRUE(hub);
        log.clear();
    }
    std::shared_ptr<Wayhold> hub;
};

TEST_F(WayholdRouting, RepliesGoOutAsTheInstrumentsDevice)
{
    std::vector<uint8_t> firmware = itemFrom(0, 24);
    firmware[17] = 3;
    std::vector<uint8_t> sensor = itemFrom(0, 24);
    sensor[0] = 42;
    const RouteCase cases[] = {
        {10, itemFrom(41), 41, MsgDecodedReply, 0x66, 7},   // dummy of the bathymetric range
        {3, itemFrom(90), kHub, MsgV4Reply, 3, 0},          // the hub's own node
        {3, itemFrom(5), kNothing, 0, 0, 0},                // a sonar head without a device
        {3, itemFrom(100), kHub, MsgV4Reply, 3, 0},         // outside every range
        {4, itemFrom(100), kHub, MsgV4Reply, 4, 0},
        {7, itemFrom(100), kHub, 13, 0x64, 0},
        {14, itemFrom(100), kHub, 20, 0x68, 0},
        {16, itemFrom(100), kHub, 22, 0x10, 0},
        {26, itemFrom(100), kHub, 31, 8, 0},
        {12, firmware, 3, MsgFirmwareStatus, 0x67, 3},       // node from byte 17
        {13, sensor, kNothing, 0, 0, 0},                     // byte 0 names 42: looked up, not created
        {22, itemFrom(42, 100), kNothing, 0, 0, 0},          // too short to carry its node
        {23, itemFrom(1), kNothing, 0, 0, 0},                // node 40 has no device
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.decoded);
        log.clear();
        hub->onMessage(0, c.decoded, static_cast<int32_t>(c.item.size()), c.item.data());
        const auto seen = replies();
        if (c.expectedNode == kNothing) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, static_cast<int32_t>(c.messageType));
        EXPECT_EQ(seen[0].node, c.expectedNode == kHub ? deviceNode : c.expectedNode);
        EXPECT_EQ(seen[0].dataKind, c.kind);
        EXPECT_EQ(seen[0].header.deviceClass, 1);
        EXPECT_EQ(seen[0].data, c.item);
        if (c.dummyTypeCreated) {
            const auto dummy = dummyAt(static_cast<uint16_t>(c.expectedNode));
            ASSERT_TRUE(dummy);
            EXPECT_EQ(dummy->getDeviceType(), c.dummyTypeCreated);
            EXPECT_EQ(dummy->owner().get(), hub.get());
        }
    }
}

TEST_F(WayholdRouting, ALookedUpInstrumentSendsOnceItsDeviceExists)
{
    std::vector<uint8_t> sensor = itemFrom(0, 24);
    sensor[0] = 42;
    hub->onMessage(0, 13, static_cast<int32_t>(sensor.size()), sensor.data());
    EXPECT_TRUE(replies().empty());

    hub->onMessage(0, 10, 24, itemFrom(42).data());   // creates the dummy at 42
    log.clear();
    hub->onMessage(0, 13, static_cast<int32_t>(sensor.size()), sensor.data());
    const auto seen = replies();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].node, 42);
    EXPECT_EQ(seen[0].type, static_cast<int32_t>(MsgV4Reply));
    EXPECT_EQ(uint16_t(seen[0].header.nodeId), 42);
}

TEST_F(WayholdRouting, AnInstrumentsPropertiesGoToTheHubUnlessItsDummyIsAUnit)
{
    ASSERT_EQ(hub->ports().size(), 1u);
    ASSERT_EQ(hub->ports()[0].name, "COM7");
    hub->onMessage(0, 10, 24, itemFrom(3).data());
    const auto head = dummyAt(3);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->owner().get(), hub.get());

    uint8_t enabled = 7;
    EXPECT_EQ(head->getProperty(5, 1, &enabled), 0u);
    EXPECT_EQ(enabled, 1) << "the hub's enabled flag";

    // Property 1 closes port 0 of the owner and clears its name; a unit's dummy keeps it to itself.
    const uint32_t any = 0;
    DummyDevice unit(1, 1, 36, hub);
    EXPECT_EQ(unit.setProperty(1, sizeof(any), &any), 0u);
    EXPECT_EQ(hub->ports()[0].name, "COM7");
    EXPECT_EQ(head->setProperty(1, sizeof(any), &any), 0u);
    EXPECT_TRUE(hub->ports()[0].name.empty());

    // Without an owner nothing is forwarded.
    DummyDevice orphan(1, 1, 3, std::weak_ptr<IDevice>());
    enabled = 7;
    EXPECT_EQ(orphan.getProperty(5, 1, &enabled), 0u);
    EXPECT_EQ(enabled, 7);
}

class TidewellRouting : public HubBench {
protected:
    void SetUp() override
    {
        HubBench::SetUp();
        hub = addDevice<Tidewell>(Tidewell::kDeviceType, 0, 252, 252, "");
        ASSERT_TRUE(hub);
        log.clear();
    }
    std::shared_ptr<Tidewell> hub;
};

TEST_F(TidewellRouting, HeadingsGoOutAsTheNavigationUnit)
{
    const auto heading = itemFrom(9, 120);
    hub->onMessage(0, 2, static_cast<int32_t>(heading.size()), heading.data());
    const auto seen = replies();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].node, 232);
    EXPECT_EQ(seen[0].type, static_cast<int32_t>(MsgV4Data));
    EXPECT_EQ(seen[0].dataLength, 112);
    EXPECT_EQ(seen[0].header.deviceClass, 99);
    EXPECT_EQ(uint16_t(seen[0].header.deviceId), 1);
    EXPECT_EQ(uint16_t(seen[0].header.nodeId), 232);
    const auto unit = dummyAt(232);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getDeviceType(), 37);
    EXPECT_TRUE(unit->isAlive());

    log.clear();
    hub->onMessage(0, 2, 111, heading.data());   // short: dropped
    EXPECT_TRUE(replies().empty());
}

TEST_F(TidewellRouting, OwnRowsAndTheGenericHandling)
{
    const RouteCase cases[] = {
        {3, itemFrom(100), kHub, MsgV4Reply, 3, 0},
        {26, itemFrom(100), kHub, 31, 8, 0},
        {4, itemFrom(100), kNothing, 0, 0, 0},   // no generic row for 4
        {7, itemFrom(100), kNothing, 0, 0, 0},
        {501, itemFrom(100), kNothing, 0, 0, 0},   // only after a reply of a bathymetric sensor
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.decoded);
        log.clear();
        hub->onMessage(0, c.decoded, static_cast<int32_t>(c.item.size()), c.item.data());
        const auto seen = replies();
        if (c.expectedNode == kNothing) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, static_cast<int32_t>(c.messageType));
        EXPECT_EQ(seen[0].node, c.expectedNode == kHub ? deviceNode : c.expectedNode);
        EXPECT_EQ(seen[0].dataKind, c.kind);
    }
    // After a reply from node 40, a sensor's port data go out as that sensor.
    hub->onMessage(0, 10, 24, itemFrom(40).data());
    ASSERT_TRUE(dummyAt(40));
    log.clear();
    hub->onMessage(0, 501, 24, itemFrom(100).data());
    const auto seen = replies();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, static_cast<int32_t>(MsgV4Data));   // the generic row
    EXPECT_EQ(seen[1].type, static_cast<int32_t>(MsgV4Reply));
    EXPECT_EQ(seen[1].node, 40);
}

} // namespace

namespace {

class WayholdPorts : public HubBench {
protected:
    void SetUp() override
    {
        HubBench::SetUp();
        // "Hub E" is wired to the test's line; "Hub HS" is not listed.
        DeviceController::instance().handleLumoraStatus(0, {generictest::listedPort("Hub E", generictest::kLinePortNumber)});
    }
};

TEST_F(WayholdPorts, PropertyZeroOpensHubEAtItsSpeedAndReportsTheMainPortFailure)
{
    auto hub = addDevice<Wayhold>(Wayhold::kDeviceType, 0, 90, 90, "");
    ASSERT_TRUE(hub);
    EXPECT_TRUE(hub->hubExtensionOpen());
    EXPECT_FALSE(hub->mainOpen());
    const auto ports = hub->ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, "Hub E");
    EXPECT_EQ(ports[0].baud, 57600u);
    EXPECT_EQ(ports[0].portNumber, generictest::kLinePortNumber);

    PortConfig config;
    config.portName = "";
    config.deviceId = 90;
    EXPECT_EQ(hub->setProperty(0, sizeof(config), &config), 0x40000008u) << "Hub HS is not in the list";

    // Data on the "Hub E" port are decoded with its string kind.
    line.writeToSlave(echowrighttest::bytesOf(echowrighttest::sentence("YXMTW,11.5,C") +
                                              echowrighttest::sentence("HEHDT,33.0,T")));
    ASSERT_TRUE(testsupport::eventually([&] { return log.ofType(MsgV4Data).size() >= 2; }));
    const SeenBlock temperature = log.ofType(MsgV4Data).at(0);
    ASSERT_EQ(temperature.data.size(), 192u);
    EXPECT_EQ(temperature.data[4], 5) << "string kind of the Hub E port";
    const SeenBlock heading = log.ofType(MsgV4Data).at(1);
    ASSERT_EQ(heading.data.size(), 112u);
    EXPECT_EQ(uint16_t(heading.header.nodeId), 228);

    // Property 10 closes the Hub E port.
    EXPECT_EQ(hub->setProperty(10, sizeof(config), &config), 0u);
    EXPECT_FALSE(hub->hubExtensionOpen());
    EXPECT_EQ(hub->ports()[0].connection, nullptr);
}

// The positioning node's scan block: the port name in 24 bytes, then the baud rate.
struct ScanBlock {
    char portName[24] = {};
    int32_t baudRate = 0;
};

uint32_t scanFor(GenericDevice& hub, const char* port, int32_t baud)
{
    ScanBlock block;
    std::strncpy(block.portName, port, sizeof(block.portName) - 1);
    block.baudRate = baud;
    echowright::PointerConfig record{};
    record.header.size = sizeof(block);
    record.header.kind = echowright::ConfigPortName;
    record.header.node = 90;
    record.pointer = &block;
    return hub.setProperty(3, sizeof(record), &record);
}

// Switched off for the calibration, hub E is opened again by the scan for the
// AHRS at the scan's speed, and the AHRS behind the hub (node 76) is asked
// there for its block; a hub whose port list has no "Hub E" refuses the scan.
TEST_F(WayholdPorts, AScanForTheAhrsOpensHubEAtItsSpeedAndAsksTheSensorThere)
{
    auto hub = addDevice<Wayhold>(Wayhold::kDeviceType, 2, 90, 90, "");
    ASSERT_TRUE(hub);
    PortConfig config;
    config.deviceId = 90;
    ASSERT_EQ(hub->setProperty(10, sizeof(config), &config), 0u);
    ASSERT_FALSE(hub->hubExtensionOpen());

    // The open "Hub E" entry's speed.
    const auto hubEBaud = [&]() -> std::optional<uint32_t> {
        for (const GenericPort& port : hub->ports())
            if (port.name == "Hub E" && port.connection)
                return port.baud;
        return std::nullopt;
    };
    EXPECT_EQ(scanFor(*hub, "Hub E", 115200), 0u);
    EXPECT_TRUE(hub->hubExtensionOpen());
    EXPECT_EQ(hubEBaud(), std::optional<uint32_t>(115200u));
    // '@', four hex digits of the length, then the packet: message type at 5, node at 7.
    const std::vector<uint8_t> written = line.readFromSlave(5 + 8, std::chrono::seconds(5));
    ASSERT_GE(written.size(), 13u);
    EXPECT_EQ(written[0], '@');
    EXPECT_EQ(written[5 + 5], 19) << "a query of the sensor's block";
    EXPECT_EQ(written[5 + 7], 76) << "to the AHRS behind the hub";

    DeviceController::instance().handleLumoraStatus(0, {});
    EXPECT_EQ(scanFor(*hub, "Hub E", 57600), 0x40000005u);
    EXPECT_EQ(hubEBaud(), std::optional<uint32_t>(115200u)) << "the port is left as it was";
}


// The hub's V4 frame of a command for node 90: '@', the packet length in four
// hex digits, the packet's head, the payload.
std::vector<uint8_t> hubFrame(uint8_t code, const std::vector<uint8_t>& payload)
{
    const size_t length = 8 + payload.size();
    char digits[6];
    std::snprintf(digits, sizeof(digits), "@%04X", static_cast<unsigned>(length));
    const uint8_t head[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0xFF, 90,
                            static_cast<uint8_t>(length - 5), code, 0x80, 90};
    std::vector<uint8_t> frame(5 + length);
    std::copy(digits, digits + 5, frame.begin());
    std::copy(std::begin(head), std::end(head), frame.begin() + 5);
    std::copy(payload.begin(), payload.end(), frame.begin() + 5 + sizeof head);
    return frame;
}

uint32_t command(GenericDevice& hub, uint8_t code, uint16_t length, const std::vector<uint8_t>& payload)
{
    GenericRequestBlock block;
    block.length = length;
    block.code = code;
    block.nodeLow = 90;
    block.data = payload.data();
    return hub.setProperty(3, sizeof(block), &block);
}

// The warnings of the system channel, written to a file for the test's length.
class WarningFile {
public:
    WarningFile() : m_sink(logger::addFileSink(m_dir.path() + "/warnings.log", "SYSLF", logger::severity_level::warning)) {}
    ~WarningFile()
    {
        boost::log::core::get()->remove_sink(m_sink);
        m_sink->stop();
        m_sink->flush();
    }
    std::string text() const
    {
        std::ifstream file(m_dir.path() + "/warnings.log");
        std::stringstream all;
        all << file.rdbuf();
        return all.str();
    }

private:
    testsupport::TempDir m_dir;
    boost::shared_ptr<logger::AsyncTextSink> m_sink;
};

// Over the real hub's line, the data-output routing (9), a fix (44) and a
// heading record (45) for the hub's outputs go out as the hub's V4 packets
// with their records whole; the routing's first output also sets where the
// device's own network output sends. A block announcing more than its
// record holds is refused with a warning, and nothing of it is written.
TEST_F(WayholdPorts, TheOutputsCommandsGoToTheHubWholeAndAMalformedOneIsRefused)
{
    auto hub = addDevice<Wayhold>(Wayhold::kDeviceType, 2, 90, 90, "");
    ASSERT_TRUE(hub);
    ASSERT_TRUE(hub->hubExtensionOpen());

    std::vector<uint8_t> routing(296), fix(199), heading(112);
    for (size_t i = 0; i < routing.size(); ++i)
        routing[i] = static_cast<uint8_t>(i * 13 + 5);
    for (size_t i = 0; i < fix.size(); ++i)
        fix[i] = static_cast<uint8_t>(i ^ 0x5A);
    for (size_t i = 0; i < heading.size(); ++i)
        heading[i] = static_cast<uint8_t>(0xC0 + i);
    routing[0] = 90;   // the node whose data are routed, padded to a word
    routing[1] = routing[2] = routing[3] = 0;
    const auto putWord = [&](size_t at, uint32_t value) { std::memcpy(routing.data() + at, &value, sizeof(value)); };
    putWord(4 + 52, 0x0100007Fu);   // the first output's host, 127.0.0.1
    putWord(4 + 56, 0x00FFFFFFu);
    putWord(4 + 60, 52911);
    putWord(4 + 64, 10110);
    putWord(4 + 68, 1);

    const struct {
        const char* name;
        uint8_t code;
        const std::vector<uint8_t>& payload;
    } cases[] = {{"routing", 9, routing}, {"fix to the outputs", 44, fix}, {"heading to the outputs", 45, heading}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(command(*hub, c.code, static_cast<uint16_t>(c.payload.size()), c.payload), 0u);
        const std::vector<uint8_t> expected = hubFrame(c.code, c.payload);
        EXPECT_EQ(line.readFromSlave(expected.size(), std::chrono::seconds(5)), expected);
    }
    const NetworkOutputSettings kept = hub->networkOutputSettings();
    EXPECT_EQ(kept.address, 0x0100007Fu);
    EXPECT_EQ(kept.port, 52911u);
    EXPECT_EQ(kept.secondPort, 10110u);

    WarningFile warnings;
    const std::vector<uint8_t> longer(250, 0x77);
    command(*hub, 44, 250, longer);
    command(*hub, 45, 199, longer);
    command(*hub, 9, 300, longer);
    ASSERT_TRUE(testsupport::eventually([&] {
        const std::string text = warnings.text();
        return text.find("request 44 of 250 bytes for node 90 refused") != std::string::npos &&
               text.find("request 45 of 199 bytes for node 90 refused") != std::string::npos &&
               text.find("request 9 of 300 bytes for node 90 refused") != std::string::npos;
    })) << warnings.text();
    // The next bytes on the line are the next good command's: nothing of the refused ones went out.
    EXPECT_EQ(command(*hub, 45, 112, heading), 0u);
    const std::vector<uint8_t> next = hubFrame(45, heading);
    EXPECT_EQ(line.readFromSlave(next.size(), std::chrono::seconds(5)), next);
    EXPECT_EQ(hub->networkOutputSettings().address, 0x0100007Fu) << "a refused routing is not taken either";
}

} // namespace
