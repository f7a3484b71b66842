// Headless, over the real back end and the sonar simulator on loopback (in a
// private network namespace): a simulated sonar's status makes the GUI
// controller create an imaging-sonar model bound to the sonar's node, which
// then hears the sonar's status and pings, line by line and as H.264 frames.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "gui/RunState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace gui;
using devicestest::processUntil;

namespace {

constexpr std::uint16_t kSonarId = 7;
constexpr std::uint8_t kModelCode = 30;   // a sonar the GUI knows as type 14
constexpr int kTypeId = 14;

class SimulatedSonar : public lumoratest::LumoraSimulatorFixture {
protected:
    SimulatedSonar(std::uint16_t sonarId = kSonarId, std::uint8_t modelCode = kModelCode, int typeId = kTypeId)
        : LumoraSimulatorFixture(sonarId, modelCode, typeId)
    {
    }

    // A transmitting sonar with its model: pings sent now reach the model.
    DeviceLumora* transmittingSonar()
    {
        simulator.start();
        client->setRunMode(runstate::Standard);
        const DeviceBasePtr device = waitForSonarDevice();
        auto* model = dynamic_cast<DeviceLumora*>(device.get());
        if (!model)
            return nullptr;
        model->getStatus().setTransmitting(true);
        if (!processUntil([&] { return !simulator.pingConfigs(sonarId).empty(); }))
            return nullptr;
        return model;
    }
};

// A compact sonar of 128 beams, the beams an H.264 frame's ping has.
class SimulatedCompactSonar : public SimulatedSonar {
protected:
    static constexpr std::uint16_t kCompactId = 9;
    SimulatedCompactSonar() : SimulatedSonar(kCompactId, 31, 15) {}
};

// The key the sonar's H.264 frames are scrambled with, set for the test
// (the back end reads it when the first frame comes).
class ScopedFrameKey {
public:
    static constexpr const char* kVariable = "HALVORN_H264_FRAME_KEY";
    static constexpr std::uint8_t kKey[5] = {0x3B, 0x81, 0x07, 0xC4, 0x5E};

    ScopedFrameKey()
    {
        if (const char* previous = std::getenv(kVariable))
            m_saved = previous;
        ::setenv(kVariable, "3B8107C45E", 1);
    }
    ~ScopedFrameKey()
    {
        if (m_saved)
            ::setenv(kVariable, m_saved->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    ScopedFrameKey(const ScopedFrameKey&) = delete;
    ScopedFrameKey& operator=(const ScopedFrameKey&) = delete;

    // Scrambles the coded frame the fragments carry, as the sonar sends it.
    static void scramble(std::vector<sonarsim::Bytes>& fragments)
    {
        std::size_t offset = 0;
        for (auto& fragment : fragments)
            for (std::size_t i = sonarsim::kH264FragmentHeaderSize; i < fragment.size(); ++i, ++offset)
                fragment[i] ^= kKey[offset % 5];
    }

private:
    std::optional<std::string> m_saved;
};

} // namespace

TEST_F(SimulatedSonar, ItsStatusCreatesAnImagingSonarModelBoundToItsNode)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->typeId(), kTypeId);
    EXPECT_EQ(device->getDeviceType().name(), "Lumora R161");
    EXPECT_EQ(controller->getClientNode(device)->nodeID(), 100);
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);

    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    // Linked under its node, it hears the sonar's own status messages.
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2; }));
    EXPECT_TRUE(model->getStatus().isAlive());
    EXPECT_EQ(model->lastStatus().sonarId, kSonarId);
    // The status names the model it came from: the model keeps its type.
    EXPECT_EQ(model->typeId(), kTypeId);

    // Set transmitting, the sonar is configured to ping; its pings on its
    // node reach the model as frames.
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
    sonarsim::PingScript script;
    script.beamCount = 256;
    script.firstLine = 0;
    script.endLine = 100;
    script.transducerBit = false;
    script.pingId = 10;
    script.samples = sonarsim::samplepattern::noise(3);
    simulator.sendPing(kSonarId, script);
    ASSERT_TRUE(processUntil([&] { return model->imageCount() == 1; })) << model->imageCount();
    EXPECT_TRUE(model->getStatus().isReceiving());
    EXPECT_EQ(model->currentImage().m_beamCount, 256u);
    // More status does not make a second model.
    const int seen = model->statusCount();
    ASSERT_TRUE(processUntil([&] { return model->statusCount() > seen + 1; }));
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);
}

// A burst of H.264 frames, each an intra picture of its own, reaches the model
// as pings in the order sent, each image the picture a one-thread decoder
// gives for that frame's coded unit.
TEST_F(SimulatedCompactSonar, ABurstOfH264FramesReachesTheModelAsTheirPicturesInOrder)
{
    const ScopedFrameKey key;
    DeviceLumora* model = transmittingSonar();
    ASSERT_NE(model, nullptr);
    std::vector<CTgtImg> images;
    QObject::connect(model, qOverload<const CTgtImg&>(&DeviceLumora::imageReceived), model, [&](const CTgtImg& image) { images.push_back(image); });
    const std::uint64_t replacedBefore = model->pingsReplacedBeforeTaken();

    constexpr int kFrames = 8, kWidth = 128, kHeight = 256;
    std::vector<sonarsim::DecodedImage> expected;
    std::vector<std::vector<sonarsim::Bytes>> bursts;
    sonarsim::H264ImageEncoder encoder;
    for (int f = 0; f < kFrames; ++f) {
        sonarsim::H264PingScript script;
        script.deviceId = kCompactId;
        script.frameNumber = static_cast<std::uint32_t>(20 + f);
        script.width = kWidth;
        script.height = kHeight;
        script.samples = [f](std::uint16_t row, std::uint16_t column) {
            return static_cast<std::uint8_t>((row * 7 + column * 3 + f * 29) ^ (row * column + f));
        };
        sonarsim::BuiltH264Ping built = sonarsim::buildH264Ping(script, encoder);
        const std::optional<sonarsim::DecodedImage> decoded = sonarsim::decodeH264Image(built.accessUnit);
        ASSERT_TRUE(decoded.has_value()) << "frame " << f;
        ASSERT_EQ(decoded->width, kWidth);
        ASSERT_EQ(decoded->height, kHeight);
        expected.push_back(*decoded);
        ScopedFrameKey::scramble(built.datagrams);
        bursts.push_back(std::move(built.datagrams));
    }
    for (const auto& datagrams : bursts)
        simulator.sendDatagrams(kCompactId, datagrams);

    // A GUI thread busier than the burst takes only the newest of the pings
    // waiting for it and counts the others as replaced: every frame is
    // either taken or counted so.
    const auto taken = [&] { return images.size() + (model->pingsReplacedBeforeTaken() - replacedBefore); };
    ASSERT_TRUE(processUntil([&] { return taken() >= static_cast<std::size_t>(kFrames); }))
        << images.size() << " of " << kFrames << " images, " << model->pingsReplacedBeforeTaken() - replacedBefore << " replaced";
    EXPECT_EQ(taken(), static_cast<std::size_t>(kFrames));
    ASSERT_FALSE(images.empty());
    // Each image taken is the picture of one frame, later than the one before,
    // and the last is the last frame's.
    int previous = -1;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const CTgtImg& image = images[i];
        ASSERT_EQ(image.m_rangeCount, static_cast<std::uint32_t>(kHeight)) << "image " << i;
        ASSERT_EQ(image.m_beamCount, static_cast<std::uint32_t>(kWidth)) << "image " << i;
        int frame = -1;
        int leastRowsDiffering = kHeight + 1;
        for (int f = previous + 1; f < kFrames; ++f) {
            const std::vector<std::uint8_t>& picture = expected[static_cast<std::size_t>(f)].luma;
            ASSERT_EQ(image.m_pixels.size(), picture.size()) << "image " << i;
            int rowsDiffering = 0;
            for (int row = 0; row < kHeight; ++row) {
                const auto at = static_cast<std::ptrdiff_t>(row) * kWidth;
                rowsDiffering += !std::equal(picture.begin() + at, picture.begin() + at + kWidth, image.m_pixels.begin() + at);
            }
            if (rowsDiffering < leastRowsDiffering) {
                leastRowsDiffering = rowsDiffering;
                frame = f;
            }
        }
        EXPECT_EQ(leastRowsDiffering, 0) << "image " << i << " is no later frame's picture";
        ASSERT_GT(frame, previous) << "image " << i;
        previous = frame;
    }
    EXPECT_EQ(previous, kFrames - 1) << "the last frame's picture is the last image";
}
