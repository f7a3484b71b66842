// The acoustic-zoom request for a drawn rectangle: its sector by where the
// rectangle lies, its bin window within the range, and the kept factor.
#include "devices/mechanical/scan/ZoomArea.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mechsonar;

namespace {

// Step 0 lies at bearing 180 and 16 steps make 0.9 degrees, so bearing 0 is step 3200 and 90 is
// 4800. The bearing must not be below -180: fmod keeps the sign, and a negative value does not
// convert to an unsigned one.
std::uint16_t zoomSteps(double bearing) { return std::uint16_t(std::trunc(std::fmod(bearing + 180.0, 360.0) * 16.0 / 0.9)); }
// Uses the library's own conversion, so the sector test checks which corner is chosen, not the
// bearing arithmetic.
double bearingOf(double x, double y) { return worldToRangeBearing({x, y}, HeadMounting{}).bearing; }

ZoomAreaInput input(Rect area, double start, double end)
{
    ZoomAreaInput in;
    in.area = area;
    in.rangeDm = 100;
    in.startBearing = start;
    in.endBearing = end;
    // Has to be built from the same range, sector and mounting as the other fields.
    in.scanRect = scanBoundingRect(in.rangeDm, false, start, end, in.mounting);
    in.numBins = 400;
    return in;
}

} // namespace

TEST(ZoomArea, TheRectanglesPlaceDecidesItsSector)
{
    struct Case {
        const char* what;
        Rect area;
        double start, end;
        double left, right;
    };
    // Seen from the head, a north-east rectangle is bounded by its upper left and lower right
    // corners, (2,6) and (5,3) in the first row. A corner past the sector's end is replaced by the
    // end itself, and a rectangle around the head takes the whole sector.
    const Case cases[] = {
        {"north-east inside 0..90", {2, 3, 5, 6}, 0, 90, bearingOf(2, 6), bearingOf(5, 3)},
        {"north-east reaching past the end", {1, 0.5, 9, 2}, 0, 45, bearingOf(1, 2), 45.0},
        {"around the head", {-1, -1, 1, 1}, 300, 60, 300.0, 60.0},
    };
    for (const Case& c : cases) {
        devset::ZoomParamsInfo previous;
        previous.factor = 9;
        const devset::ZoomParamsInfo zoom = computeZoomParams(input(c.area, c.start, c.end), previous);
        EXPECT_EQ(zoom.leftLimit, zoomSteps(c.left)) << c.what;
        EXPECT_EQ(zoom.rightLimit, zoomSteps(c.right)) << c.what;
        EXPECT_EQ(zoom.factor, 9) << c.what;
        // Despite their names these two carry the sector limits again; the rectangle's place is in
        // positionX and positionY.
        EXPECT_EQ(zoom.areaX, zoom.leftLimit);
        EXPECT_EQ(zoom.areaY, zoom.rightLimit);
    }
}

TEST(ZoomArea, TheBinWindowSpansTheNearestAndFarthestPointsWithinRange)
{
    const Rect area{2, 3, 5, 6};
    const devset::ZoomParamsInfo zoom = computeZoomParams(input(area, 0, 90), {});
    const double nearest = std::hypot(2.0, 3.0);
    const double farthest = std::hypot(5.0, 6.0);
    // 400 bins over 10 m make 40 bins per metre: 3.606 m gives 144 and 7.810 m gives 313. Rounding
    // down at the start and up at the end keeps the whole rectangle in the window.
    EXPECT_EQ(zoom.startBin, std::floor(nearest / 10.0 * 400));
    EXPECT_EQ(zoom.endBin, std::ceil(farthest / 10.0 * 400));
    EXPECT_EQ(zoom.positionX, 2.0);
    EXPECT_EQ(zoom.positionY, 3.0);
    EXPECT_EQ(zoom.width, 300);
    EXPECT_EQ(zoom.height, 300);
    EXPECT_NEAR(zoomStartRange(zoom, 400, 100), zoom.startBin / 40.0, 1e-12);
    EXPECT_NEAR(zoomEndRange(zoom, 400, 100), zoom.endBin / 40.0, 1e-12);
    // Without bins there is nothing to divide by, so the range is 0.
    EXPECT_EQ(zoomEndRange(zoom, 0, 100), 0.0);

    // Around the head the window starts at the head.
    const devset::ZoomParamsInfo around = computeZoomParams(input({-1, -1, 1, 1}, 300, 60), {});
    // The nearest corner is 1.41 m away and would give bin 56; the head itself lies inside the
    // rectangle, so the nearest distance is 0.
    EXPECT_EQ(around.startBin, 0);
}
