/*
 * Hands argument lists straight to parseProgramOptions and checks either the options it returns or
 * the std::invalid_argument it throws. No process, socket or simulator is started, so the tests
 * share nothing and may run in any order. The accepted lists pin the defaults and the way options
 * act on each other, such as a ping rate taking away the ping on configuration. Many of the
 * refused lists sit one step past a limit.
 */
#include "ProgramOptions.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace sonarsim;

// An empty list must still give a complete configuration, so a changed default has to be changed
// here as well.
TEST(SonarsimOptions, DefaultsGiveOneSonarForTenSeconds)
{
    const auto o = parseProgramOptions({});
    ASSERT_EQ(o.config.sonars.size(), 1u);
    EXPECT_EQ(o.config.sonars[0].id, 100);
    EXPECT_EQ(o.config.sonars[0].address, "127.0.0.1");
    EXPECT_EQ(o.runTime, std::chrono::seconds(10));
    EXPECT_EQ(o.config.statusInterval, std::chrono::milliseconds(1000));
    EXPECT_FALSE(o.verbose);
}

TEST(SonarsimOptions, CountGivesConsecutiveIdsAndAddresses)
{
    const auto o = parseProgramOptions({ "--ids", "0x1000", "--count", "3", "--address", "127.0.0.10", "--model",
                                         "41", "--interval-ms", "250", "--run-time", "5", "--verbose", "--hubs", "7,8" });
    ASSERT_EQ(o.config.sonars.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(o.config.sonars[k].id, 0x1000 + k);
        EXPECT_EQ(o.config.sonars[k].address, "127.0.0." + std::to_string(10 + k));
        EXPECT_EQ(o.config.sonars[k].modelCode, 41);
    }
    // The hub list is taken as written: two hubs, although the count is 3.
    ASSERT_EQ(o.config.hubs.size(), 2u);
    EXPECT_EQ(o.config.hubs[1].id, 8);
    EXPECT_EQ(o.config.statusInterval, std::chrono::milliseconds(250));
    EXPECT_EQ(o.runTime, std::chrono::seconds(5));
    EXPECT_TRUE(o.verbose);
}

TEST(SonarsimOptions, RefusesUnsafeOrUnboundedValues)
{
    const std::vector<std::vector<std::string>> bad = {
        { "--address", "192.168.2.200" }, { "--host", "10.0.0.1" }, { "--run-time", "0" },
        { "--run-time", "86401" }, { "--run-time", "-1" }, { "--ids", "0" }, { "--ids", "1,,2" },
        { "--ids", "70000" }, { "--count", "0" }, { "--model", "256" }, { "--interval-ms" }, { "--frobnicate" },
        { "--address", "127.255.255.255", "--count", "2" }, { "--ids", "65535", "--count", "2" },
    };
    for (const auto& args : bad)
        EXPECT_THROW(parseProgramOptions(args), std::invalid_argument) << args[0];
}

TEST(SonarsimOptions, PingOptions)
{
    // Without a rate every sonar pings once per configuration, in the --ping-* shape.
    const auto none = parseProgramOptions({ "--count", "2", "--ping-beams", "128" });
    EXPECT_EQ(none.pingRate, 0u);
    for (const auto& sonar : none.config.sonars) {
        ASSERT_TRUE(sonar.pingOnConfig.has_value());
        EXPECT_EQ(sonar.pingOnConfig->beamCount, 128);
    }

    // 1016 is the widest 16-bit ping: 1017 is refused below, while 8-bit samples go up to 2032
    // beams.
    const auto o = parseProgramOptions({ "--ping-rate", "50", "--ping-beams", "1016", "--ping-lines", "2000", "--ping-16bit" });
    EXPECT_EQ(o.pingRate, 50u);
    EXPECT_EQ(o.ping.beamCount, 1016);
    EXPECT_EQ(o.ping.transmittedLines(), 2000);
    EXPECT_EQ(o.ping.depth, SampleDepth::Bits16);
    EXPECT_FALSE(o.ping.runLength);
    // With a rate they ping on their own and a configuration adds none.
    EXPECT_FALSE(o.config.sonars.front().pingOnConfig.has_value());

    const auto rle = parseProgramOptions({ "--ping-rate", "1", "--ping-rle", "--ping-beams", "2032" });
    EXPECT_TRUE(rle.ping.runLength);
    EXPECT_EQ(rle.ping.beamCount, 2032);

    // The checkerboard: eight sectors of bearing across the beams, bands of 64 lines.
    const auto checks = parseProgramOptions({ "--ping-rate", "20", "--ping-beams", "512", "--ping-pattern", "checks" });
    // Samples may be unset, as for the default pattern, so this has to hold before it is called.
    ASSERT_TRUE(checks.ping.samples);
    for (const auto& [line, beam, bright] : std::vector<std::tuple<uint16_t, uint16_t, bool>> {
             { 0, 0, true }, { 0, 63, true }, { 0, 64, false }, { 63, 0, true }, { 64, 0, false }, { 64, 64, true },
             { 200, 511, true }, { 136, 511, false } })
        EXPECT_EQ(checks.ping.samples(line, beam), bright ? 240 : 16) << line << " " << beam;
    EXPECT_TRUE(checks.ping.transducerBit);
    // The bit is on unless switched off, and the option must reach both the shape for rated pings
    // and the one sent on configuration.
    EXPECT_FALSE(parseProgramOptions({ "--ping-transducer-bit", "0" }).ping.transducerBit);
    EXPECT_FALSE(parseProgramOptions({ "--ping-transducer-bit", "0" }).config.sonars[0].pingOnConfig->transducerBit);
    // The default pattern stays the gradient; run-length pings default to the sparse pattern.
    EXPECT_FALSE(o.ping.samples);
    ASSERT_TRUE(rle.ping.samples);
    EXPECT_EQ(rle.ping.samples(1, 0), samplepattern::sparse()(1, 0));

    // 2033 beams, 65536 lines and 1017 beams at 16 bits are each just too many. Sixteen-bit
    // samples and run-length coding are accepted alone but not together.
    const std::vector<std::vector<std::string>> bad = {
        { "--ping-pattern", "stripes" }, { "--ping-pattern", "" }, { "--ping-transducer-bit", "2" },
        { "--ping-rate", "1001" }, { "--ping-beams", "0" }, { "--ping-beams", "2033" }, { "--ping-lines", "0" },
        { "--ping-lines", "65536" }, { "--ping-16bit", "--ping-beams", "1017" }, { "--ping-16bit", "--ping-rle" },
    };
    for (const auto& args : bad)
        EXPECT_THROW(parseProgramOptions(args), std::invalid_argument) << args[0] << " " << args[1];
}

TEST(SonarsimOptions, FaultsAndSilenceAreGivenAndBounded)
{
    // Percentages may have fractions, while the times are whole seconds.
    const auto o = parseProgramOptions({"--drop", "1", "--duplicate", "2.5", "--reorder", "3", "--truncate", "0.5",
                                        "--corrupt", "4", "--fault-seed", "9", "--faults-for", "20", "--stall-at", "5",
                                        "--stall-for", "6"});
    EXPECT_DOUBLE_EQ(o.faults.dropPercent, 1.0);
    EXPECT_DOUBLE_EQ(o.faults.duplicatePercent, 2.5);
    EXPECT_DOUBLE_EQ(o.faults.reorderPercent, 3.0);
    EXPECT_DOUBLE_EQ(o.faults.truncatePercent, 0.5);
    EXPECT_DOUBLE_EQ(o.faults.corruptPercent, 4.0);
    EXPECT_EQ(o.faults.seed, 9u);
    EXPECT_EQ(o.faultTime, std::chrono::seconds(20));
    EXPECT_EQ(o.stallAt, std::chrono::seconds(5));
    EXPECT_EQ(o.stallFor, std::chrono::seconds(6));
    // The whole word must be a number, so "5%" is refused rather than read as 5.
    for (const char* bad : {"101", "-1", "ten", "5%"})
        EXPECT_THROW(parseProgramOptions({"--drop", bad}), std::invalid_argument) << bad;
}
