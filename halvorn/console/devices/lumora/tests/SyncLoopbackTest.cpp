// Two simulated sonars side by side with the default settings (ping mode 0),
// each pinging once per configuration it receives, as such a sonar does:
// once both take part, the controller's cycles make them ping in turn, and
// each sonar's pings reach its client as images. The back end's clock
// stands still, so no cycle overruns and no configuration goes out on a
// timer.
#include "support/Eventually.h"

#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/tests/BusClient.h"
#include "console/tests/FreshController.h"
#include "console/tests/ManualTime.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::DeviceController;
using testsupport::eventually;

constexpr uint16_t kFirstId = 0x0411;
constexpr uint16_t kSecondId = 0x0412;

sonarsim::SimulatedSonar pingingSonar(uint16_t id, const char* address)
{
    sonarsim::SimulatedSonar sonar;
    sonar.id = id;
    sonar.modelCode = 33;
    sonar.address = address;
    sonarsim::PingScript script;
    script.beamCount = 64;
    script.endLine = 32;
    sonar.pingOnConfig = script;
    return sonar;
}

class SyncLoopbackTest : public consoletest::FreshController {
protected:
    void TearDown() override
    {
        clients.clear();
        DeviceController::instance().setState(console::runstate::Stop);
        consoletest::FreshController::TearDown();
        if (simulator)
            simulator->stop();
    }

    uint32_t synchronisedFlag(uint16_t node)
    {
        uint32_t value = 0;
        if (const console::DevicePtr device = DeviceController::instance().nodeTable().at(node))
            device->getProperty(29, sizeof value, &value);
        return value;
    }

    consoletest::ManualTime time;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::vector<std::unique_ptr<consoletest::BusClient>> clients;
    // Whole images of its own sonar each node's client took.
    std::array<std::atomic<int>, 2> images {};
};

TEST_F(SyncLoopbackTest, TwoSonarsPingInTurn)
{
    sonarsim::SimulatorConfig config;
    config.sonars.push_back(pingingSonar(kFirstId, "127.0.0.1"));
    config.sonars.push_back(pingingSonar(kSecondId, "127.0.0.2"));
    config.statusInterval = 100ms;
    simulator = std::make_unique<sonarsim::SonarSimulator>(config);
    simulator->start();

    console::installLumoraDevices();
    const auto ignore = [](int32_t, int32_t, int32_t, const uint8_t*) {};
    clients.push_back(std::make_unique<consoletest::BusClient>(console::kStatusNode, ignore));
    DeviceController::instance().setState(console::runstate::Standard);
    auto& nodes = DeviceController::instance().nodeTable();
    ASSERT_TRUE(eventually([&] { return nodes.at(100) && nodes.at(101); }));
    // Both know where their sonar is before they are asked to ping.
    const auto initialised = [&](uint16_t node) {
        const auto device = std::dynamic_pointer_cast<console::LumoraDevice>(nodes.at(node));
        return device && device->initialised();
    };
    ASSERT_TRUE(eventually([&] { return initialised(100) && initialised(101); }));
    for (uint16_t node : {100, 101}) {
        // The sonars take their nodes in the order the back end first hears
        // of them, which their statuses need not keep on a loaded machine.
        const auto sonarId = static_cast<uint16_t>(nodes.at(node)->getDeviceId());
        std::atomic<int>& count = images[node - 100];
        const auto onImage = [sonarId, &count](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            if (type != console::MsgSonarImage)
                return;
            const auto* image = console::sonarImageOf(length, data);
            if (image && image->header.deviceId == sonarId && !image->mainImage.pixels.empty())
                ++count;
        };
        clients.push_back(std::make_unique<consoletest::BusClient>(node, onImage));
        const uint8_t online = 1;
        ASSERT_EQ(console::setProperty(clients.back()->get(), node, 0, 1, &online), 0u);
    }
    ASSERT_TRUE(eventually([&] { return synchronisedFlag(100) == 1 && synchronisedFlag(101) == 1; }));
    EXPECT_EQ(DeviceController::instance().synchronisationList().size(), 2u);

    // From here on only requested pings go out: configurations alternate.
    // A ping lost on a loaded machine stalls the cycle until it overruns;
    // the clock is then moved past the overrun, which may ask the same
    // sonar twice in a row once.
    simulator->clearReceived();
    const auto configs = [&] {
        return simulator->received([](const sonarsim::ReceivedMessage& m) { return m.type() == 0x21; });
    };
    int overruns = 0;
    std::size_t lastCount = 0;
    auto lastChange = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] {
        const std::size_t count = configs().size();
        if (count != lastCount) {
            lastCount = count;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange > 2s) {
            time.advance(console::SyncPinging::kCycleOverrun + 1ms);
            ++overruns;
            lastChange = std::chrono::steady_clock::now();
        }
        return count >= 12;
    }, 60s));
    auto seen = configs();
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.arrival < b.arrival; });
    // The first two may still belong to the switch-over.
    int repeats = 0;
    for (std::size_t i = 3; i < seen.size(); ++i)
        repeats += seen[i].deviceId() == seen[i - 1].deviceId() ? 1 : 0;
    EXPECT_LE(repeats, overruns);
    const auto first = std::count_if(seen.begin(), seen.end(), [](const auto& m) { return m.deviceId() == kFirstId; });
    EXPECT_GE(first, 4);
    EXPECT_GE(static_cast<long>(seen.size()) - first, 4);
    // The pings those configurations asked for came back to each sonar's
    // own client as images.
    EXPECT_TRUE(eventually([&] { return images[0] >= 3 && images[1] >= 3; }))
        << images[0] << " and " << images[1] << " images";
}

} // namespace
} // namespace lumoratest
