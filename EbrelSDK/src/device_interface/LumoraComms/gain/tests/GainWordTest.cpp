// Gain word, gain units and percent conversions.
#include "gain/GainWord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr::test {
namespace {

struct UnitsCase {
    uint32_t units;
    uint16_t range;
    uint16_t value;
    uint16_t word;
};

TEST(GainUnits, UnitsGiveRangeValueAndWord)
{
    const UnitsCase cases[] = {
        {0, 0, 1000, 1000},        // below the floor: the floor
        {79, 0, 1000, 1000},
        {80, 0, 1000, 1000},
        {81, 0, 1006, 1006},       // one unit is 45/7 counts, truncated
        {499, 0, 3693, 3693},
        {500, 1, 3346, 0x4D12},
        {554, 1, 3693, 0x4E6D},
        {555, 2, 3346, 0x8D12},
        {610, 3, 3346, 0xCD12},
        {665, 3, 3700, 0xCE74},
        {666, 3, 3700, 0xCE74},    // above the top: the top, never a wrapped base
        {70000, 3, 3700, 0xCE74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        const GainRangeValue rv = GainUnitsToRangeValue(c.units);
        EXPECT_EQ(rv.range, c.range);
        EXPECT_EQ(rv.value, c.value);
        EXPECT_EQ(MainGainWord(rv.range, rv.value), c.word);
    }
}

TEST(GainUnits, WordGivesUnits)
{
    EXPECT_EQ(GainWordToUnits(0x43E8), 135);   // range 1, value 1000
    EXPECT_EQ(GainWordToUnits(1000), 80);
    EXPECT_EQ(GainWordToUnits(500), 80);        // below value 1000 only the range counts
    EXPECT_EQ(GainWordToUnits(0xCE74), 665);
    // The tables-loaded flag (bit 12) is not part of the value.
    EXPECT_EQ(GainWordToUnits(0xCE74 | 0x1000), 665);
}

TEST(GainUnits, EveryUnitSurvivesTheWordExceptBelowTheFloor)
{
    for (uint32_t units = 80; units <= MaxGainUnits; ++units) {
        const GainRangeValue rv = GainUnitsToRangeValue(units);
        const uint16_t back = GainWordToUnits(MainGainWord(rv.range, rv.value));
        // Truncation both ways loses at most one unit.
        EXPECT_LE(units - back, 1u) << units;
    }
}

TEST(GainUnits, PercentAndUnits)
{
    struct Case {
        uint32_t percent;
        uint32_t units;
    };
    const Case toUnits[] = {{0, 0}, {1, 6}, {50, 332}, {99, 658}, {100, 665}, {200, 1330}};
    for (const auto& c : toUnits)
        EXPECT_EQ(GainPercentToUnits(c.percent), c.units) << c.percent;
    EXPECT_EQ(GainUnitsToPercent(665), 100);
    EXPECT_EQ(GainUnitsToPercent(664), 99);
    EXPECT_EQ(GainUnitsToPercent(80), 12);
    // A percent above 100 ends at the top of the units, not wrapped in 16 bits.
    EXPECT_EQ(GainUnitsToRangeValue(GainPercentToUnits(9856)).value, 3700);
}

TEST(GainWord, RangeBitsByModelGroup)
{
    EXPECT_EQ(SerialLinkMainGainWord(3, 0x1234), 0xD234);
    EXPECT_EQ(MainGainWord(3, 0x1234), 0xC234);
    EXPECT_EQ(MainGainWord(0, 0x0FFF), 0x0FFF);
    EXPECT_EQ(MainGainWord(4, 0x0123), 0x0123);   // no range bits above 3
    EXPECT_EQ(SerialLinkMainGainWord(1, 0xFFFF), 0x7FFF);
    const GainRangeValue rv = SplitMainGainWord(0xCE74);
    EXPECT_EQ(rv.range, 3);
    EXPECT_EQ(rv.value, 3700);
}

TEST(GainWord, ProductionGainPolynomial)
{
    EXPECT_NEAR(ProductionGainDb(0, 0), 6.5332319, 1e-12);
    // Direct evaluation at value 2000 of the firmware's fitted polynomial.
    const double v = 2000;
    const double expected = 3.70457701e-15 * std::pow(v, 5) - 3.24209225e-19 * std::pow(v, 6) -
                            1.5679171e-11 * std::pow(v, 4) + 2.85180404e-8 * std::pow(v, 3) -
                            1.48535538e-5 * v * v + 0.0018670589 * v + 6.5332319;
    EXPECT_NEAR(ProductionGainDb(0, 2000), expected, 1e-9);
    for (uint16_t range = 1; range <= 3; ++range)
        EXPECT_NEAR(ProductionGainDb(range, 2000) - ProductionGainDb(0, 2000), 5.5 * range, 1e-9);
    EXPECT_NEAR(ProductionGainDb(4, 2000), ProductionGainDb(0, 2000), 1e-12);
}

} // namespace
} // namespace lmr::test
