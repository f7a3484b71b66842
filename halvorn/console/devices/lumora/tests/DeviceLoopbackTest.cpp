// The imaging sonar end to end: the simulated sonar on loopback, the sonar
// library, the controller with the imaging-sonar device kind installed and
// a client on the bus.
#include "support/Eventually.h"

#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/tests/BusClient.h"
#include "console/tests/FreshController.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::DeviceController;
using testsupport::eventually;

constexpr uint16_t kSonarId = 0x0321;
constexpr uint16_t kSonarNode = 100;

// What a client received: images copied whole, other messages as bytes.
class Inbox {
public:
    // The callback keeps a pointer to this inbox, so the inbox has to outlive the client it is
    // given to. The mutex lets a test read the lists while messages still come in.
    console::ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (type == console::MsgSonarImage) {
                // A sonar image message that sonarImageOf() turns down is dropped here; it does
                // not appear among the plain messages either.
                if (const auto* image = console::sonarImageOf(length, data))
                    m_images.push_back(*image);
            } else if (data && length > 0) {
                m_messages.push_back({type, std::vector<uint8_t>(data, data + length)});
            }
        };
    }
    std::vector<VQF::GLogTargetImage> images() const
    {
        // The list is returned as a copy made under the lock, so a test can go through it while
        // later images are added.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_images;
    }
    std::vector<std::vector<uint8_t>> ofType(int32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::vector<uint8_t>> result;
        for (const auto& [t, bytes] : m_messages)
            if (t == type)
                result.push_back(bytes);
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<VQF::GLogTargetImage> m_images;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> m_messages;
};

sonarsim::SimulatorConfig oneSonar(uint8_t model)
{
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    sonar.modelCode = model;
    config.sonars.push_back(sonar);
    // Frequent statuses keep the tests' waits for one short.
    config.statusInterval = 100ms;
    return config;
}

class DeviceLoopbackTest : public consoletest::FreshController {
protected:
    void TearDown() override
    {
        // The sonar's client goes before the controller stops, and the simulator stops last, so
        // the back end is shut down while its sonar is still there. The simulator is null if
        // startWith() gave up early.
        sonarClient.reset();
        DeviceController::instance().setState(console::runstate::Stop);
        consoletest::FreshController::TearDown();
        if (simulator)
            simulator->stop();
    }

    // Starts the back end in `state` with the simulated sonar and waits for its device.
    void startWith(uint8_t model, uint32_t state)
    {
        // The order matters: the device kind is installed before the controller runs, and the
        // status client listens before the simulator starts, so the first status cannot slip past
        // it. The sonar's own client can follow only when the node table holds the device.
        console::installLumoraDevices();
        statusClient = std::make_unique<consoletest::BusClient>(console::kStatusNode, statusInbox.callback());
        // A failed ASSERT leaves only this method, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(statusClient->status(), 0u);
        simulator = std::make_unique<sonarsim::SonarSimulator>(oneSonar(model));
        simulator->start();
        DeviceController::instance().setState(state);
        ASSERT_TRUE(eventually([] { return DeviceController::instance().nodeTable().at(kSonarNode) != nullptr; }));
        sonarClient = std::make_unique<consoletest::BusClient>(kSonarNode, sonarInbox.callback());
        ASSERT_EQ(sonarClient->status(), 0u);
    }

    // Both inboxes are declared ahead of the clients and so are destroyed after them; a callback
    // that still runs while a client closes finds its inbox alive.
    Inbox statusInbox;
    Inbox sonarInbox;
    std::unique_ptr<consoletest::BusClient> statusClient;
    std::unique_ptr<consoletest::BusClient> sonarClient;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(DeviceLoopbackTest, PingOfFiveHundredTwelveBeamsArrivesAsAnImage)
{
    // A head of model 30 pings one whole fan (a large array splits it in two).
    ASSERT_NO_FATAL_FAILURE(startWith(30, console::runstate::Standard));
    // Performance level 2 asks the sonar for all its beams.
    const uint8_t level = 2;
    ASSERT_EQ(console::setProperty(sonarClient->get(), kSonarNode, 34, 1, &level), 0u);
    const uint8_t online = 1;
    ASSERT_EQ(console::setProperty(sonarClient->get(), kSonarNode, 0, 1, &online), 0u);
    // The device has made first contact once it configures the sonar.
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s).has_value());

    // One ping of 300 lines with 512 noise samples each. sendPing() returns the values it expects
    // the host to end up with, and these are compared with the image below.
    sonarsim::PingScript script;
    script.pingId = 7;
    script.beamCount = 512;
    script.firstLine = 0;
    script.endLine = 300;
    script.transducerBit = false;   // the high-frequency transducer, which the host expects
    script.samples = sonarsim::samplepattern::noise(11);
    const sonarsim::BuiltPing built = simulator->sendPing(kSonarId, script);

    ASSERT_TRUE(eventually([&] { return !sonarInbox.images().empty(); }));
    const VQF::GLogTargetImage image = sonarInbox.images().front();
    const VQF::GMainImage& main = image.mainImage;
    // The unary plus passes a copy of the value: EXPECT_EQ takes references, which cannot bind to
    // a packed field.
    EXPECT_EQ(+image.header.nodeId, kSonarNode);
    EXPECT_EQ(+image.header.deviceId, kSonarId);
    EXPECT_EQ(main.firstBeam, 0u);
    EXPECT_EQ(main.lastBeam, 512u);
    EXPECT_EQ(main.firstRangeLine, 0u);
    EXPECT_EQ(main.lastRangeLine, 300u);
    EXPECT_EQ(main.sonarModel, 2);
    EXPECT_EQ(main.bearings.size(), 512u);
    ASSERT_EQ(main.pixels.size(), 512u * 300u);
    for (uint16_t line = 0; line < 300; ++line)
        for (uint16_t beam = 0; beam < 512; ++beam)
            ASSERT_EQ(main.pixels[line * 512u + beam], static_cast<uint8_t>(built.expected[line][beam]))
                << "line " << line << " beam " << beam;

    // Its status reached the broadcast channel as the device's message 0.
    const auto statuses = statusInbox.ofType(console::MsgSonarStatus);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().size(), sizeof(VQF::LumoraSonarStatusMessage));
}

TEST_F(DeviceLoopbackTest, CompactSonarReportsAsItsSuccessorInTheCombinedTest)
{
    ASSERT_NO_FATAL_FAILURE(startWith(39, console::runstate::CombinedSonarTest));
    ASSERT_TRUE(eventually([&] { return !statusInbox.ofType(console::MsgSonarStatus).empty(); }));
    const auto status = statusInbox.ofType(console::MsgSonarStatus).back();
    VQF::LumoraSonarStatusMessage message;
    // The size is asserted first, because the copy below reads a whole message from the received
    // bytes.
    ASSERT_EQ(status.size(), sizeof message);
    std::memcpy(static_cast<void*>(&message), status.data(), sizeof message);
    // The type sits above the low eight bits of the word: 0x31 there is 49, although the simulated
    // sonar was set up as model 39.
    EXPECT_EQ(message.status.typeWord >> 8, 49);
}

} // namespace
} // namespace lumoratest
