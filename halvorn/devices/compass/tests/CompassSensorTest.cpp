// The attitude sensor behind a compass model: each command of the model
// travels through its node and the real back end's processing and arrives
// on the sensor's line as a V4 packet whose message type is the command
// code, with the command's argument; the sensor's version, configuration and
// alive replies under node 228 reach the model; and a change of vertical
// mounting on an imaging sonar resets the orientation, stored once it held.
#include "CompassPathFixture.h"

#include "framework/base/DeviceStatus.h"

#include "application/cmdline/RunModes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

using namespace compasstest;

namespace {

struct CommandCase {
    const char* name;
    std::function<void(DeviceCompass&)> issue;
    std::uint8_t code;
    std::vector<std::uint8_t> argument;
};

// '@', the packet's length in 4 hex digits, then the packet: length (16
// bits), 0xFF, node, length - 5, message type, 0x80, node, argument.
std::vector<std::uint8_t> expectedFrame(std::uint8_t node, std::uint8_t code, const std::vector<std::uint8_t>& argument)
{
    const std::size_t length = 8 + argument.size();
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(length));
    std::vector<std::uint8_t> frame = {'@', std::uint8_t(hex[0]), std::uint8_t(hex[1]), std::uint8_t(hex[2]),
                                       std::uint8_t(hex[3])};
    const std::vector<std::uint8_t> packet = {std::uint8_t(length), std::uint8_t(length >> 8), 0xFF, node,
                                              std::uint8_t(length - 5), code, 0x80, node};
    frame.insert(frame.end(), packet.begin(), packet.end());
    frame.insert(frame.end(), argument.begin(), argument.end());
    return frame;
}

TEST_F(CompassPath, EverySensorCommandReachesTheSensorsLineWithItsArgument)
{
    addNode(backEndNode, node);
    onConsole([] {});
    const CommandCase cases[] = {
        {"reset orientation, stored", [](DeviceCompass& c) { c.onAHRSResetOrientation(true); }, 32, {1}},
        {"vertical, clockwise", [](DeviceCompass& c) { c.onAHRSResetOrientation(false, true); }, 57, {0}},
        {"vertical, anticlockwise", [](DeviceCompass& c) { c.onAHRSResetOrientation(false, true, false); }, 59, {0}},
        {"reset heading", [](DeviceCompass& c) { c.onAHRSResetHeading(true); }, 41, {1}},
        {"mounting mode", [](DeviceCompass& c) { c.onMountingModeChanged(0x01020304); }, 42, {4, 3, 2, 1}},
        {"stop calibration", [](DeviceCompass& c) { c.onAHRSStopCalibration(); }, 27, {}},
        {"abort calibration", [](DeviceCompass& c) { c.onAHRSAbortCalibration(); }, 28, {}},
        {"go to configuration", [](DeviceCompass& c) { c.onAHRSGotoConfig(); }, 29, {}},
        {"write results", [](DeviceCompass& c) { c.onAHRSWriteResults(); }, 31, {}},
        {"undo orientation reset", [](DeviceCompass& c) { c.onAHRSUndoResetOrientation(); }, 33, {}},
        {"no rotation", [](DeviceCompass& c) { c.onAHRSSetNoRotation(); }, 40, {}},
        {"reset magnetic field results", [](DeviceCompass& c) { c.onResetMFMResults(); }, 51, {}},
        {"product info", [](DeviceCompass& c) { c.onQueryAHRSProductInfo(); }, 19, {}},
        {"attitude from raw", [](DeviceCompass& c) { c.onSetAHRSCalculateFromRaw(true); }, 53, {1}},
        {"integrated sensor", [](DeviceCompass& c) { c.onSetIsZephalLumoraAHRS(true); }, 55, {1}},
    };
    const auto ownNode = static_cast<std::uint8_t>(backEndNode & 0xFF);
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.issue(*compass);
        const std::vector<std::uint8_t> expected = expectedFrame(ownNode, c.code, c.argument);
        EXPECT_EQ(line.readFromSlave(expected.size(), std::chrono::seconds(10)), expected);
    }
}

TEST_F(CompassPath, TheNodeCodesEachCommandWithTheByteCountOfItsFormat)
{
    // What the back end is handed: the 8-byte command record and its block.
    struct Sent {
        std::uint16_t count;
        std::uint8_t code;
        std::uint8_t node;
        std::vector<std::uint8_t> block;
    };
    // The node sends on the thread it lives on; the record is copied there,
    // during the call, as the back end would read it.
    std::mutex mutex;
    std::vector<Sent> sent;
    QObject guard;
    QObject::connect(
        node.get(), &ClientNode::setProperty, &guard,
        [&](rdx::UInt16, rdx::UInt32 property, rdx::UInt32 size, const void* data) {
            if (property != genericprop::Request || size != sizeof(console::GenericRequestBlock))
                return;
            console::GenericRequestBlock record;
            std::memcpy(&record, data, sizeof record);
            if (record.code == DeviceCompassNode::kConfigureCommand)
                return;   // the configuration the connection sends
            const auto* bytes = static_cast<const std::uint8_t*>(record.data);
            std::lock_guard<std::mutex> lock(mutex);
            sent.push_back({record.length, record.code, record.nodeLow,
                            bytes ? std::vector<std::uint8_t>(bytes, bytes + record.length)
                                  : std::vector<std::uint8_t>()});
        },
        Qt::DirectConnection);
    addNode(backEndNode, node);
    compass->setPortNumberLookup([](const std::string& name) { return name == "/dev/ttyS7" ? 7u : 0u; });
    onConsole([] {});

    compass->onAHRSStopCalibration();
    compass->onResetMFMResults();
    compass->onQueryAHRSProductInfo();
    compass->onScanForAHRSDevice("/dev/ttyS7", 115200);
    compass->onScanForAHRSDevice("not a port", 9600);
    ASSERT_TRUE(arrives([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return sent.size() >= 5;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(sent.size(), 5u);
    // Commands without an argument carry 8, except these two, which carry 0.
    EXPECT_EQ(sent[0].count, 8u);
    EXPECT_TRUE(sent[0].block.empty());
    EXPECT_EQ(sent[1].count, 0u);
    EXPECT_EQ(sent[1].code, 51u);
    EXPECT_EQ(sent[2].count, 0u);
    EXPECT_EQ(sent[2].code, 19u);
    // The scan names the port "COM<number>" in 24 bytes, then the baud rate.
    ASSERT_EQ(sent[3].count, 28u);
    EXPECT_EQ(sent[3].code, 25u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent[3].block.data()), "COM7");
    std::int32_t baud = 0;
    std::memcpy(&baud, sent[3].block.data() + 24, 4);
    EXPECT_EQ(baud, 115200);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent[4].block.data()), "COM0") << "an unknown port is number 0";
    for (const Sent& s : sent)
        EXPECT_EQ(s.node, backEndNode & 0xFF);
}

// The sensor's replies come under node 228, to the node of that id.
class SensorReplies : public ::testing::Test {
protected:
    void SetUp() override { node->attach(); }

    // A message of `type` from `from` carrying `record` as data of `kind`.
    void deliver(rdx::UInt32 from, rdx::UInt32 type, std::uint8_t kind, const std::vector<std::uint8_t>& record)
    {
        SensorDataMessage message;
        message.header.length = sizeof message;
        message.header.nodeId = static_cast<std::uint16_t>(from);
        message.recordLength = static_cast<std::uint16_t>(record.size());
        message.kind = kind;
        message.record = record.data();
        node->onMessage(from, type, sizeof message, reinterpret_cast<const char*>(&message));
        QCoreApplication::processEvents();
    }

    static std::vector<std::uint8_t> versionReply(std::uint8_t sender)
    {
        std::vector<std::uint8_t> reply(19, 0);
        reply[5] = 1;
        reply[8] = 7;                         // program version
        reply[12] = 0x34;                     // program size 0x1234
        reply[13] = 0x12;
        reply[16] = 0xCD;                     // checksum 0xABCD
        reply[17] = 0xAB;
        reply[18] = sender;
        return reply;
    }

    std::shared_ptr<DeviceCompass> compass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
    std::shared_ptr<DeviceCompassNode> node = std::make_shared<DeviceCompassNode>(compass, 228);
};

TEST_F(SensorReplies, TheSensorsVersionReplyIsKeptOnlyFromNodeSeventySeven)
{
    QSignalSpy versions(compass.get(), &DeviceCompass::processVersionInfo);
    QSignalSpy diagnostics(compass.get(), &DeviceCompass::displayDiagnosticsString);
    deliver(228, console::MsgV4Reply, 3, versionReply(12));
    ASSERT_EQ(versions.count(), 1);
    EXPECT_FALSE(compass->versionReceived()) << "another node's version is not the sensor's";
    EXPECT_EQ(diagnostics.takeLast().at(0).toString(), QStringLiteral("<< Version Reply, Node = 12"));

    deliver(228, console::MsgV4Reply, 3, versionReply(77));
    ASSERT_TRUE(compass->versionReceived());
    EXPECT_EQ(compass->version().programVersion(), 7);
    EXPECT_EQ(compass->firmware().deviceType, DeviceCompass::kFirmwareType);
    const auto part = compass->firmware().components().find(DeviceCompass::kFirmwareProgram);
    ASSERT_NE(part, compass->firmware().components().end());
    EXPECT_EQ(part->second, FirmwareVersion(7, 0x1234, 0xABCD));
    EXPECT_TRUE(compass->getStatus().isReceiving());
}

TEST_F(SensorReplies, TheUserBlockAndTheAliveStatusReachTheModelAndShortOrStrayRepliesDoNot)
{
    QSignalSpy blocks(compass.get(), &DeviceCompass::processBBUserMsg);
    QSignalSpy diagnostics(compass.get(), &DeviceCompass::displayDiagnosticsString);
    EXPECT_EQ(compass->userConfig(), PipitSenUserCfg::defaults());
    std::vector<std::uint8_t> reply(NavPipitSenBBUserMsg::kSize);
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<std::uint8_t>(i * 3);
    reply[5] = NavPipitSenBBUserMsg::kId;

    // Shorter than the reply, from a node that is not the sensor's, or not a reply: nothing.
    deliver(228, console::MsgV4Reply, 3, std::vector<std::uint8_t>(reply.begin(), reply.end() - 1));
    deliver(229, console::MsgV4Reply, 3, reply);
    deliver(228, console::MsgV4Reply, 2, reply);
    EXPECT_EQ(blocks.count(), 0);
    EXPECT_FALSE(compass->userConfigReceived());

    deliver(228, console::MsgV4Reply, 3, reply);
    ASSERT_EQ(blocks.count(), 1);
    ASSERT_TRUE(compass->userConfigReceived());
    // The block is the reply after its 8-byte prefix.
    EXPECT_EQ(compass->userConfig().bytes[0], reply[8]);
    EXPECT_EQ(compass->userConfig().bytes[177], reply[185]);
    EXPECT_EQ(diagnostics.takeLast().at(0).toString(), QStringLiteral("<< Wrenlet Sensor UserBB Reply"));

    std::vector<std::uint8_t> status(28, 0);
    status[7] = 77;
    deliver(228, console::MsgDecodedReply, 0, status);
    EXPECT_TRUE(compass->getStatus().isAlive());
    EXPECT_EQ(diagnostics.takeLast().at(0).toString(), QStringLiteral(" << V4 Alive Status Message, Node = 77"));
}

TEST(PipitSenUserBlock, DefaultsAsTheSensorShipsThem)
{
    const PipitSenUserCfg block = PipitSenUserCfg::defaults();
    const auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, block.bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(word(0), 0x123400FFu);
    EXPECT_EQ(block.bytes[4], 0);
    EXPECT_EQ(block.bytes[5], 0);
    const std::pair<std::size_t, std::uint32_t> words[] = {{6, 15},          {10, 0x00050000}, {14, 0x00020004},
                                                           {18, 0x00030002}, {22, 0x00070003}, {26, 0},
                                                           {30, 0},          {34, 0x00030003}, {38, 0},
                                                           {42, 0}};
    for (const auto& [at, value] : words)
        EXPECT_EQ(word(at), value) << "offset " << at;
    for (std::size_t i = 46; i < PipitSenUserCfg::kSize; ++i)
        ASSERT_EQ(block.bytes[i], 0) << "offset " << i;
}

// A sensor on an imaging sonar's port in the diver program: turned vertical,
// its orientation is reset at once and stored when the mounting held.
class DiverProgram {
public:
    DiverProgram() : m_was(app::getDiverMode()) { app::runmodes_detail::setFlag(app::RunMode::diver, true); }
    ~DiverProgram() { app::runmodes_detail::setFlag(app::RunMode::diver, m_was); }

private:
    bool m_was;
};

TEST(CompassOnAnImagingSonar, ATurnToVerticalResetsTheOrientationAndStoresItOnceItHeld)
{
    DiverProgram diver;
    // Only the parent's type matters to the sensor: an imaging sonar's (11).
    auto sonar = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(11));
    DeviceAuxCompass compass(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId), sonar);
    compass.setPortIndex(1);
    struct Reset {
        bool storing, vertical, cw;
    };
    std::vector<Reset> resets;
    int undos = 0;
    std::vector<double> shown;
    QObject::connect(&compass, &DeviceCompass::resetAHRSOrientation,
                     [&](bool s, bool v, bool c) { resets.push_back({s, v, c}); });
    QObject::connect(&compass, &DeviceCompass::undoResetAHRSOrientation, [&] { ++undos; });
    QObject::connect(&compass, &DeviceCompass::processCompassRec,
                     [&](VQF::CompassDataRecord r) { shown.push_back(r.heading); });
    const auto record = [](std::uint32_t extra, double heading) {
        VQF::CompassDataRecord r;
        r.statusFlags = VQF::CompassDataRecord::HeadingValid | DeviceCompass::FromAhrs | extra;
        r.heading = heading;
        return r;
    };

    const VQF::CompassDataRecord first = record(0, 1.0);
    compass.processGenericData(&first);
    ASSERT_EQ(shown.size(), 1u) << "a level sensor's first record is shown";

    // Turned anticlockwise: reset at once, the record held back.
    const VQF::CompassDataRecord turned = record(DeviceCompass::kVerticalAnticlockwise, 2.0);
    compass.processGenericData(&turned);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_FALSE(resets[0].storing);
    EXPECT_TRUE(resets[0].vertical);
    EXPECT_FALSE(resets[0].cw);
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_TRUE(compass.mountChangeTimer().isActive());
    EXPECT_EQ(compass.mountChangeTimer().interval(), DeviceCompass::kMountConfirmMs);

    // The same mounting again is shown; then the confirmation stores it.
    compass.processGenericData(&turned);
    EXPECT_EQ(shown.size(), 2u);
    emit compass.mountChangeTimer().timeout({});
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_TRUE(resets[1].storing);
    EXPECT_FALSE(resets[1].cw);
    EXPECT_FALSE(compass.mountChangeTimer().isActive());

    // Level again before a confirmation: the reset is undone and no store follows.
    const VQF::CompassDataRecord clockwise = record(DeviceCompass::kVerticalClockwise, 3.0);
    compass.processGenericData(&clockwise);
    ASSERT_EQ(resets.size(), 3u);
    EXPECT_TRUE(resets[2].cw);
    const VQF::CompassDataRecord level = record(0, 4.0);
    compass.processGenericData(&level);
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(compass.mountChangeTimer().isActive());
    EXPECT_EQ(resets.size(), 3u);
}

} // namespace
