// Crafted back-end messages of each type reach the model's receivers as
// copies; short, unterminated or foreign ones are refused and counted.

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "console/DeviceStatusMessage.h"
#include "console/devices/lumora/LumoraMessages.h"
#include "console/recorders/TargetImageRecord.h"
#include "framework/generic/SensorDataMessage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace gui;

namespace {

// Raw message blocks are handed straight to a node's onMessage(), and the tests watch the signals
// that come out, or the model itself for lost pings. Each block is zeroed and then filled at fixed
// byte offsets, or built from the back end's own structs, so the tests pin down the layout the
// node reads. Messages that fail a check emit nothing, and refusedMessageCount() tells how many
// were counted as refused. Some dropped messages are not counted, so the expected count can be
// lower than the number of bad deliveries.
constexpr rdx::UInt16 kNode = 9;

// A model with device id 300 behind node 9. The node is not attached here, so a test that expects
// the model to react has to attach it first.
struct Bench {
    Bench() : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41))), node(model, kNode)
    {
        model->setDeviceID(300);
    }
    // The length passed on is the block's real size, so a short message is made simply by passing
    // a shorter block. The sender defaults to this sonar's node.
    void deliver(rdx::UInt32 type, const std::vector<char>& block, rdx::UInt32 from = kNode)
    {
        node.onMessage(from, type, static_cast<rdx::UInt32>(block.size()), block.data());
    }
    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
};

std::vector<char> block(std::size_t size) { return std::vector<char>(size, 0); }

// Writes the value in the machine's byte order at any offset, aligned or not. The bounds are not
// checked, so offset plus size must fit the block: a uint16_t at 23 + 6 fills bytes 29 and 30.
template <typename T>
void put(std::vector<char>& b, std::size_t offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

} // namespace

TEST(LumoraNodeMessages, StatusRecordIsCopiedFromOffset23)
{
    Bench bench;
    std::vector<VQF::LumoraStatusRecord> spy;
    QObject::connect(&bench.node, &DeviceLumoraNode::setLumoraStatus,
                     [&](VQF::LumoraStatusRecord r) { spy.push_back(r); });
    // The 232-byte record starting at 23 ends at 255, so the block has four bytes to spare.
    auto b = block(259);
    put<uint16_t>(b, 23 + 6, 1234);   // sonar id
    bench.deliver(0, b);
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].sonarId, 1234);
    // Another sonar's status passing by on another node is not this one's.
    bench.deliver(0, b, 255);
    EXPECT_EQ(spy.size(), 1u);
    // Holds only 100 bytes of the record after the header.
    bench.deliver(0, block(23 + 100));
    EXPECT_EQ(spy.size(), 1u);
    // Two deliveries emitted nothing, but only one is counted as refused.
    EXPECT_EQ(bench.node.refusedMessageCount(), 1);
}

// With node number 255 the sender cannot tell sonars apart, as all three messages come from 255.
// The sonar id inside the record decides instead, and only 77 gets through.
TEST(LumoraNodeMessages, UnboundNodeTakesOnlyItsOwnSonarsStatus)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(16));
    DeviceLumoraNode node(model, 255);
    // Set after the node was built, and it still decides the match.
    model->setDeviceID(77);
    std::vector<uint16_t> seen;
    QObject::connect(&node, &DeviceLumoraNode::setLumoraStatus,
                     [&](VQF::LumoraStatusRecord r) { seen.push_back(r.sonarId); });
    auto b = block(259);
    for (uint16_t id : {76, 77, 78}) {
        put<uint16_t>(b, 23 + 6, id);
        node.onMessage(255, 0, static_cast<rdx::UInt32>(b.size()), b.data());
    }
    EXPECT_EQ(seen, std::vector<uint16_t>({77}));
}

// A small frame is turned into a record by the back end's own conversion and must come back with
// the same dimensions, 3 beams by 4 ranges.
TEST(LumoraNodeMessages, PingImageBecomesAFrameAndObjectImagesAreRefused)
{
    Bench bench;
    std::vector<CTgtImg> spy;
    QObject::connect(&bench.node, &DeviceLumoraNode::setImage, [&](CTgtImg f) { spy.push_back(f); });
    CTgtImg frame;
    frame.setImageSize(4, 3);
    frame.m_lastBeam = 3;
    frame.m_lastRange = 4;
    frame.m_header.setBearingCount(3);
    // Gives the three bearings 0.5, 0 and -0.5.
    for (int b = 0; b < 3; ++b)
        frame.m_header.m_bearings[b] = 0.5 - 0.5 * b;
    frame.m_header.m_deviceId = 300;
    frame.m_header.m_sampleRate = 30000;
    VQF::GLogTargetImage record;
    console::pingRecordFromTargetImage(frame, record);
    bench.node.onMessage(kNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].m_beamCount, 3u);
    EXPECT_EQ(spy[0].m_rangeCount, 4u);

    bench.deliver(32, block(100));
    // Refused at a generous 4096 bytes, while the type 32 block above is only 100 bytes long.
    bench.deliver(1, block(4096));
    EXPECT_EQ(spy.size(), 1u);
    EXPECT_EQ(bench.node.refusedMessageCount(), 2);
}

// The message must carry both this sonar's device id and device type 12; changing either one alone
// is enough to silence it.
TEST(LumoraNodeMessages, DeviceStateOnlyForTheSonarWithThisDeviceId)
{
    Bench bench;
    QSignalSpy spy(&bench.node, &DeviceLumoraNode::setAlive);
    console::DeviceStatusMessage m;
    m.header.deviceId = 300;
    m.deviceType = 12;
    m.state = 1;
    // Captures the message by reference, so each call sends whatever the fields hold at that
    // moment.
    const auto deliver = [&] { bench.node.onMessage(kNode, 2, sizeof m, reinterpret_cast<const char*>(&m)); };
    deliver();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy[0][0].toBool());
    m.header.deviceId = 301;
    deliver();
    // The id is put back so that the device type is the only mismatch in the next delivery.
    m.header.deviceId = 300;
    m.deviceType = 11;
    deliver();
    EXPECT_EQ(spy.size(), 1);
    bench.deliver(2, block(30));
    // Three deliveries were dropped in all, the two mismatches and the short block, yet the count
    // is 1.
    EXPECT_EQ(bench.node.refusedMessageCount(), 1);
}

// Progress is passed on only if the message comes from this node, is long enough and has a
// terminator within its text field.
TEST(LumoraNodeMessages, FirmwareProgressFromThisNodeWithATerminatedText)
{
    Bench bench;
    std::vector<uint> spy;
    QObject::connect(&bench.node, &DeviceLumoraNode::firmwareUpdateStatus,
                     [&](std::string, uint percent, int) { spy.push_back(percent); });
    console::FirmwareStatusMessage m;
    std::strcpy(m.text, "Programming Started");
    m.progressPercent = 42;
    m.state = 0;
    bench.node.onMessage(kNode, 17, sizeof m, reinterpret_cast<const char*>(&m));
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0], 42u);
    bench.node.onMessage(kNode + 1, 17, sizeof m, reinterpret_cast<const char*>(&m));
    // Fills the whole field, so no terminator is left in it; the 40-byte delivery below carries
    // this text too.
    std::memset(m.text, 'x', sizeof m.text);
    bench.node.onMessage(kNode, 17, sizeof m, reinterpret_cast<const char*>(&m));
    bench.node.onMessage(kNode, 17, 40, reinterpret_cast<const char*>(&m));
    EXPECT_EQ(spy.size(), 1u);
    // Three deliveries were dropped and two are counted.
    EXPECT_EQ(bench.node.refusedMessageCount(), 2);
}

// Types 24 and 26 share a layout, with the text starting at byte 21. The first becomes a diver
// message and the second a change of property 28.
TEST(LumoraNodeMessages, DiverTextAndPaletteNeedTheirTerminator)
{
    Bench bench;
    std::vector<std::string> messages;
    QObject::connect(&bench.node, &DeviceLumoraNode::setDiverMessageReceived,
                     [&](std::string m) { messages.push_back(m); });
    QSignalSpy properties(&bench.node, &DeviceLumoraNode::propertyChanged);
    auto b = block(21);
    const char text[] = "diver up";
    // The size of the array includes the terminating zero, so nine bytes are appended and the
    // block is 30 long.
    b.insert(b.end(), text, text + sizeof text);
    bench.deliver(24, b);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "diver up");
    bench.deliver(26, b);
    ASSERT_EQ(properties.size(), 1);
    EXPECT_EQ(properties[0][0].toInt(), 28);
    EXPECT_EQ(properties[0][1].toString(), "diver up");

    auto unterminated = block(21);
    // Thirty characters with no zero after them; reading on for the terminator would leave the
    // block.
    unterminated.insert(unterminated.end(), 30, 'a');
    bench.deliver(24, unterminated);
    bench.deliver(26, unterminated);
    // The header alone, with no room even for the terminator of an empty text.
    bench.deliver(24, block(21));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(properties.size(), 1);
    EXPECT_EQ(bench.node.refusedMessageCount(), 3);
}

TEST(LumoraNodeMessages, DiverButtonTargetAndMeasurementPosition)
{
    Bench bench;
    std::vector<int> buttons;
    QObject::connect(&bench.node, &DeviceLumoraNode::setDiverButtonPressed,
                     [&](console::ELumoraDiverButton b) { buttons.push_back(int(b)); });
    QSignalSpy targets(&bench.node, &DeviceLumoraNode::setDiverTargetReceived);
    std::vector<console::LumoraMeasurementPos> positions;
    QObject::connect(&bench.node, &DeviceLumoraNode::setMeasurementToolCoordinate,
                     [&](console::LumoraMeasurementPos p) { positions.push_back(p); });
    auto b = block(48);
    // The button is a 32-bit value at 24, so the message must reach byte 28.
    put<uint32_t>(b, 24, 2);
    bench.deliver(23, b);
    // Reuses the block and overwrites the button; a target is three doubles at 24, 32 and 40.
    put<double>(b, 24, 1.5);
    put<double>(b, 32, -2.5);
    put<double>(b, 40, 3.5);
    bench.deliver(25, b);
    auto pos = block(72);
    pos[0] = char(::lumora::kMeasurementPosMagic);   // the bus header's magic and version
    pos[1] = char(::lumora::kMeasurementPosVersion);
    // The last double of the record, which arrives as the third value of the position's second
    // part.
    put<double>(pos, 64, 9.0);
    bench.deliver(36, pos);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0], 2);
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0][1].toDouble(), -2.5);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].second[2], 9.0);

    // Each of these three is one byte short of its last field: 24 + 4 is 28, 40 + 8 is 48 and 64 +
    // 8 is 72.
    bench.deliver(23, block(27));
    bench.deliver(25, block(47));
    bench.deliver(36, block(71));
    bench.deliver(36, block(72));   // no header magic: not a measurement record
    EXPECT_EQ(bench.node.refusedMessageCount(), 4);
    EXPECT_EQ(positions.size(), 1u);
}

// One report of sub-code 2 is split into four property changes in a fixed order, plus one
// transmitting signal.
TEST(LumoraNodeMessages, RemoteDisplayReportInOrderAndNeverNegativeAperture)
{
    Bench bench;
    QSignalSpy properties(&bench.node, &DeviceLumoraNode::propertyChanged);
    QSignalSpy transmitting(&bench.node, &DeviceLumoraNode::setTransmitting);
    auto b = block(72);
    put<uint16_t>(b, 22, 2);
    put<uint8_t>(b, 24, 1);
    put<double>(b, 32, 25.0);
    put<uint16_t>(b, 40, 61);
    put<double>(b, 48, 50.0);
    // The two edges are 50.0 and -40.0, so the aperture expected below is the distance between
    // them, 90.0.
    put<double>(b, 56, -40.0);
    put<int32_t>(b, 64, 2);
    bench.deliver(27, b);
    ASSERT_EQ(properties.size(), 4);
    EXPECT_EQ(properties[0][0].toInt(), 2);
    EXPECT_EQ(properties[0][1].toDouble(), 25.0);
    EXPECT_EQ(properties[1][0].toInt(), 5);
    EXPECT_EQ(properties[1][1].toInt(), 61);
    EXPECT_EQ(properties[2][0].toInt(), 16);
    EXPECT_EQ(properties[2][1].toDouble(), 90.0);
    EXPECT_EQ(properties[3][0].toInt(), 46);
    ASSERT_EQ(transmitting.size(), 1);
    EXPECT_TRUE(transmitting[0][0].toBool());

    // Short for its sub-code, or from another node: refused.
    bench.deliver(27, std::vector<char>(b.begin(), b.begin() + 71));
    bench.deliver(27, b, kNode + 1);
    EXPECT_EQ(properties.size(), 4);
    EXPECT_EQ(bench.node.refusedMessageCount(), 2);

    // Sub-code 9 needs only the byte at 24, so 25 bytes are enough: the least length depends on
    // the sub-code.
    auto grid = block(25);
    put<uint16_t>(grid, 22, 9);
    put<uint8_t>(grid, 24, 1);
    bench.deliver(27, grid);
    ASSERT_EQ(properties.size(), 5);
    EXPECT_EQ(properties[4][0].toInt(), 18);
}

// Accepting the request switches the program's run mode, not just this model, so one sent by
// another node must leave the mode alone.
TEST(LumoraNodeMessages, UntetheredRequestOnlyFromThisSonarsNode)
{
    // Declared before the bench, so it is destroyed after it.
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, false);
    Bench bench;
    bench.deliver(30, block(21), kNode + 3);
    EXPECT_FALSE(app::getUntetheredMode());
    EXPECT_EQ(bench.node.refusedMessageCount(), 1);
    // Created after the foreign request, so it covers only the accepted one.
    QSignalSpy properties(&bench.node, &DeviceLumoraNode::propertyChanged);
    bench.deliver(30, block(21));
    EXPECT_TRUE(app::getUntetheredMode());
    ASSERT_EQ(properties.size(), 1);
    EXPECT_EQ(properties[0][0].toInt(), 80);
}

// Pitch and roll are taken from offsets 16 and 24. The 45.0 at offset 8 sets no valid flag of its
// own, as the exact comparison of the flags shows.
TEST(LumoraNodeMessages, VehicleRecordGivesAttitudeOnly)
{
    Bench bench;
    std::vector<VQF::CompassDataRecord> compass;
    QObject::connect(&bench.node, &DeviceLumoraNode::setCompassRecord,
                     [&](VQF::CompassDataRecord r) { compass.push_back(r); });
    std::vector<char> vehicle(200, 0);
    put<double>(vehicle, 8, 45.0);
    put<double>(vehicle, 16, 3.0);
    put<double>(vehicle, 24, -4.0);
    put<uint8_t>(vehicle, 188, 0x2);
    SensorDataMessage m;
    m.kind = 6;
    m.recordLength = static_cast<uint16_t>(vehicle.size());
    // The message holds a pointer to the record, not a copy, so the vector must stay alive and
    // keep its size until delivery is done.
    m.record = vehicle.data();
    bench.node.onMessage(kNode, 9, sizeof m, reinterpret_cast<const char*>(&m));
    ASSERT_EQ(compass.size(), 1u);
    const auto record = compass[0];
    EXPECT_EQ(record.statusFlags, VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid);
    EXPECT_EQ(record.pitch, 3.0);
    EXPECT_EQ(record.roll, -4.0);
    EXPECT_STREQ(record.sourceName, "SeaBotix vLBV");

    // Only the stated length shrinks; the buffer still has 200 bytes. The flags byte at 188 lies
    // beyond 100, so the node has to go by the stated length.
    m.recordLength = 100;   // too short to hold the flags byte
    bench.node.onMessage(kNode, 9, sizeof m, reinterpret_cast<const char*>(&m));
    EXPECT_EQ(compass.size(), 1u);
    EXPECT_EQ(bench.node.refusedMessageCount(), 1);
}

// The back end's count of lost pings reaches the model (through the node's
// binding) from this sonar's node only; the model announces it when it changes.
TEST(LumoraNodeMessages, LostPingsFromThisNodeReachTheModelWhenTheyChange)
{
    Bench bench;
    // Needed because this test watches the model, which gets the count through the attached node.
    bench.node.attach();
    std::vector<uint> announced;
    QObject::connect(bench.model.get(), &DeviceLumora::lostPingsChanged, [&](uint count) { announced.push_back(count); });
    // The count is -1 until a message arrives, so a first report of 0 is a change and is
    // announced.
    EXPECT_EQ(bench.model->lostPings(), -1);
    console::LostPingsMessage m;
    // Sender and size can be set per call, so that one helper makes good, foreign and short
    // messages.
    const auto send = [&](uint32_t count, rdx::UInt16 from = kNode, rdx::UInt32 size = sizeof(console::LostPingsMessage)) {
        m.lostPings = count;
        bench.node.onMessage(from, console::kLostPingsMessage, size, reinterpret_cast<const char*>(&m));
    };
    send(0);
    send(0);
    send(3);
    send(3);
    send(9, kNode + 1);                                    // another node's
    send(9, kNode, sizeof(console::LostPingsMessage) - 1); // short
    // From -1 the count goes to 0 and then to 3, each announced once; the repeats and the two bad
    // deliveries of 9 add nothing.
    EXPECT_EQ(announced, (std::vector<uint> {0, 3}));
    EXPECT_EQ(bench.model->lostPings(), 3);
    // Of the two bad deliveries one is counted.
    EXPECT_EQ(bench.node.refusedMessageCount(), 1);
}
