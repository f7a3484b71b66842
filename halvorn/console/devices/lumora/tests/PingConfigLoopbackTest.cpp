// The configuration sequence through the real sonar library, with the
// simulated sonar on loopback capturing what is sent.
#include "support/Eventually.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/PingConfigSequence.h"

#include "LumoraComms/LumoraComms.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        // An interval of 0 keeps the simulator from sending statuses by itself; those the library
        // needs come from sendUntilReceived, one per attempt.
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_NE(LMR_StartLumoraNetworkWithResult(0), 0u);
        LMR_SetLumoraSoftwareMode("QuillC");
        const uint8_t loopback[4] = {127, 0, 0, 1};
        const uint8_t mask[4] = {255, 0, 0, 0};
        // Points the library at the simulator on loopback. The id and the type 29 must stay the
        // same in the simulated sonar, in these calls and in the context that sendUntilReceived
        // builds.
        console::sonarLibrary().useAltSonarIpAddress(kSonarId, loopback, mask);
        console::sonarLibrary().txToAltIpAddress(kSonarId, 1);
        console::sonarLibrary().setHeadType(kSonarId, 29);
    }
    void TearDown() override
    {
        // The library stops first, while the simulator it talks to is still running. GoogleTest
        // runs TearDown even when the assertion in SetUp fails; the simulator exists by then, so
        // stopping it is valid.
        LMR_StopLumoraNetwork();
        simulator->stop();
    }

    // Sends until the sonar has received a configuration that `sent` holds
    // for: the library sends only once it has the sonar's status, and a
    // configuration of an earlier case may still be on its way.
    bool sendUntilReceived(LumoraConfig config, const std::function<bool(const sonarsim::PingConfig&)>& sent)
    {
        PingConfigContext context;
        context.sonarId = kSonarId;
        context.sonarType = 29;
        context.newerGeneration = true;
        context.beamCount = 512;
        return testsupport::eventually([&] {
            simulator->sendStatus(kSonarId);
            // Flags and configuration are new for each attempt because sendPingConfiguration
            // changes both: reused flags would leave the sector and the beam spacing out of a
            // retry.
            PingConfigFlags flags;
            LumoraConfig copy = config;
            console::sendPingConfiguration(console::sonarLibrary(), copy, context, flags);
            // The wait only paces the loop and its result is not used: everything received since
            // the last clearReceived is searched, so the match may be an earlier attempt's
            // configuration.
            simulator->waitForPingConfig(kSonarId, 50ms);
            const auto received = simulator->pingConfigs(kSonarId);
            return std::any_of(received.begin(), received.end(), sent);
        });
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

struct LoopbackCase {
    const char* name;
    std::function<void(LumoraConfig&)> setUp;
    std::function<bool(const sonarsim::PingConfig&)> sent;
};

TEST_F(PingConfigLoopbackTest, TheSonarReceivesWhatTheConfigurationAsks)
{
    // The expected values are in the units sent: 3 frames per second is 333 whole milliseconds, so
    // 333000 microseconds, and a speed of 1480.0 is sent as 14800. The second case also asks for
    // mode 0, so a late configuration of the first case, which has mode 1, cannot match it.
    const LoopbackCase cases[] = {
        {"sonar pacing at 3 frames per second",
         [](LumoraConfig& c) { c.pingMode = 1; c.maxFrameRate = 3; },
         [](const sonarsim::PingConfig& p) { return p.pingMode() == 1 && p.interPingPeriod == 333000u; }},
        {"fixed speed of sound and compression",
         [](LumoraConfig& c) { c.speedOfSoundMode = 1; c.fixedSpeedOfSound = 1480.0f; c.dataCompression = 1; },
         [](const sonarsim::PingConfig& p) {
             return p.speedOfSound10 == 14800 && p.runLengthThreshold == 12 && p.pingMode() == 0;
         }},
        {"TX mark and manual TX length",
         [](LumoraConfig& c) { c.txMark = 31; c.manualTxLength = 40; },
         [](const sonarsim::PingConfig& p) { return p.txMark == 31 && p.txLength() == 40; }},
    };
    for (const LoopbackCase& c : cases) {
        simulator->clearReceived();
        LumoraConfig config;
        c.setUp(config);
        EXPECT_TRUE(sendUntilReceived(config, c.sent)) << c.name;
    }
    // Without the case's settings the sonar sees none of them.
    simulator->clearReceived();
    // A late configuration of the last case carries TX mark 31 and cannot match here, where the
    // defaults give 29.
    EXPECT_TRUE(sendUntilReceived(LumoraConfig {}, [](const sonarsim::PingConfig& p) {
        return p.txMark == 29 && p.runLengthThreshold == 0 && p.pingMode() == 0;
    }));
}

} // namespace
} // namespace lumoratest
