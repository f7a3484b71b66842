// Range gain tables: the encodings' documented cases, and the tables decoded
// back against a plain per-sample evaluation of the gain curves.
#include "geometry/LumoraGainVars.h"
#include "geometry/RangeTableEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lmr {
namespace {

// Cuts the table at its first all-zero entry, the end mark, and returns what comes before it. A
// zero value with a non-zero count is a flat run and is kept; both fields must be zero to end the
// table.
std::vector<RangeTableEntry> written(const std::vector<RangeTableEntry>& table)
{
    std::vector<RangeTableEntry> out;
    for (const auto& e : table) {
        if (e.value == 0 && e.count == 0)
            break;
        out.push_back(e);
    }
    return out;
}

// Sample values a table stands for: every entry adds its value once per
// sample for its count of samples.
std::vector<double> decode(const std::vector<RangeTableEntry>& table)
{
    std::vector<double> samples;
    // The running value carries over from entry to entry, so the first entry sets the absolute
    // start and later ones are increments: {1024, 1}, {2, 3} gives 1024, 1026, 1028, 1030.
    double value = 0;
    for (const auto& e : written(table))
        for (int32_t k = 0; k < e.count; ++k)
            samples.push_back(value += e.value);
    return samples;
}

// Puts the gain range into the top two bits of the gain word, so range 3 becomes 0xC000. The low
// 12 bits, which hold the fixed gain, stay zero.
CLumoraGainVars record(uint16_t absorption, uint16_t spreading, uint16_t gainRange, uint8_t mark)
{
    CLumoraGainVars r;
    r.absorptionGain = absorption;
    r.spreadingGain = spreading;
    r.transmitLength = 4;
    r.gainWord = static_cast<uint16_t>(gainRange << 14);
    r.transmitMark = mark;
    return r;
}

TEST(RangeTables, WithoutAbsorptionSpreadingAndTransmitTheTablesHoldTheFixedGain)
{
    CLumoraGainVars r;
    // 0x4ABC carries gain range 1 in bits 14 and 15 and the fixed code 0xABC in the low 12 bits;
    // only the code may appear in table A.
    r.gainWord = 0x4ABC;
    r.transmitLength = 0;
    ASSERT_TRUE(computeRangeTables(r, 0.01));
    ASSERT_EQ(r.tableA.size(), 1024u);
    ASSERT_EQ(r.tableB.size(), 1024u);
    EXPECT_EQ(written(r.tableA), (std::vector<RangeTableEntry>{{0xABC, 1}}));
    EXPECT_EQ(written(r.tableB), (std::vector<RangeTableEntry>{{1024, 1}}));
    // Checked on the raw table, since written() stops at the first zero entry and would hide
    // leftovers behind it.
    for (size_t i = 1; i < 1024; ++i)
        ASSERT_EQ(r.tableA[i], RangeTableEntry{}) << i;
}

TEST(RangeTables, TheFirstMetreStaysAtTheLowestCode)
{
    CLumoraGainVars r = record(100, 10, 0, 29);
    ASSERT_TRUE(computeRangeTables(r, 0.01));
    EXPECT_EQ(r.tableA[0], (RangeTableEntry{1024, 1}));
    const auto codes = decode(r.tableA);
    ASSERT_GT(codes.size(), 200u);
    // At 0.01 m per sample the first metre is samples 0 to 99, and they must match exactly,
    // without a tolerance for lag.
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(codes[i], 1024.0) << i;
    EXPECT_GT(codes.back(), 1024.0);
}

TEST(RangeTables, ACurveThatSaturatesEndsWithoutItsRunOfZeroIncrements)
{
    CLumoraGainVars r = record(200, 30, 3, 3);
    ASSERT_TRUE(computeRangeTables(r, 0.05));   // 2400 samples
    const auto entries = written(r.tableA);
    ASSERT_FALSE(entries.empty());
    // The last value is held after the table ends, so a closing flat run would add nothing. The
    // final entry must therefore be a real increment, and decoding gives fewer than the 2400
    // samples.
    EXPECT_NE(entries.back().value, 0);
    const auto codes = decode(r.tableA);
    EXPECT_LT(codes.size(), 2400u);
    EXPECT_NEAR(codes.back(), 3500.0, 11.0);
}

TEST(RangeTables, TooManyIncrementsCoarsenTheQuantumTenfold)
{
    // Increments alternating between 1 and 2 need one entry per sample.
    std::vector<double> dac{1024.0};
    // No two neighbouring increments are equal, so none of the 1099 merge; with the starting entry
    // they would need 1100 places in a table of 1024.
    for (int i = 1; i < 1100; ++i)
        dac.push_back(dac.back() + (i % 2 ? 1.0 : 2.0));
    std::vector<RangeTableEntry> table;
    encodeTableA(dac, table);
    ASSERT_EQ(table.size(), 1024u);
    // The starting code is cut to the coarser quantum as well: 1024 / 10 * 10 = 1020.
    EXPECT_EQ(table[0], (RangeTableEntry{1020, 1}));
    for (const auto& e : written(table))
        EXPECT_EQ(e.value % 10, 0) << e.value;
}

TEST(RangeTables, ARunLongerThanACountHoldsIsSplitIntoPiecesOf63)
{
    std::vector<double> dac{1024.0};
    for (int i = 1; i <= 150; ++i)
        dac.push_back(1024.0 + 2.0 * i);
    dac.push_back(dac.back());   // flat from here: the 150 increments of 2 close
    std::vector<RangeTableEntry> table;
    encodeTableA(dac, table);
    // The count field is six bits wide, so 150 splits into 63 + 63 + 24. Each piece repeats the
    // value, and decoding still adds 2 once per sample.
    EXPECT_EQ(written(table), (std::vector<RangeTableEntry>{{1024, 1}, {2, 63}, {2, 63}, {2, 24}}));
}

TEST(RangeTables, FewerThanTwoSamplesLeaveOnlyTheEndEntry)
{
    std::vector<RangeTableEntry> a, b;
    encodeTableA({1024.0}, a);
    encodeTableB({3.0}, b);
    // One sample has no increment to encode, and even its starting value is left out.
    EXPECT_TRUE(written(a).empty());
    EXPECT_TRUE(written(b).empty());
}

TEST(RangeTables, AnUnusableResolutionBuildsNoTables)
{
    CLumoraGainVars r = record(100, 20, 0, 29);
    // NaN compares false with everything, so a plain test for zero or less would let it pass. 1e-9
    // is positive but would need 120 / 1e-9 = 1.2e11 samples.
    for (double x : {0.0, -0.01, std::nan(""), 1e-9}) {
        EXPECT_FALSE(computeRangeTables(r, x)) << x;
        EXPECT_FALSE(r.hasTables());
    }
}

TEST(RangeTables, ACopyTakesTheParametersButNotTheTables)
{
    CLumoraGainVars r = record(100, 20, 1, 11);
    r.sourceLevel = -6;
    r.gateEnd = 77;
    ASSERT_TRUE(computeRangeTables(r, 0.04));
    CLumoraGainVars copy;
    // The target gets tables of its own first, so the test shows that assignment drops them and
    // does not merely skip copying.
    ASSERT_TRUE(computeRangeTables(copy, 0.04));
    copy = r;
    EXPECT_FALSE(copy.hasTables());
    EXPECT_EQ(copy.gainWord, r.gainWord);
    EXPECT_EQ(copy.sourceLevel, -6);
    EXPECT_EQ(copy.gateEnd, 77);
    ASSERT_TRUE(computeRangeTables(copy, 0.04));
    EXPECT_EQ(copy.tableA, r.tableA);
    EXPECT_EQ(copy.tableB, r.tableB);
}

// ---- decoded tables against an independent evaluation of the curves ----

struct Reference {
    std::vector<double> dac;
    std::vector<double> digitalDb;
};

// The receiver's gain budget written out sample by sample: analog gain from
// the amplifier's offset per gain range and 0.0178 dB per DAC code, the
// source term per transmit mark, digital gain for what is left.
Reference referenceCurves(double absorption, double spreading, int gainRange, int mark, double x)
{
    const double offsets[] = {-9.1611, -3.7595, 1.6842, 7.4563};
    const double h = offsets[gainRange];
    // What the weaker source lacks, 222.0 - g, is made up by the digital gain below: 6.02514 dB
    // for mark 11, 11.9041 dB for mark 5, nothing for mark 29.
    const double g = mark < 5 ? 205.4084 : mark < 7 ? 210.0959 : mark < 12 ? 215.97486 : 222.0;
    Reference ref;
    const int samples = static_cast<int>(std::ceil(120.0 / x));
    // Rounded up so that no sample short of one metre enters the curve, where log10 would turn
    // negative. At 0.03 m, 1 / 0.03 = 33.3 gives 34, and sample 34 lies at 1.02 m.
    const int firstMetre = static_cast<int>(std::ceil(1.0 / x));
    for (int i = 0; i < samples; ++i) {
        double required = 0.0;
        double code = 1024.0;
        if (i >= firstMetre) {
            const double metres = i * x;
            const double geometric = spreading * std::log10(metres);
            required = 2.0 * (absorption * metres / 1000.0 + geometric);
            // The analog part is capped by a curve with a fixed absorption of 70 per km. Its
            // constant part is negative for each g (-21.2 dB for 222.0), so from an absorption of
            // 70 upwards the ceiling is the smaller of the two and the digital gain covers the
            // difference.
            const double ceiling = 20.0 * std::log10(1.25) - g + 2.0 * (70.0 * metres / 1000.0 + geometric) + 198.885;
            code = (std::min(required, ceiling) - h) / 0.0178;
            code = code < 1024.0 ? 1024.0 : code > 3500.0 ? 3500.0 : code;
        }
        ref.dac.push_back(code);
        // In the first metre with gain range 0 and mark 29 the analog gain is 1024 * 0.0178 -
        // 9.1611 = 9.0661 dB while nothing is required, so the digital gain is -9.0661 dB, about
        // 361 on a scale where 1024 is 0 dB.
        ref.digitalDb.push_back(required - (code * 0.0178 + h) + 222.0 - g);
    }
    return ref;
}

struct ReferenceCase {
    uint16_t absorption, spreading, gainRange;
    uint8_t mark;
    double x;
    int quantum;   // of table A: 10 once the increments needed more than 1023 entries
};

class RangeTablesAgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

// Table A follows the curve with a lag of at most 10 codes plus one quantum
// and one sample's increment; table B stays within 1/32 dB plus the step of
// one unit of its integer gain. The sonar holds the last value of table A.
TEST_P(RangeTablesAgainstReference, DecodedTablesFollowTheCurves)
{
    const ReferenceCase c = GetParam();
    CLumoraGainVars r = record(c.absorption, c.spreading, c.gainRange, c.mark);
    ASSERT_TRUE(computeRangeTables(r, c.x));
    const Reference ref = referenceCurves(c.absorption, c.spreading, c.gainRange, c.mark, c.x);

    EXPECT_EQ(r.tableA[0], (RangeTableEntry{1024 / c.quantum * c.quantum, 1}));
    const auto codes = decode(r.tableA);
    ASSERT_FALSE(codes.empty());
    ASSERT_LE(codes.size(), ref.dac.size());
    // Runs over all reference samples, also those past the table's end, so a table A that stops
    // before its curve is flat fails here.
    for (size_t i = 0; i < ref.dac.size(); ++i) {
        const double code = i < codes.size() ? codes[i] : codes.back();
        ASSERT_NEAR(code, ref.dac[i], 11.0 + c.quantum) << "sample " << i;
    }

    const auto gains = decode(r.tableB);
    // The loop below checks just the samples table B has, so a table cut short must be caught
    // here.
    ASSERT_GT(gains.size(), ref.digitalDb.size() / 2);
    ASSERT_LE(gains.size(), ref.digitalDb.size());
    for (size_t i = 0; i < gains.size(); ++i) {
        // One unit weighs more at low gains: 20 * log10(1 + 1 / 360) is 0.024 dB, against 0.008 dB
        // at 1024. The 1e-9 absorbs floating-point rounding.
        const double tolerance = 1.0 / 32.0 + 20.0 * std::log10(1.0 + 1.0 / gains[i]) + 1e-9;
        ASSERT_NEAR(20.0 * std::log10(gains[i] / 1024.0), ref.digitalDb[i], tolerance) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, RangeTablesAgainstReference,
                         ::testing::Values(ReferenceCase{100, 20, 0, 29, 0.04, 1}, ReferenceCase{80, 10, 1, 11, 0.04, 10},
                                           ReferenceCase{120, 15, 2, 5, 0.03, 10}, ReferenceCase{90, 12, 3, 29, 0.025, 1},
                                           ReferenceCase{75, 10, 1, 29, 0.015, 1}, ReferenceCase{70, 20, 0, 29, 0.05, 1},
                                           ReferenceCase{100, 10, 0, 29, 0.01, 1}));

// ---- transmit mark ----

struct MarkCase {
    int16_t level;
    uint16_t gainRange;
    double nearMetres, farMetres;
    uint8_t mark;
};

class TransmitMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(TransmitMark, ChosenFromLevelGatesAndGainRange)
{
    const MarkCase c = GetParam();
    CLumoraGainVars r;
    r.sampleRate = 75000.0;   // 1 cm per sample at 1500 m/s
    r.sourceLevel = c.level;
    r.gainWord = static_cast<uint16_t>(c.gainRange << 14);
    // Gates are sample counts, 100 per metre here. Rounding keeps a product that lands just under
    // a whole number from losing a sample.
    r.gateStart = static_cast<uint16_t>(std::lround(c.nearMetres * 100));
    r.gateEnd = static_cast<uint16_t>(std::lround(c.farMetres * 100));
    chooseTransmitMark(r);
    EXPECT_EQ(r.transmitMark, c.mark);
    EXPECT_EQ(r.changed, 1);
    chooseTransmitMark(r);
    // The mark is settled by now, so clearing the flag and choosing once more shows that an
    // unchanged mark does not set it.
    r.changed = 0;
    chooseTransmitMark(r);
    EXPECT_EQ(r.changed, 0) << "the same mark again is no change";
}

// Several level 1 cases bracket a gate limit: in gain range 1 a far gate of 60 m gives mark 11 and
// 60.51 m gives 29; in range 3, 73 m gives 7 and a single sample further gives 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransmitMark,
    ::testing::Values(MarkCase{0, 0, 0, 0, 29}, MarkCase{-6, 3, 50, 100, 11}, MarkCase{-12, 0, 50, 100, 7},
                      MarkCase{-3, 0, 0, 0, 29}, MarkCase{1, 0, 3, 40, 11}, MarkCase{1, 0, 3, 50, 29},
                      MarkCase{1, 0, 3, 38, 7}, MarkCase{1, 0, 4.01, 10, 11}, MarkCase{1, 0, 5.51, 10, 29},
                      MarkCase{1, 1, 3, 60, 11}, MarkCase{1, 1, 3, 60.51, 29}, MarkCase{1, 1, 5.01, 10, 11},
                      MarkCase{1, 2, 3, 59.5, 7}, MarkCase{1, 2, 10.01, 10, 29}, MarkCase{1, 2, 3, 74.5, 11},
                      MarkCase{1, 3, 3, 73, 7}, MarkCase{1, 3, 3, 73.01, 11}, MarkCase{1, 3, 13.01, 20, 29},
                      MarkCase{200, 3, 3, 90.01, 29}));

TEST(TransmitMarkWithoutSampleRate, LeavesTheRecordAlone)
{
    CLumoraGainVars r;
    r.sourceLevel = 0;
    r.transmitMark = 5;
    // Level 0 yields mark 29 in the first case above, so a mark still at 5 shows that nothing was
    // chosen.
    chooseTransmitMark(r);
    EXPECT_EQ(r.transmitMark, 5);
    EXPECT_EQ(r.changed, 0);
}

TEST(RangeTablePacking, CountInTheLowSixBitsValueAbove)
{
    EXPECT_EQ(packTableAEntry({0xABC, 5}), 5u | (0xABCu << 6));
    EXPECT_EQ(packTableAEntry({0xABC, 5}) >> 24, 0u);
    EXPECT_EQ(packTableAEntry({0x1ABC, 63}), 63u | (0xABCu << 6));   // 12 value bits only
    // Table B has 26 value bits, which with the 6 count bits fill the 32-bit word completely.
    EXPECT_EQ(packTableBEntry({(1 << 26) - 1, 63}), 0xFFFFFFFFu);
    EXPECT_EQ(packTableBEntry({1024, 1}), 1u | (1024u << 6));
}

} // namespace
} // namespace lmr
