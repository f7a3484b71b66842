// Gain curves against values computed independently (reference/curves.py),
// directly and through the packed tables the sonar receives.
#include "PackedTableReader.h"
#include "config/LmrPingConfig.h"
#include "gain/GainCoefficients.h"
#include "gain/GainCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lmr::test {
namespace {

// Compares computed gain curves with reference samples read from a text file, once directly from
// ComputeGainCurves and once after the curves have been encoded, packed, unpacked and run back
// into codes. The fixture loads the file one time and shares the configurations read-only between
// its tests. The remaining tests need no reference data and cover the choice of absorption,
// refused carriers and the limit on curve length.
struct ReferenceSample {
    size_t index;
    double tvg, amplifier, digital;
};

// Three kinds of line fill this: a config line sets the inputs from name to clamp, a summary line
// sets resolution to sampleCount, and each sample line appends one entry to samples.
struct ReferenceConfig {
    std::string name;
    double carrier = 0;
    int clockMode = 0;
    bool highResolution = false;
    double percent = 0;
    uint16_t endRange = 0;
    uint16_t speedOfSoundX10 = 0;
    double boost1 = 0, boost2 = 0, boost3 = 0, clamp = 0;
    double resolution = 0, absorption = 0;
    size_t firstSample = 0, sampleCount = 0;
    std::vector<ReferenceSample> samples;
};

std::vector<ReferenceConfig> LoadReference()
{
    // A file that cannot be opened gives an empty list rather than an error here; the count check
    // in the first test catches it.
    std::ifstream file(GAIN_CURVES_REFERENCE);
    std::vector<ReferenceConfig> configs;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "config") {
            ReferenceConfig c;
            int highResolution = 0;
            in >> c.name >> c.carrier >> c.clockMode >> highResolution >> c.percent >> c.endRange >>
                c.speedOfSoundX10 >> c.boost1 >> c.boost2 >> c.boost3 >> c.clamp;
            c.highResolution = highResolution != 0;
            configs.push_back(c);
        } else if (kind == "summary" && !configs.empty()) {
            // Summary and sample lines carry no name and belong to the latest config line, so the
            // order of lines in the file matters.
            auto& c = configs.back();
            in >> c.resolution >> c.absorption >> c.firstSample >> c.sampleCount;
        } else if (kind == "sample" && !configs.empty()) {
            ReferenceSample s{};
            in >> s.index >> s.tvg >> s.amplifier >> s.digital;
            configs.back().samples.push_back(s);
        }
        // Blank lines leave kind empty and are passed over, as are lines starting with #. Any
        // other line whose fields fail to parse is reported, and loading goes on so that one run
        // shows all bad lines.
        if (!kind.empty() && kind[0] != '#' && in.fail())
            ADD_FAILURE() << "unreadable reference line: " << line;
    }
    return configs;
}

class GainCurvesReference : public ::testing::Test {
protected:
    // Static, so the file is parsed once for the suite and not again for each test.
    static void SetUpTestSuite() { s_configs = new std::vector<ReferenceConfig>(LoadReference()); }
    static void TearDownTestSuite()
    {
        delete s_configs;
        s_configs = nullptr;
    }
    static const std::vector<ReferenceConfig>& configs() { return *s_configs; }

private:
    static std::vector<ReferenceConfig>* s_configs;
};
std::vector<ReferenceConfig>* GainCurvesReference::s_configs = nullptr;

TEST_F(GainCurvesReference, ReferenceHasEveryConfiguration)
{
    // The other reference tests loop over the configurations and would pass without checking
    // anything if the list were empty.
    ASSERT_EQ(configs().size(), 4u);
    for (const auto& c : configs())
        EXPECT_GE(c.samples.size(), 40u) << c.name;
}

TEST_F(GainCurvesReference, CurvesMatchTheFormulas)
{
    for (const auto& c : configs()) {
        SCOPED_TRACE(c.name);
        GainCurveInputs in;
        in.speedOfSoundX10 = c.speedOfSoundX10;
        in.endRange = c.endRange;
        in.percent = c.percent;
        in.boost1 = c.boost1;
        in.boost2 = c.boost2;
        in.boost3 = c.boost3;
        in.clamp = c.clamp;
        GainCurves curves;
        ASSERT_TRUE(ComputeGainCurves(in, {c.carrier, c.clockMode, c.highResolution}, curves));
        EXPECT_NEAR(curves.resolution, c.resolution, 1e-15);
        EXPECT_EQ(curves.absorption, c.absorption);
        EXPECT_EQ(curves.firstSample, c.firstSample);
        // Has to be fatal: the reference indexes below are used unchecked on the curve vectors, so
        // their length must agree first.
        ASSERT_EQ(curves.tvg.size(), c.sampleCount);
        for (const auto& s : c.samples) {
            EXPECT_NEAR(curves.tvg[s.index], s.tvg, 1e-9) << s.index;
            EXPECT_NEAR(curves.amplifier[s.index], s.amplifier, 1e-9) << s.index;
            EXPECT_NEAR(curves.digital[s.index], s.digital, 1e-9) << s.index;
        }
    }
}

TEST_F(GainCurvesReference, PackedTablesCarryTheCurves)
{
    for (const auto& c : configs()) {
        SCOPED_TRACE(c.name);
        GainCoefficients gain;
        LmrPingConfig config;
        config.setU16(LmrPingConfig::SpeedOfSound, c.speedOfSoundX10);
        config.setU16(LmrPingConfig::EndRange, c.endRange);
        // Unlike the direct test, the inputs go in through the public setters here, so this also
        // covers how they reach the computation.
        gain.PatchPingConfig(config);
        gain.SetPercentGain(c.percent);
        gain.SetBoost(c.boost1, c.boost2, c.boost3);
        gain.SetClamp(c.clamp);
        ASSERT_TRUE(gain.ComputeCurves(c.carrier, c.clockMode, c.highResolution));
        EXPECT_EQ(gain.GetAbsorption(), c.absorption);

        for (uint32_t stage = 0; stage < GainStageCount; ++stage) {
            SCOPED_TRACE(stage);
            const IGainCodec& codec = gain.Codec(stage);
            const double tolerance = gain.EncodingTolerance(stage);
            EXPECT_EQ(tolerance, 1.0 / 32.0);   // these curves fit without coarsening
            PackedGainTable packed;
            ASSERT_TRUE(gain.PackedTable(stage, packed));
            const auto entries = UnpackEntries(packed);
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.back().value, 0);
            EXPECT_EQ(entries.back().count, 0);
            EXPECT_LE(entries.size(), GainTable::Capacity);
            // Expands the runs to one code per sample, so a reference index can be used directly.
            const auto codes = RunTable(entries, c.sampleCount);
            for (const auto& s : c.samples) {
                const double y = stage == GainStageDigital ? s.digital
                                 : stage == GainStageTvg   ? s.tvg
                                                           : s.amplifier;
                // A curve value may lie outside what the codes can express, such as an amplifier
                // gain above its top of about 15.2 dB, so the table is held to the nearest
                // expressible value and not to the raw one.
                const double expected = Representable(codec, y);
                EXPECT_NEAR(codec.Decode(static_cast<double>(codes[s.index])), expected,
                            EncodingBound(codec, expected, tolerance))
                    << "sample " << s.index;
            }
        }
    }
}

TEST(GainCurves, AbsorptionFollowsTheNearestCarrier)
{
    struct Case {
        double carrier;
        double absorption;
    };
    // The table has three carriers, 435 kHz, 720 kHz and 1.2 MHz, and those beyond either end take
    // the end value. Both midpoints go to 720 kHz, so a tie is resolved upward at 577.5 kHz but
    // downward at 960 kHz.
    const Case cases[] = {{434028, 110}, {1205633, 550}, {723380, 223}, {100000, 110}, {5e6, 550},
                          {577500, 223},   // halfway between 435 and 720 kHz
                          {960000, 223}};  // halfway between 720 kHz and 1.2 MHz
    for (const auto& c : cases) {
        EXPECT_EQ(AbsorptionForCarrier(c.carrier), c.absorption) << c.carrier;
        GainCoefficients gain;
        ASSERT_TRUE(gain.ComputeCurves(c.carrier, 1, false));
        EXPECT_EQ(gain.GetAbsorption(), c.absorption) << c.carrier;
    }
}

TEST(GainCurves, NoResolutionLeavesEverythingAsItWas)
{
    // NaN is listed separately because every ordered comparison with it is false, so a plain test
    // for zero or less would let it through.
    for (double carrier : {0.0, -720000.0, std::nan("")}) {
        GainCoefficients gain;
        PackedGainTable before;
        ASSERT_TRUE(gain.PackedTable(GainStageTvg, before));
        EXPECT_FALSE(gain.ComputeCurves(carrier, 1, false)) << carrier;
        PackedGainTable after;
        ASSERT_TRUE(gain.PackedTable(GainStageTvg, after));
        // A refused computation must not touch the tables, which are already readable before the
        // first successful one, nor the default absorption of 90.
        EXPECT_EQ(before, after);
        EXPECT_EQ(gain.GetAbsorption(), 90.0);
    }
}

TEST(GainCurves, AFineResolutionStopsAtWhatATableCanDescribe)
{
    GainCurveInputs in;
    GainCurves curves;
    ASSERT_TRUE(ComputeGainCurves(in, {10e6, 1, false}, curves));   // 0.6 mm samples
    // Too many samples is not a failure: the call succeeds and the curve is cut at the limit.
    EXPECT_EQ(curves.tvg.size(), MaxGainCurveSamples);
}

} // namespace
} // namespace lmr::test
