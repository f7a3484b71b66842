/*
 * Runs sendPingConfiguration against a RecordingLibrary, which notes the library calls as text,
 * and compares the notes with what is expected. A test fills a LumoraConfig and a
 * PingConfigContext, makes the call, then reads back the names, the full calls or the last call of
 * one name. PingConfigFlags carry what was already sent from one call to the next, so reused flags
 * show a repeat and new ones a first send. The configuration is an output too, as results are
 * written back into it.
 */
#include "RecordingLibrary.h"

#include "devices/lumora/PingConfigSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace lumoratest {
namespace {

using console::LumoraConfig;
using console::PingConfigContext;
using console::PingConfigFlags;
using console::PingConfigOutcome;
using console::sendPingConfiguration;

// The baseline the tests start from: a newer-generation sonar, not in standby. Its id 5 is the
// first argument of the recorded calls, its 512 beams appear in setBeams, and its speed of sound
// 1487.3 is sent as 14873, ten times the value.
PingConfigContext newerSonar(uint8_t type = 29)
{
    PingConfigContext context;
    context.sonarId = 5;
    context.sonarType = type;
    context.newerGeneration = true;
    context.beamCount = 512;
    context.measuredSpeedOfSound = 1487.3f;
    return context;
}

TEST(PingConfigSequenceTest, CallsInOrderForALargeArraySonar)
{
    RecordingLibrary lib;
    LumoraConfig config;
    // Mode 1 is what brings setInterPingPeriod into the list below; in mode 0 that call is not
    // made.
    config.pingMode = 1;
    // New flags start with the sector and the spacing pending, so both calls belong to this first
    // sequence.
    PingConfigFlags flags;
    ASSERT_EQ(sendPingConfiguration(lib, config, newerSonar(), flags), PingConfigOutcome::Sent);
    // Names only, without arguments: this list fixes which calls are made and in what order, while
    // the table in ConfigurationsGiveTheirCalls fixes the values. setTxLength is absent because no
    // manual length is set.
    const std::vector<std::string> expected = {
        "setSonarState", "setPingToDefaults", "setBeams", "setHigherFrameRateInLfMode",
        "configureAutoRangeFrequency", "configureTransducerSector", "setQuality", "setTxMark",
        "setOutOfWaterOverride", "setMultiBeamTransmitOverride", "setInterPingPeriod", "autoTxLengthDisable",
        "setRunMode", "setTxSourceLevel", "setSimAdcFlag", "enableH264", "setNoiseReduction", "setBeamFormerMode",
        "setSpeedOfSound", "setRleThreshold", "setVelocimeterMode", "configureChirpMode", "autoPingConfig",
        "setGainBoostParams", "setAuxPower", "getAperture", "setBeamSpacing", "setAcousticZoomConfig",
        "setSaturationFilterOn", "sendPingConfig",
    };
    EXPECT_EQ(lib.names(), expected);
    EXPECT_FALSE(flags.sectorPending);
    EXPECT_FALSE(flags.spacingPending);

    // Sector and spacing go out once until they are pending again.
    lib.clear();
    // The same flags go in again, now with nothing pending. New flags here would bring both calls
    // back.
    sendPingConfiguration(lib, config, newerSonar(), flags);
    const auto names = lib.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "configureTransducerSector"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "setBeamSpacing"), 0);
}

struct SequenceCase {
    const char* name;
    std::function<void(LumoraConfig&, PingConfigContext&)> setUp;
    std::string expectedCall;   // the last call of its name, "" when it must not be made
    // The call to look up. It is needed beside expectedCall because an empty expectation does not
    // say which call must be absent.
    const char* callName;
};

TEST(PingConfigSequenceTest, ConfigurationsGiveTheirCalls)
{
    // Rules behind the less plain values: a frame-rate limit of 3 gives 1000 / 3 = 333 whole
    // milliseconds, sent as 333000 microseconds. Aperture angles are clamped to 65 either way,
    // then negated and swapped: -30 and 80 become -30 and 65, sent as -65 and 30. Angles of 100
    // and 100 both clamp to 65, which leaves no width, so the full aperture is sent. retryInhibit
    // is inverted: 0 sends a force retry of 1. An enabled aux port alone leaves the power off; it
    // takes wantedAvailable as well, or auxPower in the configuration.
    const SequenceCase cases[] = {
        {"mode 1, frame-rate limit 3", [](LumoraConfig& c, PingConfigContext&) { c.pingMode = 1; c.maxFrameRate = 3; },
         "setInterPingPeriod(5,333000)", "setInterPingPeriod"},
        {"mode 1, period 20 ms", [](LumoraConfig& c, PingConfigContext&) { c.pingMode = 1; c.interPingPeriodMs = 20; },
         "setInterPingPeriod(5,20000)", "setInterPingPeriod"},
        {"mode 0 sends no period", [](LumoraConfig& c, PingConfigContext&) { c.maxFrameRate = 10; }, "",
         "setInterPingPeriod"},
        {"quality 300 px level 0", [](LumoraConfig& c, PingConfigContext&) { c.screenLockPixels = 300; c.performanceLevel = 0; },
         "setQuality(5,4)", "setQuality"},
        {"quality 300 px level 3", [](LumoraConfig& c, PingConfigContext&) { c.screenLockPixels = 300; c.performanceLevel = 3; },
         "setQuality(5,6)", "setQuality"},
        {"quality 1000 px level 0 drops one", [](LumoraConfig& c, PingConfigContext&) { c.screenLockPixels = 1000; c.performanceLevel = 0; },
         "setQuality(5,4)", "setQuality"},
        {"level 0 without zoom asks 256 beams", [](LumoraConfig& c, PingConfigContext&) { c.performanceLevel = 0; },
         "setBeams(5,256)", "setBeams"},
        {"level 1 with zoom asks the sonar's beams", [](LumoraConfig& c, PingConfigContext&) { c.performanceLevel = 1; c.zoom.zoomOn = 1; },
         "setBeams(5,512)", "setBeams"},
        {"older sonar sets no beams", [](LumoraConfig&, PingConfigContext& x) { x.newerGeneration = false; x.sonarType = 3; },
         "", "setBeams"},
        {"equal clamped angles give the full aperture",
         [](LumoraConfig& c, PingConfigContext&) { c.apertureStart = 100; c.apertureEnd = 100; },
         "setBeamSpacing(5,0,65,-65)", "setBeamSpacing"},
        {"aperture angles clamped and mirrored",
         [](LumoraConfig& c, PingConfigContext&) { c.apertureStart = -30; c.apertureEnd = 80; },
         "setBeamSpacing(5,0,-65,30)", "setBeamSpacing"},
        {"other sonars use the full aperture",
         [](LumoraConfig& c, PingConfigContext& x) { c.apertureStart = -30; x.sonarType = 5; },
         "setBeamSpacing(5,0,65,-65)", "setBeamSpacing"},
        {"compression off", [](LumoraConfig& c, PingConfigContext&) { c.dataCompression = 0; c.rleThresholdPercent = 50; },
         "setRleThreshold(5,0)", "setRleThreshold"},
        {"compression on 5 %", [](LumoraConfig& c, PingConfigContext&) { c.dataCompression = 1; },
         "setRleThreshold(5,12)", "setRleThreshold"},
        {"measured speed of sound", [](LumoraConfig&, PingConfigContext&) {}, "setSpeedOfSound(5,14873)", "setSpeedOfSound"},
        {"fixed speed of sound", [](LumoraConfig& c, PingConfigContext&) { c.speedOfSoundMode = 1; c.fixedSpeedOfSound = 1480; },
         "setSpeedOfSound(5,14800)", "setSpeedOfSound"},
        {"velocimeter follows the mode", [](LumoraConfig& c, PingConfigContext&) { c.speedOfSoundMode = 2; },
         "setVelocimeterMode(5,0,1)", "setVelocimeterMode"},
        {"velocimeter of a compact sonar", [](LumoraConfig&, PingConfigContext& x) { x.sonarType = 31; x.newerGeneration = false; },
         "setVelocimeterMode(5,0,1)", "setVelocimeterMode"},
        {"velocimeter off", [](LumoraConfig&, PingConfigContext&) {}, "setVelocimeterMode(5,0,0)", "setVelocimeterMode"},
        {"manual TX length", [](LumoraConfig& c, PingConfigContext&) { c.manualTxLength = 40; }, "setTxLength(5,40)", "setTxLength"},
        {"automatic TX length", [](LumoraConfig&, PingConfigContext&) {}, "", "setTxLength"},
        {"R165 settings", [](LumoraConfig& c, PingConfigContext& x) { x.sonarType = 28; c.r165.retryInhibit = 0; },
         "r165SetForceRetry(5,1)", "r165SetForceRetry"},
        {"R165 has no TX mark", [](LumoraConfig&, PingConfigContext& x) { x.sonarType = 28; }, "", "setTxMark"},
        {"aux power from an enabled port", [](LumoraConfig&, PingConfigContext& x) { x.wantedAvailable = true; x.auxPortEnabled = true; },
         "setAuxPower(5,1)", "setAuxPower"},
        {"aux power forced", [](LumoraConfig& c, PingConfigContext&) { c.auxPower = 1; }, "setAuxPower(5,1)", "setAuxPower"},
        {"aux power off", [](LumoraConfig&, PingConfigContext& x) { x.auxPortEnabled = true; }, "setAuxPower(5,0)", "setAuxPower"},
        {"high range resolution at level 3", [](LumoraConfig& c, PingConfigContext& x) { c.performanceLevel = 3; x.highRangeResolution = true; },
         "autoHighRangeResolution(5,1)", "autoHighRangeResolution"},
        {"high range resolution off at level 2", [](LumoraConfig& c, PingConfigContext& x) { c.performanceLevel = 2; x.highRangeResolution = true; },
         "autoHighRangeResolution(5,0)", "autoHighRangeResolution"},
        {"auto ping configuration", [](LumoraConfig& c, PingConfigContext&) { c.range = 35.5; c.gain = 60; },
         "autoPingConfig(5,35.5,60,1487.3)", "autoPingConfig"},
    };
    for (const SequenceCase& c : cases) {
        RecordingLibrary lib;
        LumoraConfig config;
        PingConfigContext context = newerSonar();
        // Flags must be new for each case: setBeamSpacing goes out only while it is pending, so
        // shared flags would leave the aperture cases with no call to find.
        PingConfigFlags flags;
        // The case edits the baseline in place, so a row states only what differs from it; the
        // measured speed of sound row changes nothing at all.
        c.setUp(config, context);
        sendPingConfiguration(lib, config, context, flags);
        // last() gives the call with its arguments, or an empty string when there was none, so one
        // comparison serves both the calls that must be made and those that must not.
        EXPECT_EQ(lib.last(c.callName), c.expectedCall) << c.name;
        EXPECT_EQ(lib.names().back(), "sendPingConfig") << c.name;
    }
}

TEST(PingConfigSequenceTest, StoresQualityAndResolutionAndClearsTheZoomChange)
{
    RecordingLibrary lib;
    LumoraConfig config;
    config.screenLockPixels = 300;
    config.performanceLevel = 0;
    // Set to 1 so that its clearing can be seen: the send uses the request up, and the next send
    // with this configuration does not repeat it.
    config.zoom.force = 1;
    PingConfigFlags flags;
    sendPingConfiguration(lib, config, newerSonar(), flags);
    // The stored level is the one the table expects in setQuality for the same input: 300 pixels
    // at performance level 0 give 4.
    EXPECT_EQ(config.quality, 4);
    EXPECT_EQ(config.improvedRangeResolution, 0);
    EXPECT_EQ(config.zoom.force, 0);
}

TEST(PingConfigSequenceTest, StandbySendsStayAlivesOnly)
{
    RecordingLibrary lib;
    // What the recorder reports as the sonar's present power management. The value then written,
    // 228, is 0xE4: compared with 0x05, bit 0 is cleared, bit 2 stands and bits 5 to 7 are set, so
    // merely writing back what was read would fail the test.
    lib.powerManagement = 0x05;
    LumoraConfig config;
    PingConfigContext context = newerSonar();
    context.standby = true;
    context.afePowerDownsDisabled = true;
    PingConfigFlags flags;
    EXPECT_EQ(sendPingConfiguration(lib, config, context, flags), PingConfigOutcome::StandbyOnly);
    const std::vector<std::string> entering = {"getPowerManagement(5)", "setPowerManagement(5,228)",
                                               "sendPingConfig(5)", "sendStayAlive(5)"};
    EXPECT_EQ(lib.calls(), entering);
    lib.clear();
    // The flags now hold standbyApplied, so the power management is neither read nor written
    // again. Flags made anew for each call would repeat the whole entry.
    sendPingConfiguration(lib, config, context, flags);
    EXPECT_EQ(lib.calls(), std::vector<std::string> {"sendStayAlive(5)"});
    // Leaving standby must clear standbyApplied; if it stayed set, a later standby would pass for
    // one already entered and send stay-alives alone.
    context.standby = false;
    sendPingConfiguration(lib, config, context, flags);
    EXPECT_FALSE(flags.standbyApplied);
}

} // namespace
} // namespace lumoratest
