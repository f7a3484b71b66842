// Steps and bearings, the sector test, range and bearing of a point and the
// rectangle a scan covers.
#include "devices/mechanical/scan/ScanGeometry.h"

#include <gtest/gtest.h>

using namespace mechsonar;

// Pins the scale and its zero: a step is 0.05625° and step 0 points astern, so 1600 gives 90 + 180
// = 270° and 6399 gives 539.94375 - 360 = 179.94375°.
TEST(ScanGeometry, StepsAndBearings)
{
    const std::pair<double, double> bearings[] = {{3200, 0}, {0, 180}, {1600, 270}, {4800, 90}, {6399, 179.94375}};
    for (const auto& [steps, degrees] : bearings)
        EXPECT_NEAR(bearingFromSteps(steps), degrees, 1e-9) << steps;

    struct Case {
        double degrees;
        std::uint32_t steps;
        std::uint16_t capped;
    };
    // The two functions part only at the top of the scale: 179.99° is 6399.82 steps, which rounds
    // to 6400 and is capped to 6399. Exactly 180° wraps to 0, and a negative bearing is accepted,
    // -90 being the same as 270.
    const Case cases[] = {{0, 3200, 3200}, {180, 0, 0}, {90, 4800, 4800}, {179.99, 6400, 6399}, {-90, 1600, 1600}};
    for (const Case& c : cases) {
        EXPECT_EQ(stepsFromBearing(c.degrees), c.steps) << c.degrees;
        EXPECT_EQ(stepsFromBearingCapped(c.degrees), c.capped) << c.degrees;
    }
}

TEST(ScanGeometry, SectorsThroughZeroAndTheEmptySector)
{
    struct Case {
        double bearing, start, end;
        bool inside;
    };
    // 350..20 runs through 0 and must hold bearings on both sides of it. Equal limits hold every
    // bearing, which computeZoomParams() relies on for a full circle.
    const Case cases[] = {{10, 350, 20, true},  {355, 350, 20, true}, {180, 350, 20, false},
                          {45, 0, 90, true},    {91, 0, 90, false},   {0, 0, 0, true},
                          {123.4, 0, 0, true},  {359.9, 0, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(isInSector(c.bearing, c.start, c.end), c.inside) << c.bearing << " in " << c.start << ".." << c.end;
}

TEST(ScanGeometry, RangeAndBearingOfWorldPoints)
{
    struct Case {
        Point2 point;
        HeadMounting mounting;
        double range, bearing;
    };
    // A point on the head itself must give bearing 0. The last two rows test the mounting: the
    // offset is subtracted first, so 2,12 seen from 2,2 is 10 m ahead, and a heading of 90 turns
    // bearing 0 into 270.
    const Case cases[] = {
        {{0, 0}, {}, 0, 0},
        {{0, 10}, {}, 10, 0},
        {{10, 0}, {}, 10, 90},
        {{0, -5}, {}, 5, 180},
        {{-3, 0}, {}, 3, 270},
        {{2, 12}, {2, 2, 0}, 10, 0},
        {{0, 10}, {0, 0, 90}, 10, 270},
    };
    for (const Case& c : cases) {
        const RangeBearing rb = worldToRangeBearing(c.point, c.mounting);
        EXPECT_NEAR(rb.range, c.range, 1e-9) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(rb.bearing, c.bearing, 1e-9) << c.point.x << "," << c.point.y;
    }
}

TEST(ScanGeometry, TheRectangleACoversScanCovers)
{
    struct Case {
        const char* what;
        std::uint16_t rangeDm;
        bool continuous;
        double start, end;
        HeadMounting mounting;
        Rect rect;
    };
    // 10 m × sin 45°, the sideways reach of a 315..45 sector.
    const double h = 7.0710678118654755;
    // Rectangles are given as left, bottom, right, top. The moved circle is the 20 m square
    // shifted by 3 and -1. For 315..45 the bottom is 0 because the head's own position belongs to
    // the rectangle, and the top is the full 10 m because the sector includes straight ahead.
    const Case cases[] = {
        {"continuous at 20 m", 200, true, 0, 0, {}, {-20, -20, 20, 20}},
        {"continuous, moved", 200, true, 0, 0, {3, -1, 0}, {-17, -21, 23, 19}},
        {"315..45 at 10 m", 100, false, 315, 45, {}, {-h, 0, h, 10}},
        {"0..90 at 10 m", 100, false, 0, 90, {}, {-10, 0, 10, 10}},
        {"90..180 at 10 m", 100, false, 90, 180, {}, {-10, -10, 10, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = scanBoundingRect(c.rangeDm, c.continuous, c.start, c.end, c.mounting);
        EXPECT_NEAR(r.left, c.rect.left, 1e-9) << c.what;
        EXPECT_NEAR(r.bottom, c.rect.bottom, 1e-9) << c.what;
        EXPECT_NEAR(r.right, c.rect.right, 1e-9) << c.what;
        EXPECT_NEAR(r.top, c.rect.top, 1e-9) << c.what;
    }
}
