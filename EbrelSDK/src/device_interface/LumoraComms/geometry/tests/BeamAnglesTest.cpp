// Beam angles of the frequency rows and what the image pipeline reads of them.
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr::test {
namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(BeamAngles, OuterBeamsOnTheLimitsEquallySpacedInSine)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(28, 0.0, 256, 120.0, 0);
    const auto angles = geometry.getBeamTable(0, true);
    ASSERT_EQ(angles.size(), 256u);
    EXPECT_DOUBLE_EQ(angles.front(), -Pi / 3);
    EXPECT_DOUBLE_EQ(angles.back(), Pi / 3);
    const double step = 2.0 * std::sin(Pi / 3) / 255.0;
    for (size_t i = 0; i < angles.size(); ++i) {
        EXPECT_NEAR(angles[i], -angles[255 - i], 1e-12) << i;
        if (i > 0) {
            EXPECT_NEAR(std::sin(angles[i]) - std::sin(angles[i - 1]), step, 1e-12) << i;
        }
    }
}

TEST(BeamAngles, HalfStepHeadsKeepTheOuterBeamsInside)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(1, 0.0, 256, 120.0, 0);
    const auto angles = geometry.getBeamTable(0, true);
    ASSERT_EQ(angles.size(), 256u);
    EXPECT_NEAR(std::sin(angles.front()), -std::sin(Pi / 3) * 255.0 / 256.0, 1e-12);
    EXPECT_NEAR(std::sin(angles.back()), std::sin(Pi / 3) * 255.0 / 256.0, 1e-12);
    EXPECT_GT(angles.front(), -Pi / 3);
}

TEST(BeamAngles, EqualTangentStartsOnTheStartAngle)
{
    for (int32_t headType : {1, 28}) {
        COTFMutex geometry(nullptr);
        geometry.setAperture(headType, 0.0, 64, 90.0, 2);
        geometry.setBeamSpacing(headType, 1, -0.7, 0.5, 2);
        const auto angles = geometry.getBeamTable(2, true);
        ASSERT_EQ(angles.size(), 64u);
        EXPECT_DOUBLE_EQ(angles.front(), -0.7) << headType;
        const double divisor = headType == 1 ? 64.0 : 63.0;
        const double tanStep = (std::tan(0.5) - std::tan(-0.7)) / divisor;
        for (size_t i = 1; i < angles.size(); ++i)
            EXPECT_NEAR(std::tan(angles[i]) - std::tan(angles[i - 1]), tanStep, 1e-12) << headType << " beam " << i;
    }
}

TEST(BeamAngles, EqualAngleAndUnknownSpacing)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(28, 0.0, 5, 40.0, 1);
    geometry.setBeamSpacing(28, 2, -0.2, 0.6, 1);
    const auto equal = geometry.getBeamTable(1, true);
    ASSERT_EQ(equal.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(equal[i], -0.2 + 0.2 * i, 1e-12);
    geometry.setBeamSpacing(28, 7, -0.2, 0.6, 1);
    for (double a : geometry.getBeamTable(1, true))
        EXPECT_EQ(a, 0.0);
}

TEST(BeamAngles, SpacingChangesMarkTheRowOnlyWhenSomethingDiffers)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(28, 0.0, 16, 60.0, 0);
    EXPECT_FALSE(geometry.isRowChanged(0));
    const double half = 30.0 * Pi / 180.0;
    geometry.setBeamSpacing(28, -1, -half, half, 0);
    EXPECT_FALSE(geometry.isRowChanged(0));
    geometry.setBeamSpacing(28, 0, -half, half, 0);
    EXPECT_TRUE(geometry.isRowChanged(0));
    geometry.setRowChanged(0, false);
    geometry.setBeamCount(16, 0);
    EXPECT_FALSE(geometry.isRowChanged(0));
    geometry.setBeamCount(32, 0);
    EXPECT_TRUE(geometry.isRowChanged(0));
    EXPECT_EQ(geometry.getBeamAngles(nullptr, 0, 0, true), 32);
}

TEST(BeamAngles, RowsOutsideTheFourAreIgnored)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(28, 0.0, 16, 60.0, 4);
    geometry.setBeamCount(8, -1);
    float buffer[4] = {};
    EXPECT_EQ(geometry.getBeamAngles(buffer, 4, 4, true), 0);
    EXPECT_TRUE(geometry.getBeamTable(7, true).empty());
    EXPECT_FALSE(geometry.isRowChanged(4));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(geometry.getBeamAngles(nullptr, 0, row, true), 0);
}

// A profiler whose row 0 the sonar confirmed holding (through the
// modifier-load toggle), after which the user changed the current set.
class HeldAndCurrentRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        geometry.setAperture(3, ProfilerSampleRate, 8, 60.0, 0);
        geometry.setBeamSpacing(3, 2, -0.4, 0.4, 0);
        geometry.armTransfers(0);
        geometry.onStatusToggles(false, false);
        geometry.onStatusToggles(false, true);
        geometry.setBeamCount(12, 0);
    }
    COTFMutex geometry{nullptr};
};

TEST_F(HeldAndCurrentRows, AnglesComeFromTheHeldSetUnlessTheCurrentIsAskedFor)
{
    ASSERT_EQ(geometry.heldSet().count(0), 8);
    float buffer[16] = {};
    EXPECT_EQ(geometry.getBeamAngles(buffer, 16, 0, false), 8);
    EXPECT_FLOAT_EQ(buffer[0], -0.4f);
    EXPECT_FLOAT_EQ(buffer[7], 0.4f);
    EXPECT_EQ(geometry.getBeamAngles(buffer, 16, 0, true), 12);
    EXPECT_EQ(geometry.getBeamTable(0, true).size(), 12u);
    EXPECT_EQ(geometry.getBeamTable(0, false).size(), 8u);
    EXPECT_EQ(geometry.getBeamAngles(nullptr, 0, 0, false), 8);
}

TEST_F(HeldAndCurrentRows, ASmallBufferTakesOnlyItsCapacity)
{
    float buffer[6];
    std::fill(std::begin(buffer), std::end(buffer), 99.0f);
    EXPECT_EQ(geometry.getBeamAngles(buffer, 4, 0, true), 12);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(buffer[i], 99.0f) << i;
    EXPECT_EQ(buffer[4], 99.0f);
    EXPECT_EQ(buffer[5], 99.0f);
}

TEST_F(HeldAndCurrentRows, BeamInfoFromTheHeldSetWhileItHasTheRow)
{
    int16_t mode = 0;
    double start = 0, end = 0;
    ASSERT_TRUE(geometry.getBeamInfo(0, mode, start, end));
    EXPECT_EQ(mode, 2);
    EXPECT_DOUBLE_EQ(start, -0.4);
    geometry.setAperture(3, ProfilerSampleRate, 8, 90.0, 0);   // frees the held row
    ASSERT_TRUE(geometry.getBeamInfo(0, mode, start, end));
    EXPECT_EQ(mode, -1);
    EXPECT_DOUBLE_EQ(end, Pi / 4);
    EXPECT_FALSE(geometry.heldSet().hasTable(0));
}

TEST(ModifierVars, CopiesAnglesAndLimitsButNotWeights)
{
    CLumoraModifierVars a;
    a.resizeRow(1, 3);
    a.table[1] = {0.1, 0.2, 0.3};
    a.startAngle[1] = -1.0;
    a.changed[1] = 1;
    a.spacingMode = 2;
    a.elementWeights.assign(6, {1.0, 2.0});
    CLumoraModifierVars b;
    b.resizeRow(2, 5);
    b.elementWeights.assign(4, {});
    b = a;
    EXPECT_EQ(b.table[1], a.table[1]);
    EXPECT_EQ(b.count(2), 0);
    EXPECT_TRUE(b.table[2].empty());
    EXPECT_EQ(b.startAngle[1], -1.0);
    EXPECT_EQ(b.changed[1], 1);
    EXPECT_EQ(b.spacingMode, 2);
    EXPECT_TRUE(b.elementWeights.empty());
}

} // namespace
} // namespace lmr::test
