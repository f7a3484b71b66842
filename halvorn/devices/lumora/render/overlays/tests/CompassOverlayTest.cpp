// The compass overlay's read-out and horizon as tables.

#include "devices/lumora/render/overlays/CompassOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gui {
namespace {

TEST(CompassOverlay, TheHeadingReadsBetweenZeroAndThreeSixty)
{
    struct Case {
        double heading;
        const char* text;
    };
    // Whole turns keep their side of zero: 360 and 720 read 360.0, while 0 and -360 read 0.0.
    // Others are brought into range, as 725 - 720 = 5, and 359.96 only reaches 360.0 by rounding
    // to one decimal. NaN reads as zero.
    const Case cases[] = {{-30, "330.0"}, {0, "0.0"},     {359.96, "360.0"}, {360, "360.0"},
                          {725, "5.0"},   {720, "360.0"}, {-360, "0.0"},     {-725, "355.0"},
                          {12.34, "12.3"}, {NAN, "0.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(compassHeadingText(c.heading), QString::fromLatin1(c.text) + QChar(0x00B0)) << c.heading;
}

TEST(CompassOverlay, TheHorizonTurnsWithTheRollAndSlidesWithThePitch)
{
    const auto level = horizonTexCoords(0, 0);
    EXPECT_EQ(level[0], QPointF(0, 0));
    EXPECT_EQ(level[2], QPointF(1, 1));
    const auto rolled = horizonTexCoords(90, 0);
    // The picture turns about its centre (0.5, 0.5), so a quarter turn takes the corner (0, 0) to
    // (1, 0).
    EXPECT_NEAR(rolled[0].x(), 1.0, 1e-12);
    EXPECT_NEAR(rolled[0].y(), 0.0, 1e-12);
    const auto pitched = horizonTexCoords(0, 30);
    EXPECT_NEAR(pitched[0].y(), -30 * 3.6 / 708, 1e-12);
    // Beyond 60 degrees the horizon stays at its end stop.
    EXPECT_EQ(horizonTexCoords(0, 85)[3], horizonTexCoords(0, 60)[3]);
    EXPECT_EQ(horizonTexCoords(0, -85)[3], horizonTexCoords(0, -60)[3]);
}

TEST(CompassOverlay, ThePartsShareOneSquareInTheTopRightCorner)
{
    // The square of 90 keeps 5 pixels from both edges: 800 - 90 - 5 = 705 and 600 - 90 - 5 = 505,
    // with y counted upwards.
    EXPECT_EQ(compassSquare(800, 600), QRectF(705, 505, 90, 90));
}

} // namespace
} // namespace gui
