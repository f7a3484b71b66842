// Headless end to end, in a private network namespace: the simulated sonar on
// loopback, the real back end with its imaging-sonar device, the GUI client
// and controller. The sonar's status creates the imaging-sonar model with
// its node; a setting changed on the model reaches the simulated sonar in
// the configuration it receives, and the sonar's pings reach the model as
// frames of the geometry they were sent with.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "gui/RunState.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;
using devicestest::processUntil;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kSonarId = 0x0321;

class LumoraEndToEnd : public lumoratest::LumoraSimulatorFixture {
protected:
    LumoraEndToEnd() : LumoraSimulatorFixture(kSonarId) {}
};

} // namespace

TEST_F(LumoraEndToEnd, ASettingReachesTheSonarAndItsPingsReachTheModel)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    auto* node = dynamic_cast<DeviceLumoraNode*>(controller->getClientNode(device).get());
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2; }));
    EXPECT_EQ(model->lastStatus().sonarId, kSonarId);

    // The model's change goes through node, client and back end to the sonar.
    model->changeTxMark(31);
    model->changePerformanceLevel(2);
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] {
        const auto configs = simulator.pingConfigs(kSonarId);
        return std::any_of(configs.begin(), configs.end(), [](const sonarsim::PingConfig& p) { return p.txMark == 31; });
    }));

    // The sonar's pings come back to the model as frames.
    sonarsim::PingScript script;
    script.beamCount = 512;
    script.firstLine = 0;
    script.endLine = 200;
    script.transducerBit = false;
    script.samples = sonarsim::samplepattern::noise(5);
    for (int ping = 0; ping < 3; ++ping) {
        script.pingId = static_cast<std::uint8_t>(10 + ping);
        const int before = model->imageCount();
        simulator.sendPing(kSonarId, script);
        ASSERT_TRUE(processUntil([&] { return model->imageCount() > before; })) << ping;
    }
    EXPECT_EQ(model->imageCount(), 3);
    EXPECT_EQ(model->currentImage().m_beamCount, 512u);
    EXPECT_EQ(model->currentImage().m_rangeCount, 200u);
    EXPECT_EQ(model->currentImage().m_header.m_deviceId, kSonarId);
    EXPECT_EQ(node->refusedMessageCount(), 0);
}

// "Use Environmental Settings": the sonar is given the project's speed of
// sound, and again whenever the project's value changes.
TEST_F(LumoraEndToEnd, TheEnvironmentsSpeedOfSoundReachesTheSonar)
{
    app::ProjectSettings project;
    project.environment.onSetSosFixed(1490.0);
    simulator.start();
    client->setRunMode(runstate::Standard);

    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);
    const auto sonarIsGiven = [&](std::uint16_t sos10) {
        return processUntil([&] {
            const auto configs = simulator.pingConfigs(kSonarId);
            return !configs.empty() && configs.back().speedOfSound10 == sos10;
        });
    };
    model->setSosMode(3);
    EXPECT_TRUE(sonarIsGiven(14900));
    project.environment.onSetSosFixed(1512.5);
    EXPECT_TRUE(sonarIsGiven(15125));
    EXPECT_FLOAT_EQ(model->sosInUse(), 1512.5f);
    // Outside that mode the project's value is not followed.
    model->setSosMode(0);
    project.environment.onSetSosFixed(1470.0);
    EXPECT_TRUE(sonarIsGiven(static_cast<std::uint16_t>(model->fixedSos() * 10)));
    EXPECT_FLOAT_EQ(model->sosInUse(), model->fixedSos());
}

// The sensor modes use the speed of sound the sonar pings with, as its frames
// tell it, not the model's starting value.
TEST_F(LumoraEndToEnd, TheSensorModeTakesTheSpeedOfSoundOfTheSonarsFrames)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2 && !simulator.pingConfigs(kSonarId).empty(); }));

    sonarsim::PingScript script;
    script.beamCount = 512;
    script.firstLine = 0;
    script.endLine = 200;
    script.transducerBit = false;
    script.speedOfSoundTenths = 14825;
    script.samples = sonarsim::samplepattern::noise(3);
    script.pingId = 40;
    const int before = model->imageCount();
    simulator.sendPing(kSonarId, script);
    ASSERT_TRUE(processUntil([&] { return model->imageCount() > before; }));
    ASSERT_NEAR(model->currentImage().m_header.m_speedOfSound, 1482.5f, 0.01f);

    model->setSosMode(SosSonarSensorAlternative);
    EXPECT_NEAR(model->sosInUse(), 1482.5f, 0.01f);
}

// A project whose sonar pings with a manual pulse, "Range (metres) x 3":
// reopened, the sonar is sent that pulse with the configuration its node
// sends when it attaches, not the automatic one.
TEST_F(LumoraEndToEnd, AReopenedProjectsManualPulseLengthReachesTheSonar)
{
    simulator.start();
    client->setRunMode(runstate::Standard);
    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);
    model->changeRange(30.0);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
    const auto lastPulse = [&] {
        const auto configs = simulator.pingConfigs(kSonarId);
        return configs.empty() ? -1 : int(configs.back().txLength());
    };
    constexpr int kManual = 3 * 30;
    ASSERT_NE(lastPulse(), kManual) << "the automatic pulse must differ from the manual one";

    model->setAutoTxPulseLength(false);
    model->setTxPulseLengthIndex(3);
    boost::property_tree::ptree project;
    model->saveSettings(project);
    model->loadSettings(project);
    model->applyConfiguration();
    EXPECT_TRUE(processUntil([&] { return lastPulse() == kManual; })) << lastPulse();
}
