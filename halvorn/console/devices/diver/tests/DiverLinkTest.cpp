// A diver end and a surface end joined by a crossed pair of pseudo-terminals
// with token passing, as on the RS-485 line between the two displays: what
// each side's GUI gives one device reaches the other side's bus. Then the
// diver's token time-outs against a surface that never returns the token,
// on the link's test clock.

#include "DiverBench.h"
#include "NullModem.h"

#include "console/devices/diver/LinkImage.h"
#include "console/devices/remote/RemV4Slot.h"

#include <cmath>
#include <string>

using namespace console;
using namespace console::diverlink;
using namespace divertest;

namespace {

constexpr uint16_t kSonarId = 0x0321;
constexpr uint16_t kDiverLinkPort = 7;
constexpr uint16_t kSurfaceLinkPort = 8;

VQF::LumoraSonarStatusMessage sonarStatus(uint16_t sonarId)
{
    VQF::LumoraSonarStatusMessage message;
    message.status.sonarId = sonarId;
    message.status.readings[0] = 12.5;
    std::memset(message.status.memoryOnly, 0xAB, sizeof message.status.memoryOnly);
    return message;
}

VQF::GLogTargetImage image(uint16_t encoding, uint32_t beams, uint32_t lines)
{
    VQF::GLogTargetImage record;
    record.header.deviceId = kSonarId;
    auto& main = record.mainImage;
    main.compression = encoding;
    main.firstBeam = 0;
    main.lastBeam = beams;
    main.firstRangeLine = 0;
    main.lastRangeLine = lines;
    main.pingWord1 = 77;
    main.bearings.resize(beams);
    for (uint32_t b = 0; b < beams; ++b)
        main.bearings[b] = -60.0 + b * 0.5;
    main.pixels.resize(static_cast<size_t>(beams) * lines);
    for (size_t i = 0; i < main.pixels.size(); ++i)   // smooth, so that H.264 keeps it closely
        main.pixels[i] = static_cast<uint8_t>(128 + 90 * std::sin((i % beams) / 11.0) * std::cos((i / beams) / 17.0));
    return record;
}

double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

class DiverLink : public DiverBench {
protected:
    void SetUp() override
    {
        DiverBench::SetUp();
        // The link is set up once, from the list as it is at that tick: one
        // list entry per side in turn gives each its own end of the cable.
        listPorts({listedPort("RZD", kDiverLinkPort)});
        diver = addDevice(kSonarId, true);
        letKeypadQuietPass();
        diver->process();
        listPorts({listedPort("RZD", kSurfaceLinkPort)});
        surface = addDevice(DiverDisplay::kPlaceholderId, false);
        surface->process();
        ASSERT_TRUE(diver->linkSlot() && diver->linkSlot()->channelOpen());
        ASSERT_TRUE(surface->linkSlot() && surface->linkSlot()->channelOpen());
    }

    remv4test::NullModem cable;
    ScopedComTable ports{{{kDiverLinkPort, cable.endA()}, {kSurfaceLinkPort, cable.endB()}}};
    std::shared_ptr<DiverDisplay> diver, surface;
};

TEST_F(DiverLink, EachSidesMessagesReachTheOtherSidesBus)
{
    // The surface operator's settings and messages wait for the token.
    const uint8_t active = 1;
    const double range = 42.5;
    const uint16_t gain = 33;
    ASSERT_EQ(surface->setProperty(0, 1, &active), 0u);
    ASSERT_EQ(surface->setProperty(1, sizeof range, &range), 0u);
    ASSERT_EQ(surface->setProperty(2, sizeof gain, &gain), 0u);
    surface->process();
    const char text[] = "ascend now";
    ASSERT_EQ(surface->setProperty(38, sizeof text, text), 0u);
    const std::string diverText = "air 80 bar";
    ASSERT_EQ(surface->setProperty(36, static_cast<uint32_t>(diverText.size() + 1), diverText.c_str()), 0u);
    std::vector<uint8_t> target(24);
    for (size_t i = 0; i < target.size(); ++i)
        target[i] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(surface->setProperty(37, 24, target.data()), 0u);
    const uint8_t pair[10] = {3, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(surface->setProperty(43, 8, pair), 0u);   // the count of the value after the code
    std::vector<uint8_t> position(72, 0x5A);
    ASSERT_EQ(surface->setProperty(47, 72, position.data()), 0u);

    // The diver holds the token: the images go up at once, the status passes
    // the token on. Aux data wait for its return (they pass it on too).
    auto raw = image(1, 64, 96);
    auto encoded = image(kH264Encoding, 128, 256);
    diver->sendImage(raw);
    diver->sendImage(encoded);
    auto status = sonarStatus(kSonarId);
    diver->sendStatus(status);
    const std::vector<uint8_t> nmea = {'$', 'G', 'P', 'G', 'G', 'A', ',', '1', '*', '0', '0'};
    V4DataMessage aux;
    aux.header.deviceId = 44;
    aux.dataLength = static_cast<uint16_t>(nmea.size());
    aux.dataKind = 6;
    aux.data = nmea.data();
    diver->onSonarData(0, kV4Data, 0, sizeof aux, reinterpret_cast<const uint8_t*>(&aux));
    // As the worker does, the diver sends its status until the token is back
    // and the queued aux data went up with it.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            auto again = sonarStatus(kSonarId);
            diver->sendStatus(again);
            return log.ofType(MsgV4Data).size() >= 2;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(20)));

    // At the surface: the status gives the device its sonar id.
    ASSERT_TRUE(testsupport::eventually([&] { return surface->getDeviceId() == kSonarId; }));
    const auto images = log.waitFor(MsgSonarImage, 4);
    ASSERT_EQ(images.size(), 4u);
    const uint16_t surfaceNode = DeviceController::instance().nodeTable().indexOf(surface.get());
    std::vector<Published> atSurface;
    for (const auto& p : images)
        if (p.node == surfaceNode)
            atSurface.push_back(p);
    ASSERT_EQ(atSurface.size(), 2u);
    EXPECT_EQ(atSurface[0].image.mainImage.pixels, raw.mainImage.pixels);
    EXPECT_EQ(atSurface[0].image.mainImage.bearings, raw.mainImage.bearings);
    EXPECT_EQ(atSurface[0].image.mainImage.pingWord1, 77u);
    const auto& decoded = atSurface[1].image.mainImage;
    EXPECT_EQ(decoded.lastBeam, 128u);
    EXPECT_EQ(decoded.lastRangeLine, 256u);
    EXPECT_LT(meanDifference(decoded.pixels, encoded.mainImage.pixels), 3.0) << "H.264 keeps the picture";

    const auto data = log.waitFor(MsgV4Data, 2);
    ASSERT_EQ(data.size(), 2u) << "published by the diver, then by the surface";
    for (const auto& p : data)
        EXPECT_EQ(std::vector<uint8_t>(p.bytes.begin() + kV4DataHeadBytes, p.bytes.end()), nmea);
    EXPECT_EQ(data[1].node, surfaceNode);

    bool surfaceStatusSeen = false;
    for (const auto& p : log.ofType(MsgSonarStatus)) {
        if (p.node != surfaceNode)
            continue;
        surfaceStatusSeen = true;
        ASSERT_EQ(p.bytes.size(), kSonarStatusBytes);
        VQF::LumoraSonarStatusMessage seen;
        std::memcpy(static_cast<void*>(&seen), p.bytes.data(), kSonarStatusBytes);
        const uint16_t sonarId = seen.status.sonarId;   // packed fields are read by value
        const double reading = seen.status.readings[0];
        EXPECT_EQ(sonarId, kSonarId);
        EXPECT_EQ(reading, 12.5);
        EXPECT_EQ(seen.status.memoryOnly[0], 0) << "bytes that live only in memory are not sent";
    }
    EXPECT_TRUE(surfaceStatusSeen);

    // At the diver: the settings went into the device, and every message reached its bus.
    const auto records = log.waitFor(kMsgStatusRecord, 2);
    ASSERT_EQ(records.size(), 2u);
    StatusRecord settings, codes;
    std::memcpy(&settings, records[0].bytes.data(), sizeof settings);
    std::memcpy(&codes, records[1].bytes.data(), sizeof codes);
    EXPECT_EQ(+settings.code, kCodeSettings);
    SettingsBlock block;
    std::memcpy(&block, settings.data, sizeof block);
    EXPECT_EQ(block.active, 1);
    EXPECT_EQ(+block.range, range);
    EXPECT_EQ(+block.gain, gain);
    EXPECT_EQ(diver->config().range, range);
    EXPECT_EQ(diver->config().gain, gain);
    EXPECT_EQ(+codes.code, kCodePair);
    EXPECT_EQ(std::vector<uint8_t>(codes.data, codes.data + 9), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 0}));

    const auto states = log.ofType(MsgDeviceStatus);
    ASSERT_FALSE(states.empty()) << "the surface made the diver's sonar active";
    DeviceStatusMessage state;
    std::memcpy(&state, states.back().bytes.data(), sizeof state);
    EXPECT_EQ(state.state, 1u);
    uint8_t wanted = 0;
    ASSERT_EQ(diver->getProperty(0, 1, &wanted), 0u);
    EXPECT_EQ(wanted, 1);

    const auto texts = log.waitFor(kText, 1);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0].bytes.size(), kTextBytes);
    EXPECT_STREQ(reinterpret_cast<const char*>(texts[0].bytes.data() + 21), text);
    const auto messages = log.waitFor(kDiverMessage, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[0].bytes.data() + 21)), diverText);
    const auto targets = log.waitFor(kTarget, 1);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(targets[0].bytes.begin() + kTargetOffset, targets[0].bytes.end()), target);
    const auto positions = log.waitFor(kPosition, 1);
    ASSERT_EQ(positions.size(), 1u);
    // A record with a header, which the bus fills in for the diver's side.
    ASSERT_EQ(positions[0].bytes.size(), position.size());
    EXPECT_EQ(std::vector<uint8_t>(positions[0].bytes.begin() + 21, positions[0].bytes.end()),
              std::vector<uint8_t>(position.begin() + 21, position.end()));
}

// The link's form of an image the diver sends, read back at the surface:
// pixels the record carries (zlib, raw) and those of any other encoding,
// which follow the record raw, come back as they were sent.
TEST(DiverLinkImage, APlaneThatIsNotH264ComesBackWithItsPixels)
{
    const struct {
        uint16_t encoding;
        const char* what;
    } cases[] = {{0, "zlib in the record"}, {1, "raw in the record"}, {7, "an encoding the record holds no pixels of"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VQF::GLogTargetImage sent = image(c.encoding, 40, 30);
        std::vector<uint8_t> bytes;
        const uint32_t length = writeLinkImage(sent, kSonarId, bytes);
        ASSERT_LE(length, bytes.size());
        VQF::GLogTargetImage read;
        ASSERT_TRUE(readLinkImage(bytes.data(), length, kSonarId, read));
        EXPECT_EQ(read.mainImage.compression, c.encoding);
        EXPECT_EQ(read.mainImage.lastBeam, 40u);
        EXPECT_EQ(read.mainImage.lastRangeLine, 30u);
        EXPECT_EQ(read.mainImage.bearings, sent.mainImage.bearings);
        EXPECT_EQ(read.mainImage.pixels, sent.mainImage.pixels);
    }
}

TEST_F(DiverLink, AnImageIsIgnoredWhileTheSurfaceIsInactive)
{
    auto raw = image(1, 32, 32);
    diver->sendImage(raw);
    auto status = sonarStatus(kSonarId);
    diver->sendStatus(status);
    ASSERT_TRUE(testsupport::eventually([&] { return surface->getDeviceId() == kSonarId; }));
    const uint16_t surfaceNode = DeviceController::instance().nodeTable().indexOf(surface.get());
    for (const auto& p : log.ofType(MsgSonarImage))
        EXPECT_NE(p.node, surfaceNode);
}

// The diver's end against a surface that never returns the token.
class SilentSurface : public DiverBench {
protected:
    void SetUp() override
    {
        DiverBench::SetUp();
        listPorts({listedPort("RZD", kDiverLinkPort)});
        diver = addDevice(kSonarId, true);
        letKeypadQuietPass();
        diver->process();
        ASSERT_TRUE(diver->linkSlot() && diver->linkSlot()->channelOpen());
    }
    void sendAux(uint8_t value)
    {
        const uint8_t payload[1] = {value};
        V4DataMessage aux;
        aux.dataLength = 1;
        aux.data = payload;
        diver->onSonarData(0, kV4Data, 0, sizeof aux, reinterpret_cast<const uint8_t*>(&aux));
    }
    void sendStatus()
    {
        auto status = sonarStatus(kSonarId);
        diver->sendStatus(status);
    }

    remv4test::NullModem cable;
    ScopedComTable ports{{{kDiverLinkPort, cable.endA()}}};
    RawPeer peer{cable.endB()};
    std::shared_ptr<DiverDisplay> diver;
};

TEST_F(SilentSurface, TheDiverWaitsOutTheTokenThenDropsItsQueueWhenTheSurfaceIsGone)
{
    using std::chrono::milliseconds;
    sendStatus();   // sent, and the token passed
    EXPECT_EQ(peer.kinds(2), std::vector<uint32_t>({kSonarStatus, 29}));
    sendAux(1);     // waits for the token
    sendStatus();   // waiting: nothing goes out

    linkClock.advance(milliseconds(1500));   // the token is overdue; the surface counts as alive for 2 s
    sendStatus();
    const auto afterTimeout = peer.inbox.waitFor(5);
    ASSERT_EQ(afterTimeout.size(), 5u);
    EXPECT_EQ(afterTimeout[2].kind, kV4Data) << "the queued aux data went out first";
    EXPECT_EQ(afterTimeout[2].data.back(), 1);
    EXPECT_EQ(afterTimeout[3].kind, kSonarStatus);
    EXPECT_EQ(afterTimeout[4].kind, 29u);

    sendAux(2);     // queued again
    linkClock.advance(milliseconds(1500));   // 3 s without a token: the surface is gone
    sendStatus();   // the queue is dropped; the status still goes out
    const auto all = peer.inbox.waitFor(7);
    std::vector<uint32_t> kinds;
    for (const auto& m : all)
        kinds.push_back(m.kind);
    EXPECT_EQ(kinds, std::vector<uint32_t>({0, 29, 9, 0, 29, 0, 29}));
}

} // namespace

namespace {

// The surface's end against a peer that hands out the token when the test says so.
class SurfaceEnd : public DiverBench {
protected:
    void SetUp() override
    {
        DiverBench::SetUp();
        surface = addDevice(DiverDisplay::kPlaceholderId, false);
    }
    void bringLinkUp()
    {
        listPorts({listedPort("RZD", kDiverLinkPort)});
        surface->process();
        ASSERT_TRUE(surface->linkSlot() && surface->linkSlot()->channelOpen());
    }
    // What the surface had queued, in order, up to the token it passes back.
    std::vector<remv4test::Received> flush()
    {
        peer.send(29, {29});
        EXPECT_TRUE(peer.inbox.waitUntil([](const std::vector<remv4test::Received>& m) {
            return !m.empty() && m.back().kind == 29;
        }));
        auto all = peer.inbox.waitFor(0);
        all.pop_back();
        return all;
    }

    remv4test::NullModem cable;
    ScopedComTable ports{{{kDiverLinkPort, cable.endA()}}};
    RawPeer peer{cable.endB()};
    std::shared_ptr<DiverDisplay> surface;
};

TEST_F(SurfaceEnd, SettingsChangedBeforeTheLinkWasUpGoDownOnceItIs)
{
    const double range = 17.25;
    ASSERT_EQ(surface->setProperty(1, sizeof range, &range), 0u);
    surface->process();
    ASSERT_FALSE(surface->linkSlot());
    bringLinkUp();
    surface->process();   // nothing changed since: no second block
    const auto sent = flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, kSettings);
    ASSERT_EQ(sent[0].data.size(), kSettingsBytes);
    SettingsBlock block;
    std::memcpy(&block, sent[0].data.data(), sizeof block);
    EXPECT_EQ(+block.range, range);
    EXPECT_EQ(block.active, 0);
}

// The GUI sends each display command as a 2-byte code and its value with
// the value's width as the byte count (8 for the brightness, 1 for a switch,
// 4 for the speed-of-sound mode); the block holds that many bytes after the code.
TEST_F(SurfaceEnd, StatusCodesGoDownWithTheBytesTheirCodeNeedsWhenTheBlockHoldsThem)
{
    bringLinkUp();
    struct Case {
        const char* name;
        std::vector<uint8_t> block;   // exactly the bytes present: code, then value
        uint32_t count;               // the byte count sent with it
        size_t sent;                  // bytes sent from the block's start; 0 for nothing
    } cases[] = {
        {"brightness", {3, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 8, 10},
        {"brightness with a short value", {3, 0, 1, 2, 3, 4, 5, 6}, 6, 0},
        {"sonar power", {4, 0, 9}, 1, 3},
        {"unit system", {7, 0, 5}, 1, 3},
        {"labels", {8, 0, 1}, 1, 3},
        {"grid", {9, 0, 0}, 1, 3},
        {"a switch without its value", {9, 0}, 0, 0},
        {"ping", {5, 0}, 0, 2},
        {"speed-of-sound mode", {10, 0, 1, 2, 3, 4}, 4, 6},
        {"unknown code", {11, 0, 1, 2, 3, 4}, 4, 0},
    };
    std::vector<std::vector<uint8_t>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.block.size(), c.count + 2u);
        const std::vector<uint8_t> exact(c.block);
        EXPECT_EQ(surface->setProperty(43, c.count, exact.data()), 0u);
        if (c.sent)
            expected.emplace_back(c.block.begin(), c.block.begin() + static_cast<std::ptrdiff_t>(c.sent));
    }
    ASSERT_EQ(surface->setProperty(22, 0, nullptr), 0u);
    expected.push_back({5, 0});

    std::vector<std::vector<uint8_t>> sent;
    for (const auto& m : flush()) {
        EXPECT_EQ(m.kind, kStatusCode);
        sent.push_back(m.data);
    }
    EXPECT_EQ(sent, expected);
}

} // namespace
