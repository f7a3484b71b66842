// The model tables against the published answers: every type, every feature.

#include "framework/base/LumoraModelTables.h"
#include "framework/base/tests/ScopedRunMode.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace gui;
using devicestest::ScopedRunMode;

namespace {

// The table by feature: which types have it (type 14's FrequencySelect apart).
const std::map<int, std::set<uint32_t>> kTypesByFeature = {
    {0, {11, 13, 17}},
    {1, {12, 14, 15, 16, 41, 47, 50, 56, 60, 64, 65}},
    {2, {14, 16, 41, 60, 64}},
    {3, {14, 16, 18, 41, 60, 64}},
    {4, {41, 60, 64}},
    {5, {11, 13, 14, 16, 41, 47, 50, 60, 64}},
    {6, {11, 13}},
    {7, {11, 13, 14, 16, 17, 41, 60, 64}},
    {8, {12, 15, 56, 65}},
    {9, {41, 47, 50, 60, 64, 65}},
    {10, {12, 15, 56, 65}},
    {11, {12, 15, 56, 65}},
    {12, {14, 16, 41, 60, 64}},
    {13, {14, 41, 47, 50, 60, 64}},
    {14, {47, 50}},
    {15, {11, 13, 14, 16, 17, 18, 41, 47, 50, 60, 64}},
    {16, {41, 60, 64, 65}},
    {17, {14, 16, 41, 60, 64, 65}},
    {18, {56, 65}},
    {19, {}},
    {20, {64}},
    {21, {}},
    {22, {17, 60}},
};

// Joins the known model ids with ids that appear in no row of kTypesByFeature, so the same loops
// also check that unknown types get no feature. The largest 32-bit value is among them because a
// lookup that narrows or indexes by the id would go astray there.
std::vector<uint32_t> probeTypes()
{
    std::vector<uint32_t> types(std::begin(kLumoraModelTypeIds), std::end(kLumoraModelTypeIds));
    for (uint32_t t : {0u, 10u, 19u, 38u, 66u, 1000u, 0xFFFFFFFFu})
        types.push_back(t);
    return types;
}

} // namespace

TEST(LumoraModelTables, FeaturesMatchTheTableInBothRunModes)
{
    // The four flag combinations are set explicitly, so the result does not depend on the modes
    // the test process started with; both flags are restored after each combination.
    for (bool dev : {false, true}) {
        for (bool eng : {false, true}) {
            ScopedRunMode d(app::RunMode::developer, dev);
            ScopedRunMode e(app::RunMode::engineering, eng);
            for (uint32_t type : probeTypes()) {
                for (const auto& [feature, types] : kTypesByFeature) {
                    // A type missing from a row is expected to lack the feature, so the empty rows
                    // 19 and 21 demand false for every probed type.
                    bool expected = types.count(type) != 0;
                    // This one answer follows the developer flag in place of the table: with
                    // developer on and engineering off it is true, with the two swapped it is
                    // false.
                    if (type == 14 && feature == FrequencySelect)
                        expected = dev;
                    EXPECT_EQ(lumoraModelSupports(type, feature), expected)
                        << "type " << type << " feature " << feature << " dev " << dev << " eng " << eng;
                }
            }
        }
    }
}

TEST(LumoraModelTables, FeatureNumbersOutsideTheRangeAreFalse)
{
    // The rows run from 0 to 22, so -1 and 23 lie just outside. 31 and 32 straddle the width of a
    // 32-bit word, where a shift by the feature number would stop being defined. The last value is
    // the smallest int, written as a subtraction because 2147483648 does not fit an int.
    for (uint32_t type : probeTypes())
        for (int feature : {-1, 23, 24, 31, 32, 1000, -2147483647 - 1})
            EXPECT_FALSE(lumoraModelSupports(type, feature)) << type << " " << feature;
}

TEST(LumoraModelTables, BearingAndApertureLimits)
{
    struct Case { uint32_t type; double maxB, minB, start, end; };
    // For most types the aperture ends 5 inside the bearing limits, as 60 gives 55 and 45 gives
    // 40. Types 41, 60 and 64 start at 2.5 and end at -2.5, so start may exceed end and the two
    // must not be sorted. Unknown ids get the same limits as type 11.
    const Case cases[] = {
        {11, 60, -60, -55, 55}, {12, 45, -45, -40, 40}, {13, 60, -60, -55, 55}, {14, 60, -60, -55, 55},
        {15, 45, -45, -40, 40}, {16, 60, -60, -55, 55}, {17, 65, -65, -60, 60}, {18, 65, -65, -60, 60},
        {41, 60, -60, 2.5, -2.5}, {47, 60, -60, -55, 55}, {50, 65, -65, -60, 60}, {56, 45, -45, -40, 40},
        {60, 60, -60, 2.5, -2.5}, {64, 60, -60, 2.5, -2.5}, {65, 45, -45, -40, 40},
        {0, 60, -60, -55, 55}, {10, 60, -60, -55, 55}, {66, 60, -60, -55, 55}, {123456, 60, -60, -55, 55},
    };
    for (const Case& c : cases) {
        // Both calls write to the same two variables, so the bearing values are checked before the
        // aperture call replaces them. The bearing call gives the maximum first, while the
        // aperture call gives the start first, which is usually the negative end.
        double a = 0, b = 0;
        lumoraBearingLimits(c.type, a, b);
        EXPECT_EQ(a, c.maxB) << c.type;
        EXPECT_EQ(b, c.minB) << c.type;
        lumoraApertureLimits(c.type, a, b);
        EXPECT_EQ(a, c.start) << c.type;
        EXPECT_EQ(b, c.end) << c.type;
    }
}

TEST(LumoraModelTables, MaximumRangeByFrequencyAndEngineeringMode)
{
    struct Case { uint32_t type; double low, high, lowEng, highEng; };
    // Engineering mode raises 12, 15 and 56 from 50 to 100 and leaves the others alone. High
    // frequency shortens the range of 41, 60 and 64 from 150 to 50, and that of 65 from 75 to 30.
    // Type 47 answers 0 like the unknown ids, although it has features.
    const Case cases[] = {
        {11, 150, 150, 150, 150}, {12, 50, 50, 100, 100}, {13, 150, 150, 150, 150}, {14, 150, 150, 150, 150},
        {15, 50, 50, 100, 100},   {16, 150, 150, 150, 150}, {17, 150, 150, 150, 150}, {18, 120, 120, 120, 120},
        {41, 150, 50, 150, 50},   {47, 0, 0, 0, 0},         {50, 150, 150, 150, 150}, {56, 50, 50, 100, 100},
        {60, 150, 50, 150, 50},   {64, 150, 50, 150, 50},   {65, 75, 30, 75, 30},     {0, 0, 0, 0, 0},
        {66, 0, 0, 0, 0},         {38, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        {
            // The inner block restores the flag before the second object records it and switches
            // it on.
            ScopedRunMode e(app::RunMode::engineering, false);
            EXPECT_EQ(lumoraMaxRange(c.type, false), c.low) << c.type;
            EXPECT_EQ(lumoraMaxRange(c.type, true), c.high) << c.type;
        }
        ScopedRunMode e(app::RunMode::engineering, true);
        EXPECT_EQ(lumoraMaxRange(c.type, false), c.lowEng) << c.type;
        EXPECT_EQ(lumoraMaxRange(c.type, true), c.highEng) << c.type;
    }
}

TEST(LumoraModelTables, AuxPortsSosStepAndFrequencyCount)
{
    struct Case { uint32_t type; int ports; double step; int frequencies; };
    // A frequency count of 0 marks an unknown id; a port count of 0 does not, since 47 and 50 have
    // no ports but one frequency. Type 16 alone has two of both.
    const Case cases[] = {
        {11, 1, 3.2, 1},  {12, 1, 0.01, 1}, {13, 1, 3.2, 1},  {14, 1, 0.01, 1}, {15, 1, 0.01, 1},
        {16, 2, 0.01, 2}, {17, 1, 3.2, 1},  {18, 1, 0.01, 1}, {41, 1, 0.01, 1}, {47, 0, 0.01, 1},
        {50, 0, 0.01, 1}, {56, 1, 0.01, 1}, {60, 1, 0.01, 1}, {64, 1, 0.01, 1}, {65, 1, 0.01, 1},
        {0, 0, 0.01, 0},  {10, 0, 0.01, 0}, {38, 0, 0.01, 0}, {66, 0, 0.01, 0}, {99999, 0, 0.01, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lumoraAuxPortCount(c.type), c.ports) << c.type;
        // Compared exactly: 0.01 and 3.2 have no exact binary form, so the function has to return
        // the same double as the literal.
        EXPECT_EQ(lumoraSosStep(c.type), c.step) << c.type;
        EXPECT_EQ(lumoraFrequencyCount(c.type), c.frequencies) << c.type;
    }
}

TEST(LumoraModelTables, DeviceTypeFromSonarTypeCode)
{
    const std::map<int, int> named = {{0, 11}, {1, 13}, {2, 17}, {29, 41}, {30, 14}, {31, 15},
                                      {33, 16}, {39, 56}, {40, 60}, {41, 64}, {49, 65}};
    // Sweeps past both ends of the named codes, so gaps such as 32 and negative codes are checked
    // to give 0.
    for (int code = -128; code <= 200; ++code) {
        // The answer for 28 depends on the second argument and has its own test below.
        if (code == 28)
            continue;
        const auto it = named.find(code);
        const int expected = it == named.end() ? 0 : it->second;
        EXPECT_EQ(lumoraDeviceTypeFromSonarType(int16_t(code), 0), expected) << code;
        // With code 28 a word of 6 would give type 50; here it must change nothing.
        EXPECT_EQ(lumoraDeviceTypeFromSonarType(int16_t(code), 6), expected) << code;
    }
    EXPECT_EQ(lumoraDeviceTypeFromSonarType(int16_t(-32768), 0), 0);
    EXPECT_EQ(lumoraDeviceTypeFromSonarType(int16_t(32767), 0), 0);
}

TEST(LumoraModelTables, GroupHeadCodeNeedsAHeadPositionInTheLowByte)
{
    struct Case { uint32_t word; int type; };
    // The cases agree with a test of bits 1 and 2 in the low byte: 0xF9 has every other bit of
    // that byte set and gives 0, while 2 and 4 are enough for 50. Higher bytes do not count: 0x106
    // passes through its low byte 6, and 0x600 fails because its low byte is 0.
    const Case cases[] = {{0, 0}, {1, 0}, {8, 0}, {0xF9, 0}, {0x100 | 0x6, 50}, {0x600, 0},
                          {2, 50}, {4, 50}, {6, 50}, {0xFF, 50}, {0xFFFFFF00u, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(lumoraDeviceTypeFromSonarType(28, c.word), c.type) << std::hex << c.word;
}
