// The configuration sequence through the real sonar library, with the
// simulated sonar on loopback capturing what is sent.
#include "support/Eventually.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/PingConfigSequence.h"

#include "LumoraComms/LumoraComms.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::LumoraConfig;
using console::PingConfigContext;
using console::PingConfigFlags;

constexpr uint16_t kSonarId = 0x0321;

class PingConfigLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = kSonarId;
        sonar.modelCode = 29;
        config.sonars.push_back(sonar);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_NE(LMR_StartLumoraNetworkWithResult(0), 0u);
        LMR_SetLumoraSoftwareMode("QuillC");
        const uint8_t loopback[4] = {127, 0, 0, 1};
        const uint8_t mask[4] = {255, 0, 0, 0};
        console::sonarLibrary().useAltSonarIpAddress(kSonarId, loopback, mask);
        console::sonarLibrary().txToAltIpAddress(kSonarId, 1);
        console::sonarLibrary().setHeadType(kSonarId, 29);
    }
    void TearDown() override
    {
        LMR_StopLumoraNetwork();
        simulator->stop();
    }

    // Sends until the sonar has seen a configuration: the library sends
    // only once it has the sonar's status.
    std::optional<sonarsim::PingConfig> sendAndCapture(LumoraConfig config)
    {
        PingConfigContext context;
        context.sonarId = kSonarId;
        context.sonarType = 29;
        context.newerGeneration = true;
        context.beamCount = 512;
        std::optional<sonarsim::PingConfig> seen;
        testsupport::eventually([&] {
            simulator->sendStatus(kSonarId);
            PingConfigFlags flags;
            LumoraConfig copy = config;
            console::sendPingConfiguration(console::sonarLibrary(), copy, context, flags);
            seen = simulator->waitForPingConfig(kSonarId, 50ms);
            return seen.has_value();
        });
        return seen;
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

struct LoopbackCase {
    const char* name;
    std::function<void(LumoraConfig&)> setUp;
    std::function<void(const sonarsim::PingConfig&)> check;
};

TEST_F(PingConfigLoopbackTest, TheSonarReceivesWhatTheConfigurationAsks)
{
    const LoopbackCase cases[] = {
        {"sonar pacing at 3 frames per second",
         [](LumoraConfig& c) { c.pingMode = 1; c.maxFrameRate = 3; },
         [](const sonarsim::PingConfig& p) {
             EXPECT_EQ(p.pingMode(), 1);
             EXPECT_EQ(p.interPingPeriod, 333000u);
         }},
        {"fixed speed of sound and compression",
         [](LumoraConfig& c) { c.speedOfSoundMode = 1; c.fixedSpeedOfSound = 1480.0f; c.dataCompression = 1; },
         [](const sonarsim::PingConfig& p) {
             EXPECT_EQ(p.speedOfSound10, 14800);
             EXPECT_EQ(p.runLengthThreshold, 12);
             EXPECT_EQ(p.pingMode(), 0);
         }},
        {"TX mark and manual TX length",
         [](LumoraConfig& c) { c.txMark = 31; c.manualTxLength = 40; },
         [](const sonarsim::PingConfig& p) {
             EXPECT_EQ(p.txMark, 31);
             EXPECT_EQ(p.txLength(), 40);
         }},
    };
    for (const LoopbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        simulator->clearReceived();
        LumoraConfig config;
        c.setUp(config);
        const auto seen = sendAndCapture(config);
        ASSERT_TRUE(seen.has_value());
        c.check(*seen);
    }
}

} // namespace
} // namespace lumoratest
