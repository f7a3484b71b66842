// Model operations reach the node as exact properties: id, byte count and bytes.

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/tests/PropertyRecorder.h"

#include "console/devices/lumora/LumoraMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace gui;
using lumoratest::bytesOf;
using lumoratest::PropertyRecorder;
using lumoratest::Sent;

namespace {

// An ordinary bound node, in contrast to the status node id and the no-node id that the binding
// tests pass instead.
constexpr rdx::UInt16 kNode = 7;

// Expected bytes written out low byte first by the caller; each int is only narrowed, never split.
// So 300 in a four-byte property is given as {44, 1, 0, 0}, since 44 + 1 * 256 = 300.
std::vector<uint8_t> le(std::initializer_list<int> b)
{
    std::vector<uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

// The value exactly as it lies in memory, so the argument's type sets the width: 35.5 gives the
// eight bytes of a double, 1480.5f the four of a float. Dropping the f would make the comparison
// fail.
template <typename T>
std::vector<uint8_t> valueBytes(T v)
{
    return bytesOf(v);
}

// A model, its node and a recorder of what the node sends. The members are built in the order they
// are declared, and that order matters: the node takes the model and the recorder takes the node.
struct Bench {
    explicit Bench(int type, rdx::UInt16 nodeId = kNode)
        : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type))), node(model, nodeId),
          recorder(node)
    {
        // This number comes back in the expected bytes of both address requests, as 300 or as 44,
        // 1, 0, 0.
        model->setDeviceID(300);
        node.attach();
        // Attaching sends properties of its own, the sonar power and the whole configuration among
        // them. They are dropped here so that a test sees only what its own operation sends.
        recorder.sent.clear();
    }
    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
    PropertyRecorder recorder;
};

// One model operation and the last property it must leave behind. For property 43 the bytes start
// with the two-byte sub-command; for the others they are the value alone.
struct OperationCase {
    const char* name;
    int type;
    std::function<void(DeviceLumora&)> operation;
    uint32_t id;
    std::vector<uint8_t> bytes;
};

} // namespace

TEST(LumoraNodeProperties, ModelOperationsSendExactProperties)
{
    // Several values are chosen to show a conversion: a gain of 37.9 is cut to 37, a performance
    // level of 0x103 keeps its low byte 3, and 300 lock pixels go out as 600, which is 0x258 or
    // {0x58, 2}. Where an operation makes two changes, the expected bytes are those of the second.
    const std::vector<OperationCase> cases = {
        {"range", 41, [](DeviceLumora& m) { m.changeRange(35.5); }, 1, valueBytes(35.5)},
        {"gain truncated", 41, [](DeviceLumora& m) { m.changeGain(37.9); }, 2, le({37, 0})},
        {"sos mode 1 -> 0", 11, [](DeviceLumora& m) { m.setSosMode(0); m.setSosMode(1); }, 5, le({0, 0, 0, 0})},
        {"fixed sos", 11, [](DeviceLumora& m) { m.setFixedSos(1480.5f); }, 6, valueBytes(1480.5f)},
        {"ping run mode", 41, [](DeviceLumora& m) { m.changePingRunMode(2); }, 7, le({2, 0, 0, 0})},
        {"chirp", 41, [](DeviceLumora& m) { m.changeChirpMode(1); }, 8, le({1, 0, 0, 0})},
        {"inter-ping period", 41, [](DeviceLumora& m) { m.changeInterPingPeriod(300); }, 10, le({44, 1, 0, 0})},
        {"simulate ADC", 41, [](DeviceLumora& m) { m.changeSimulateAdc(true); }, 18, le({1})},
        {"out of water", 41, [](DeviceLumora& m) { m.changeOutOfWaterOverride(false); }, 19, le({0})},
        {"stay alive", 41, [](DeviceLumora& m) { m.changeStayAliveTime(1000); }, 28, le({0xE8, 3})},
        {"H.264", 15, [](DeviceLumora& m) { m.changeH264Compression(true); }, 30, le({1})},
        {"noise reduction", 15, [](DeviceLumora& m) { m.changeNoiseReduction(false); }, 31, le({0})},
        {"improved range res", 41, [](DeviceLumora& m) { m.changeImprovedRangeResolution(false); }, 32, le({0})},
        {"tx mark", 41, [](DeviceLumora& m) { m.changeTxMark(200); }, 33, le({200})},
        {"performance level", 41, [](DeviceLumora& m) { m.changePerformanceLevel(0x103); }, 34, le({3})},
        {"screen lock doubled", 41, [](DeviceLumora& m) { m.changeScreenLockPixels(300); }, 35, le({0x58, 2})},
        {"long range LF", 41, [](DeviceLumora& m) { m.changeLongRangeLFUpdateRate(true); }, 39, le({1})},
        {"transmit override", 41, [](DeviceLumora& m) { m.changeTransmitOverride(true); }, 44, le({1})},
        {"beamformer", 65, [](DeviceLumora& m) { m.changeR140Beamformer(3); }, 45, le({3, 0, 0, 0})},
        {"simultaneous ping", 41, [](DeviceLumora& m) { m.changeSimultaneousPing(true); }, 46, le({1})},
        {"data compression", 41, [](DeviceLumora& m) { m.changeDataCompression(true); }, 51, le({1})},
        {"rle threshold", 41, [](DeviceLumora& m) { m.changeRleThreshold(12); }, 52, le({12, 0})},
        {"max frame rate", 41, [](DeviceLumora& m) { m.changeMaxFrameRate(15); }, 53, le({15, 0, 0, 0})},
        {"AHRS enabled", 41, [](DeviceLumora& m) { m.changeAhrsDisabled(false); }, 54, le({0})},
        {"AHRS disabled", 11, [](DeviceLumora& m) { m.changeAhrsDisabled(true); }, 54, le({1})},
        {"saturation on", 41, [](DeviceLumora& m) { m.changeSaturationFilter(true); }, 55, le({1})},
        {"saturation sens", 41, [](DeviceLumora& m) { m.changeSaturationFilterSens(9); }, 56, le({9, 0, 0, 0})},
        {"saturation level", 41, [](DeviceLumora& m) { m.changeSaturationFilterLevel(7); }, 57, le({7, 0, 0, 0})},
        {"manual pulse", 41, [](DeviceLumora& m) { m.changeManualTxPulseLength(40); }, 59, le({40, 0, 0, 0})},
        {"vdsl noise", 11, [](DeviceLumora& m) { m.changeVdslNoiseLevel(2); }, 4, le({2, 0})},
        {"draw grid on", 41, [](DeviceLumora& m) { m.changeDrawGrid(false); m.changeDrawGrid(true); }, 43,
         le({9, 0, 1})},
        {"draw labels off", 41, [](DeviceLumora& m) { m.changeDrawLabels(false); }, 43, le({8, 0, 0})},
        {"brightness", 41, [](DeviceLumora& m) { m.changeBrightness(0.25); }, 43,
         [] { auto v = le({3, 0}); auto d = valueBytes(0.25); v.insert(v.end(), d.begin(), d.end()); return v; }()},
        {"sonar power off", 41, [](DeviceLumora& m) { m.changeSonarPower(false); }, 43, le({4, 0, 0})},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, so no setting carries over from the case before.
        Bench bench(c.type);
        c.operation(*bench.model);
        ASSERT_FALSE(bench.recorder.sent.empty());
        // Only the last property is compared; an operation may send others before it.
        const Sent& last = bench.recorder.sent.back();
        // False for a single property; the whole configuration is the send that the recorder marks
        // true.
        EXPECT_FALSE(last.param);
        EXPECT_EQ(last.node, kNode);
        EXPECT_EQ(last.id, c.id);
        // Property 43 counts only the value's width; the block holds the sub-command before it.
        const uint32_t expectedCount = c.id == 43 ? static_cast<uint32_t>(c.bytes.size() - 2)
                                                  : static_cast<uint32_t>(c.bytes.size());
        EXPECT_EQ(last.count, expectedCount);
        if (c.id == 43) {
            // The recorder copied `count` bytes from the block start: the sub-command leads.
            ASSERT_GE(last.bytes.size(), 1u);
            // For "draw grid on" the count is 1, so the recorder holds just the 9 and not the
            // value after it. The next test reads the full block, value included.
            EXPECT_EQ(last.bytes[0], c.bytes[0]);
        } else {
            EXPECT_EQ(last.bytes, c.bytes);
        }
    }
}

TEST(LumoraNodeProperties, DisplayCommandBlockCarriesSubCommandThenValue)
{
    Bench bench(41);
    std::vector<uint8_t> block;
    // Cuts every receiver of this signal, the bench's recorder included, leaving the lambda below
    // as the only one.
    QObject::disconnect(&bench.node, &ClientNode::setProperty, nullptr, nullptr);
    // The data pointer is read during the signal itself and its bytes copied out. A failed ASSERT
    // in here leaves only the lambda, and the block then keeps its former contents.
    QObject::connect(&bench.node, &ClientNode::setProperty, [&](rdx::UInt16, rdx::UInt32 id, rdx::UInt32 count, void* d) {
        ASSERT_EQ(id, 43u);
        // The count leaves out the two bytes of the sub-command, so a one-byte flag arrives as a
        // block of three and a double as a block of ten.
        block.assign(static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + 2 + count);
    });
    bench.model->changeDrawGrid(false);
    EXPECT_EQ(block, le({9, 0, 0}));
    bench.model->changeBrightness(0.5);
    auto expected = le({3, 0});
    const auto half = valueBytes(0.5);
    expected.insert(expected.end(), half.begin(), half.end());
    EXPECT_EQ(block, expected);
}

// Outside surface mode the model's numbers are translated: 1 is sent as 0, 2 stays 2, and both 0
// and 4 are sent as 1. In surface mode the number goes untranslated, as a display command with
// sub-command 10.
TEST(LumoraNodeProperties, SosModeCodesOutsideAndInSurfaceMode)
{
    struct Case { int mode; bool surface; uint32_t id; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {1, false, 5, le({0, 0, 0, 0})}, {2, false, 5, le({2, 0, 0, 0})}, {0, false, 5, le({1, 0, 0, 0})},
        {4, false, 5, le({1, 0, 0, 0})}, {1, true, 43, le({10, 0, 1, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        // Declared before the bench, so the run mode holds while the node is built and attached as
        // well as during the call, and is put back only after the bench is gone.
        devicestest::ScopedRunMode surface(app::RunMode::surface, c.surface);
        Bench bench(41);
        std::vector<uint8_t> got;
        uint32_t gotId = 0;
        // Connected after the bench has attached its node, so nothing from the attach lands in
        // these variables. Each signal overwrites the last one.
        QObject::connect(&bench.node, &ClientNode::setProperty,
                         [&](rdx::UInt16, rdx::UInt32 id, rdx::UInt32 count, void* d) {
                             gotId = id;
                             const uint32_t n = id == 43 ? count + 2 : count;
                             got.assign(static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
                         });
        // Calls the node directly, so the translation is tested apart from whatever the model does
        // with a mode.
        bench.node.onSetSosMode(c.mode);
        EXPECT_EQ(gotId, c.id) << c.mode;
        EXPECT_EQ(got, c.bytes) << c.mode;
    }
}

TEST(LumoraNodeProperties, RecordsGoWholeWithTheirSizes)
{
    Bench bench(41);
    auto& sent = bench.recorder.sent;
    bench.model->changeApertureStart(30.0);
    ASSERT_EQ(sent.back().id, 24u);
    // Only the start was changed, yet the record carries both numbers; the -60.0 is not set by
    // this test.
    console::ApertureConfig aperture {30.0, -60.0};
    EXPECT_EQ(sent.back().bytes, bytesOf(aperture));

    bench.model->changeFrequencyMode(2);
    // Searched for by id, so the test does not depend on what else the mode change sends, or in
    // which order.
    const auto frequency = std::find_if(sent.begin(), sent.end(), [](const Sent& s) { return s.id == 17; });
    ASSERT_NE(frequency, sent.end());
    EXPECT_EQ(frequency->count, 24u);
    EXPECT_EQ(frequency->bytes[0], 2);

    bench.model->onSetGainConfig(3, console::LumoraGainConfig {1, 2, 3, 4});
    ASSERT_EQ(sent.back().id, 25u);
    EXPECT_EQ(sent.back().count, 328u);
    double curve[4];
    // Each entry is four doubles, 32 bytes, so entry 3 starts at byte 96. Copying them out avoids
    // reading doubles through a byte pointer that may not be aligned for them.
    std::memcpy(curve, sent.back().bytes.data() + 3 * 32, sizeof curve);
    EXPECT_EQ(curve[3], 4.0);

    // Without this the search below could stop at a configuration sent by an earlier step.
    sent.clear();
    bench.model->applyConfiguration();
    const auto config = std::find_if(sent.begin(), sent.end(), [](const Sent& s) { return s.param; });
    ASSERT_NE(config, sent.end());
    EXPECT_EQ(config->id, 0u);
    // The size is a literal on purpose of the check: a field added to the record changes it and
    // fails here, even though the bytes would still match the model's own copy.
    EXPECT_EQ(config->count, 576u);
    EXPECT_EQ(config->bytes, bytesOf(bench.model->lumoraConfig()));
}

// The setters return the node's own id when they send nothing and 0 when they send. On the status
// node, range and gain are refused, while the serial port and the sonar address still go out.
TEST(LumoraNodeProperties, UnboundNodeSendsNothingButStatusNodeRequests)
{
    Bench bench(41, lumoranode::kStatusNodeId);
    EXPECT_EQ(bench.node.onSetRange(20.0), lumoranode::kStatusNodeId);
    EXPECT_EQ(bench.node.onSetGain(20.0), lumoranode::kStatusNodeId);
    EXPECT_TRUE(bench.recorder.sent.empty());

    console::LumoraMainPortConfig serial;
    EXPECT_EQ(bench.node.onSerialConfig(serial), lumoranode::kStatusNodeId);
    EXPECT_TRUE(bench.recorder.sent.empty());
    // The name is the only thing changed between the refused call and the accepted one, so it
    // alone decides.
    std::strcpy(serial.name, "/dev/ttyUSB0");
    EXPECT_EQ(bench.node.onSerialConfig(serial), 0);
    ASSERT_EQ(bench.recorder.sent.size(), 1u);
    EXPECT_EQ(bench.recorder.sent[0].id, 3u);
    EXPECT_EQ(bench.recorder.sent[0].node, lumoranode::kStatusNodeId);
    EXPECT_EQ(bench.recorder.sent[0].bytes, bytesOf(serial));

    bench.recorder.sent.clear();
    // The address and mask go low byte first, so 0x0100007F reads 127, 0, 0, 1. Then come the
    // device id 300 in four bytes and the two flags, true at byte 12 and false at byte 13.
    bench.node.onSonarIpAddress(0x0100007F, 0x00FFFFFF, true, false);
    ASSERT_EQ(bench.recorder.sent.size(), 1u);
    EXPECT_EQ(bench.recorder.sent[0].id, 4u);
    EXPECT_EQ(bench.recorder.sent[0].bytes,
              le({127, 0, 0, 1, 255, 255, 255, 0, 44, 1, 0, 0, 1, 0, 0, 0}));

    // With no node at all even the address requests are refused.
    Bench invalid(41, lumoranode::kNoNodeId);
    EXPECT_EQ(invalid.node.onSonarIpAddress(1, 2, false, false), lumoranode::kNoNodeId);
    EXPECT_EQ(invalid.node.onHostIpAddress("10.0.0.1"), lumoranode::kNoNodeId);
    EXPECT_TRUE(invalid.recorder.sent.empty());
}

TEST(LumoraNodeProperties, SonarAddressRoutesByModeAndBinding)
{
    // An id of -1 means that nothing may be sent. A bound node uses property 14 and an unbound
    // one, 255, uses 4. The connect-only flag matters just in broadcast mode: there a bound node
    // switches to 48 with it, and an unbound one sends nothing without it.
    struct Case { bool broadcast; rdx::UInt16 node; bool connectOnly; int id; };
    const Case cases[] = {
        {false, kNode, false, 14}, {false, kNode, true, 14}, {false, 255, false, 4}, {false, 255, true, 4},
        {true, kNode, false, 14},  {true, kNode, true, 48},  {true, 255, false, -1}, {true, 255, true, 4},
    };
    for (const Case& c : cases) {
        devicestest::ScopedRunMode mode(app::RunMode::displayBroadcast, c.broadcast);
        Bench bench(41, c.node);
        bench.node.onSonarIpAddress(0x0A00000A, 0x00FFFFFF, false, true, c.connectOnly);
        if (c.id < 0) {
            EXPECT_TRUE(bench.recorder.sent.empty());
            continue;
        }
        ASSERT_EQ(bench.recorder.sent.size(), 1u);
        EXPECT_EQ(bench.recorder.sent[0].id, static_cast<uint32_t>(c.id));
        EXPECT_EQ(bench.recorder.sent[0].node, c.node);
        EXPECT_EQ(bench.recorder.sent[0].count, 16u);
        // Byte 13 is the fourth argument, true in this call; the third, false here, sits at byte
        // 12.
        EXPECT_EQ(bench.recorder.sent[0].bytes[13], 1);
    }
}

TEST(LumoraNodeProperties, TextPropertiesCarryTheirCharactersNotObjects)
{
    Bench bench(41);
    auto& sent = bench.recorder.sent;
    // Sixty characters are too long for the buffer that common std::string implementations keep
    // inside the object, so sending the object's bytes instead of its text would give a pointer
    // and a different count.
    const std::string sentence(60, 'T');
    emit bench.model->setRemV4TrackingOutput(sentence);
    ASSERT_EQ(sent.back().id, 49u);
    EXPECT_EQ(sent.back().count, 60u);
    EXPECT_EQ(std::string(sent.back().bytes.begin(), sent.back().bytes.end()), sentence);

    emit bench.model->diverPaletteSend("Yellow");
    ASSERT_EQ(sent.back().id, 38u);
    // Six letters and the terminating zero, which the palette and the diver message count, unlike
    // the tracking sentence above with its bare 60.
    EXPECT_EQ(sent.back().count, 7u);
    EXPECT_EQ(sent.back().bytes.back(), 0);

    emit bench.model->diverMessageSend("hello");
    ASSERT_EQ(sent.back().id, 36u);
    EXPECT_EQ(sent.back().count, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.back().bytes.data())), "hello");

    bench.model->changeHostIpAddress("10.1.2.3");
    ASSERT_EQ(sent.back().id, 58u);
    // The record is compared whole, including the part of the text field after the terminator, so
    // the request built here and the one sent must start from the same contents.
    console::HostAddressRequest request;
    std::strcpy(request.text, "10.1.2.3");
    request.value = 300;
    EXPECT_EQ(sent.back().bytes, bytesOf(request));

    emit bench.model->diverTargetSend(1.0, 2.0, 3.0);
    ASSERT_EQ(sent.back().id, 37u);
    // Three doubles of eight bytes.
    EXPECT_EQ(sent.back().count, 24u);
}

TEST(LumoraNodeProperties, AttachSendsPowerThenTheWholeConfiguration)
{
    // Built by hand because the bench discards what attaching sends, which is what is tested here.
    // The recorder has to exist before the attach.
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(60));
    DeviceLumoraNode node(model, kNode);
    PropertyRecorder recorder(node);
    node.attach();
    ASSERT_GE(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[0].id, 43u);
    // Sub-command 4 is the one that the sonar power operation sends, and it must come first of
    // all.
    EXPECT_EQ(recorder.sent[0].bytes[0], 4);
    // The configuration is searched for, so other properties may come between it and the power
    // command.
    const auto config = std::find_if(recorder.sent.begin(), recorder.sent.end(), [](const Sent& s) { return s.param; });
    ASSERT_NE(config, recorder.sent.end());
    EXPECT_EQ(config->count, sizeof(console::LumoraConfig));
}

// The firmware update dialog drives the model's firmware object: its steps
// leave through the node as the update request, and the back end's progress
// comes back to it.
TEST(LumoraNodeProperties, FirmwareStepsLeaveThroughTheNodeAndProgressComesBack)
{
    Bench bench(41);
    DeviceFirmware& firmware = bench.model->deviceFirmware();
    // Emitting the object's own signal stands in for the dialog; no dialog is built.
    emit firmware.updateFirmware("/data/firmware/r261.rqz", 4);
    ASSERT_FALSE(bench.recorder.sent.empty());
    // Refers into the recorder's vector, which the next send may move, so it is not read again
    // after the cancel below.
    const Sent& request = bench.recorder.sent.back();
    EXPECT_EQ(request.id, 20u);
    ASSERT_EQ(request.count, sizeof(console::FirmwareUpdateRequest));
    console::FirmwareUpdateRequest sent;
    std::memcpy(&sent, request.bytes.data(), sizeof sent);
    EXPECT_STREQ(sent.path, "/data/firmware/r261.rqz");
    EXPECT_EQ(sent.option, 4);

    emit firmware.cancelUpdate();
    EXPECT_EQ(bench.recorder.sent.back().id, 21u);

    std::vector<std::pair<std::string, unsigned>> progress;
    QObject::connect(&firmware, &DeviceFirmware::firmwareStatus,
                     [&](std::string text, unsigned percent, int) { progress.emplace_back(text, percent); });
    console::FirmwareStatusMessage m;
    std::strcpy(m.text, "Programming");
    m.progressPercent = 64;
    m.state = 1;
    // The way back: a message of kind 17 for this node must come out as the firmware object's
    // progress signal.
    bench.node.onMessage(kNode, 17, sizeof m, reinterpret_cast<const char*>(&m));
    // Runs anything the node has queued for this thread before the progress is counted; exactly
    // one report is expected.
    QCoreApplication::processEvents();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].first, "Programming");
    EXPECT_EQ(progress[0].second, 64u);
}

// The versions the sonar reports are what its firmware object compares.
TEST(LumoraNodeProperties, TheReportedVersionsAreTheFirmwareObjects)
{
    Bench bench(41);
    VQF::LumoraStatusRecord status;
    // The same id that the bench gave the model.
    status.sonarId = 300;
    status.typeWord = 29 << 8;
    status.firmwareVersion0 = 0x0312;
    status.firmwareVersion1 = 0x0105;
    bench.model->onSetLumoraStatus(status);
    const auto& parts = bench.model->deviceFirmware().components();
    ASSERT_EQ(parts.size(), 2u);
    // The components are looked up by key, not by position: there are two of them, under 2 and 4,
    // holding the first and the second reported version.
    EXPECT_EQ(parts.at(2).version, 0x0312);
    EXPECT_EQ(parts.at(4).version, 0x0105);
    EXPECT_EQ(bench.model->deviceFirmware().deviceType, 41);
}
