// The combined-frequency display's placement rules as tables.

#include "devices/lumora/render/overlays/CombinedFreqLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gui {
namespace {

TEST(CombinedFreqLayout, StackedWhenTheViewIsAtLeastThreeQuartersAsHighAsWide)
{
    struct Case {
        int width;
        int height;
        bool stacked;
    };
    // Three quarters of the width is cut to a whole number before the comparison. For 801 x 600
    // that is 600.75, cut to 600, so the view still counts as stacked, and 3 x 2 passes because
    // 2.25 becomes 2. At 800 x 599 the limit is exactly 600 and the height misses it by one.
    const Case cases[] = {{800, 600, true}, {800, 599, false}, {801, 600, true}, {1920, 1080, false},
                          {3, 2, true},     {0, 0, true},      {600, 800, true}};
    for (const Case& c : cases)
        EXPECT_EQ(combinedStacked(c.width, c.height), c.stacked) << c.width << " x " << c.height;
}

TEST(CombinedFreqLayout, TheSecondFanGoesAboveOrBeside)
{
    // With the first flag false there is no shift, even though the stacked flag is set.
    EXPECT_EQ(secondFanOffset(false, true, 20, -60, 60), QVector3D());
    // Stacked, the shift is the range and an eighth more: 20 + 2.5 = 22.5 upwards.
    EXPECT_EQ(secondFanOffset(true, true, 20, -60, 60), QVector3D(0, 22.5f, 0));
    // Beside: width 20 (sin 60 + sin 60) = 34.64, and a sixth more.
    const QVector3D beside = secondFanOffset(true, false, 20, -60, 60);
    // The shift is to the left, hence the minus sign: 34.64 x 7 / 6 = 40.41. The tolerance allows
    // for the float components of QVector3D.
    EXPECT_NEAR(beside.x(), -20 * 2 * std::sin(M_PI / 3) * 7 / 6, 1e-4);
    EXPECT_EQ(beside.y(), 0.0f);
    EXPECT_NEAR(secondFanOffset(true, false, 10, -45, 45).x(), -10 * std::sqrt(2.0) * 7 / 6, 1e-4);
}

TEST(CombinedFreqLayout, DualFansAreDrawnAtTheCurrentRange)
{
    // The flag picks which of the two ranges is used: true the first, false the second.
    EXPECT_DOUBLE_EQ(dualDisplayRange(true, 30, 20), 30);
    EXPECT_DOUBLE_EQ(dualDisplayRange(false, 30, 20), 20);
    // A 0-10 m state drawn at 30 m, sonar turned by 90 degrees at (1, 2).
    const QMatrix4x4 m = dualFanMatrix(QMatrix4x4(), {1, 2, 0}, 90, 30, 0, 10, false);
    const QVector3D tip = m.map(QVector3D(0, 10, 0));
    // The point at 10 m is scaled by 30 / (10 - 0) = 3 to 30 m, turned from +y to +x by the 90
    // degrees, then moved by (1, 2), which gives (31, 2). Moving before turning or scaling would
    // land elsewhere.
    EXPECT_NEAR(tip.x(), 31, 1e-4);
    EXPECT_NEAR(tip.y(), 2, 1e-4);
    const QMatrix4x4 mirrored = dualFanMatrix(QMatrix4x4(), {}, 0, 10, 0, 10, true);
    // Here the scale is 10 / 10 = 1 and nothing is turned, so only the sign of x changes.
    EXPECT_EQ(mirrored.map(QVector3D(1, 1, 0)), QVector3D(-1, 1, 0));
    EXPECT_EQ(dualFanMatrix(QMatrix4x4(), {}, 0, 10, 5, 5, false).map(QVector3D(1, 0, 0)), QVector3D(1, 0, 0))
        << "an empty range interval is not scaled to infinity";
}

TEST(CombinedFreqLayout, TheOutlineMovesWithTheSecondFanOnlyWhenItApplies)
{
    const QVector3D offset(0, 22.5f, 0);
    EXPECT_EQ(combinedOutlineMatrix(QMatrix4x4(), {1, 0, 0}, offset, true, 0, false).map(QVector3D()),
              QVector3D(1, 22.5f, 0));
    EXPECT_EQ(combinedOutlineMatrix(QMatrix4x4(), {1, 0, 0}, offset, false, 0, false).map(QVector3D()),
              QVector3D(1, 0, 0));
}

TEST(CombinedFreqLayout, TheBlendBandFadesHighIntoLow)
{
    // The band is an eighth of the range interval: 20 / 8 = 2.5.
    EXPECT_DOUBLE_EQ(blendRegionSize(0, 20), 2.5);
    struct Case {
        double distance;
        double weight;
    };
    // Blend at 7.5 m over 2.5 m: high below 6.25, low from 8.75.
    const Case cases[] = {{0, 0}, {6.2, 0}, {6.25, 0}, {7.5, 0.5}, {8.125, 0.75}, {8.75, 1}, {30, 1}};
    // The weight rises linearly across the band and is held at 0 and 1 outside it. At 8.125 m it
    // is (8.125 - 6.25) / 2.5 = 0.75.
    for (const Case& c : cases)
        EXPECT_NEAR(lowFrequencyWeight(c.distance, 7.5, 2.5), c.weight, 1e-12) << c.distance;
    // With a band of zero the blend distance itself already belongs to the low frequency.
    EXPECT_DOUBLE_EQ(lowFrequencyWeight(7.5, 7.5, 0), 1.0) << "no band: a hard edge";
    EXPECT_DOUBLE_EQ(lowFrequencyWeight(7.4, 7.5, 0), 0.0);
}

TEST(CombinedFreqLayout, AHitLiesWithinTheFansBearingsAndRange)
{
    struct Case {
        double bearing;
        double range;
        bool invert;
        bool inside;
    };
    // Bearings run from 60 (first) to -45 (last), range interval 2-22.
    const Case cases[] = {{0, 10, false, true},   {60, 20, false, true},  {61, 10, false, false},
                          {-46, 10, false, false}, {0, 20.5, false, false}, {0, -0.1, false, false},
                          {-60, 10, true, true},   {45, 10, true, true},    {50, 10, true, false}};
    // The range of a hit counts from the start of the interval, so it may run from 0 to 22 - 2 =
    // 20, and 20.5 is outside. Both limits belong to the fan, as (60, 20) shows. Inverting negates
    // the bearing first: 45 becomes -45 and is just inside, 50 becomes -50 and is not.
    for (const Case& c : cases)
        EXPECT_EQ(insideDualFan(c.bearing, c.range, 60, -45, 2, 22, c.invert), c.inside)
            << c.bearing << " " << c.range << " " << c.invert;
}

} // namespace
} // namespace gui
