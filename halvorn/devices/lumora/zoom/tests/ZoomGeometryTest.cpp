/*
 * Checks the zoom geometry against values that can be worked out by hand, in tables of named or
 * commented cases. Most cases use a fan of range 10 and aperture -60 to 60 with the sonar at the
 * origin, whose bounding rectangle comes from zoomRectFor, so an error there also shows up in the
 * sector tests.
 */
#include "devices/lumora/zoom/ZoomGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lumora {
namespace {

// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr double kDeg = 57.29577951308232;

ZoomSector fan(double range = 10.0)
{
    ZoomSector s;
    s.range = range;
    s.upper = 60.0;
    s.lower = -60.0;
    s.sectorRect = zoomRectFor(60.0, range);
    return s;
}

TEST(ZoomGeometryTest, PointsBecomeRangeAndBearingAboutTheSonar)
{
    struct Case {
        QPointF point, origin;
        double rotation, range, bearing;
    } cases[] = {
        {{0, 5}, {0, 0}, 0, 5, 0},
        {{-1, 1}, {0, 0}, 0, std::sqrt(2.0), 45},     // counter-clockwise is positive
        {{1, 1}, {0, 0}, 0, std::sqrt(2.0), -45},
        {{0, -3}, {0, 0}, 0, 3, 180},                // straight behind
        {{4, 2}, {2, 2}, 90, 2, 0},                  // turned a quarter: +x is ahead
        {{2, 2}, {2, 2}, 0, 0, 180},                 // the origin itself
    };
    for (const Case& c : cases) {
        const RangeBearing rb = cartesianToPolar(c.point, c.origin, c.rotation);
        EXPECT_NEAR(rb.range, c.range, 1e-9) << c.point.x() << "," << c.point.y();
        EXPECT_NEAR(std::fabs(rb.bearing), std::fabs(c.bearing), 1e-9) << c.point.x() << "," << c.point.y();
        // Straight behind is both 180 and -180, and rounding may pick either, so the sign is
        // checked only for other bearings.
        if (std::fabs(c.bearing) != 180) {
            EXPECT_NEAR(rb.bearing, c.bearing, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(bearingDirection(0, 0), 90);
    EXPECT_DOUBLE_EQ(bearingDirection(-60, 90), 300);
}

TEST(ZoomGeometryTest, TheRectangleShownBecomesASectorOfTheFan)
{
    // About 6.3 degrees, so the case that uses it expects 7.3 after widening. Its nearest range is
    // 9, on the centre line, and not the corner's 9.06.
    const double nearCornerBearing = std::atan2(1.0, 9.0) * kDeg;   // corner (-1, 9)
    struct Case {
        const char* name;
        QRectF area;
        ZoomBounds expected;
    } cases[] = {
        // Nothing of the fan: no candidate at all.
        {"wholly outside the fan", QRectF(20, 20, 5, 5), {10.0, 0.0, -59.0, 59.0}},
        // The sonar inside: from 0 and the whole aperture, widening clipped back.
        {"containing the sonar", QRectF(-1, -1, 2, 2), {0.0, std::sqrt(2.0), 60.0, -60.0}},
        // Corners past the range count as R.
        {"reaching past the range", QRectF(-1, 9, 2, 3), {9.0, 10.0, nearCornerBearing + 1.0, -nearCornerBearing - 1.0}},
        // A strip across the fan with every corner outside the aperture: ranges from
        // the crossings of the centre line (3, 4) and of both edge lines (6, 8).
        {"strip with its corners outside the aperture", QRectF(-20, 3, 40, 1), {3.0, 8.0, 60.0, -60.0}},
    };
    // In the strip case the edge lines, 60 degrees off centre, meet y = 3 and y = 4 at twice those
    // distances, hence the 8.
    for (const Case& c : cases) {
        const ZoomBounds b = zoomBoundsFromArea(c.area, fan());
        EXPECT_NEAR(b.startRange, c.expected.startRange, 1e-9) << c.name;
        EXPECT_NEAR(b.endRange, c.expected.endRange, 1e-9) << c.name;
        EXPECT_NEAR(b.startBearing, c.expected.startBearing, 1e-9) << c.name;
        EXPECT_NEAR(b.endBearing, c.expected.endBearing, 1e-9) << c.name;
    }
}

TEST(ZoomGeometryTest, OverlapWithTheFan)
{
    // The case behind the sonar needs the test on y, since its corners are in range and their
    // folded bearings fall within the aperture. The shifted one lands at (-1, 4), and the wide one
    // is found only by its top and bottom sides crossing the centre line.
    struct Case {
        const char* name;
        QRectF area;
        QPointF offset;
        bool overlaps;
    } cases[] = {
        {"a corner inside", QRectF(-1, 4, 2, 2), {}, true},
        {"behind the sonar", QRectF(-1, -5, 2, 2), {}, false},
        {"beyond the range", QRectF(-1, 11, 2, 2), {}, false},
        {"outside the aperture, left", QRectF(-9, 1, 1, 1), {}, false},
        {"shifted into the fan", QRectF(20, 20, 2, 2), {-21, -16}, true},
        {"wider than the fan at mid range, no corner inside", QRectF(-20, 4, 40, 1), {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoomAreaOverlapsSector(c.area, c.offset, 10.0, 60.0, -60.0), c.overlaps) << c.name;
}

TEST(ZoomGeometryTest, ZoomRectHoldsTheWidestFan)
{
    const double R = 100.0;
    const QRectF wide = zoomRectFor(60.0, R);
    EXPECT_NEAR(wide.left(), -R * std::cos(30.0 / kDeg), 1e-9);
    EXPECT_NEAR(wide.right(), R * std::cos(30.0 / kDeg), 1e-9);
    EXPECT_NEAR(wide.top(), 0.0, 1e-9);
    EXPECT_NEAR(wide.bottom(), R, 1e-9);
    const QRectF narrow = zoomRectFor(45.0, R);
    EXPECT_NEAR(narrow.right(), R * std::cos(45.0 / kDeg), 1e-9);
    // Past a half angle of 90 the sides reach the full range and the rectangle extends behind the
    // sonar, here to about -70.7.
    const QRectF behind = zoomRectFor(135.0, R);
    EXPECT_NEAR(behind.right(), R, 1e-9);
    EXPECT_NEAR(behind.left(), -R, 1e-9);
    EXPECT_NEAR(behind.top(), -R * std::sin(45.0 / kDeg), 1e-9);
}

} // namespace
} // namespace lumora
