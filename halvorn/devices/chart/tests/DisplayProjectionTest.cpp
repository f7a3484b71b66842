// The chart display's projections: web-map pixels and UTM in the origin's
// zone, across the zone edges, the +-180 meridian and the equator.
#include "devices/chart/model/DisplayProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gui {
namespace {

// Pushes positions through a DisplayProjection and checks the display points against closed
// formulas, or against a second projection where symmetry gives the same answer. mercator() and
// utmAt() build the projection under test; their first argument, 0 or 1, picks the kind. For UTM
// the origin decides the zone and the hemisphere, and many of the points lie beyond those limits.
// Round trips through displayToLatLong cover the way back.
constexpr int kWgs84 = 9;

DisplayProjection mercator() { return DisplayProjection(0, app::CLatLong(0, 0, 0), kWgs84); }
DisplayProjection utmAt(double lat, double lon) { return DisplayProjection(1, app::CLatLong(lat, lon, 0), kWgs84); }

TEST(ChartDisplayMercator, TheOriginOfTheMapIsHalfTheZoom17World)
{
    const double half = std::pow(2.0, 17) * 256 / 2;   // the world is 2^17 tiles of 256 pixels
    const QPointF centre = mercator().latLongToDisplay(app::CLatLong(0, 0, 0));
    EXPECT_DOUBLE_EQ(centre.x(), half);
    EXPECT_DOUBLE_EQ(centre.y(), half);
    // -180 and 180 are one meridian but stay apart as the two edges of the map, x 0 and x
    // 33554432; wrapping either would break this.
    EXPECT_DOUBLE_EQ(mercator().latLongToDisplay(app::CLatLong(10, -180, 0)).x(), 0.0);
    EXPECT_DOUBLE_EQ(mercator().latLongToDisplay(app::CLatLong(10, 180, 0)).x(), 2 * half);
    EXPECT_GT(mercator().latLongToDisplay(app::CLatLong(45, 0, 0)).y(), half) << "y grows northwards";
}

TEST(ChartDisplayMercator, TheInverseGivesThePositionBack)
{
    const app::CLatLong cases[] = {{57.1, -2.1, 0}, {-33.9, 151.2, 0}, {0.0001, 179.9999, 0},
                                   {-80, -179.5, 0}, {84, 0.5, 0},     {1e-9, -1e-9, 0}};
    for (const app::CLatLong& p : cases) {
        const app::CLatLong back = mercator().displayToLatLong(mercator().latLongToDisplay(p));
        EXPECT_NEAR(back.latitude(), p.latitude(), 1e-9) << p.latitude() << " " << p.longitude();
        EXPECT_NEAR(back.longitude(), p.longitude(), 1e-9) << p.latitude() << " " << p.longitude();
    }
}

TEST(ChartDisplayMercator, OneUnitIsTheGroundSizeOfAZoom17Pixel)
{
    for (double lat : {0.0, 45.0, -60.0}) {
        // Two points one display unit apart east-west, measured on the sphere the tiles use.
        const double metres = mercator().getScaleAt(lat, 17);
        // The parallel shrinks with cos(lat) while its pixel count stays the same: 40075017 m /
        // 33554432 gives 1.194 m at the equator and half of that, 0.597 m, at -60.
        const double circumference = 2 * M_PI * 6378137.0 * std::cos(lat * M_PI / 180);
        EXPECT_NEAR(metres, circumference / (std::pow(2.0, 17) * 256), 1e-3) << lat;
    }
    EXPECT_EQ(utmAt(57, -2).getScaleAt(57, 17), 1.0);
}

TEST(ChartDisplayUtm, APointBeyondTheZoneEdgeKeepsTheOriginsZone)
{
    // Zone 30 (central meridian -3): +3 is 6 degrees east of it, -9 is 6
    // degrees west; the zone is symmetric about its central meridian.
    const DisplayProjection chart = utmAt(57, -2);
    // +3 is zone 31's own central meridian: given its usual zone the point would land on x =
    // 500000 and the sum below would fail.
    const QPointF east = chart.latLongToDisplay(app::CLatLong(57, 3, 0));
    const QPointF west = chart.latLongToDisplay(app::CLatLong(57, -9, 0));
    ASSERT_FALSE(DisplayProjection::isUnsetDisplay(east));
    EXPECT_NEAR(east.x() + west.x(), 2 * 500000.0, 1e-6);
    EXPECT_NEAR(east.y(), west.y(), 1e-6);

    // No jump where zone 31 begins.
    const QPointF before = chart.latLongToDisplay(app::CLatLong(57, -1e-7, 0));
    const QPointF after = chart.latLongToDisplay(app::CLatLong(57, 1e-7, 0));
    // The points are about 0.01 m apart; a change to zone 31 would move x by some 364 km.
    EXPECT_NEAR(after.x() - before.x(), 0.0, 0.1);

    // At the equator the same offset lies beyond the grid's easting limit.
    EXPECT_TRUE(DisplayProjection::isUnsetDisplay(utmAt(0.5, -2).latLongToDisplay(app::CLatLong(0, 3, 0))));
}

TEST(ChartDisplayUtm, AcrossTheAntimeridianBothPointsMoveByWholeZones)
{
    struct Case {
        double originLong, pointLong;         // across +-180
        double shiftedOrigin, shiftedPoint;   // the same places within one hemisphere
    };
    // First row: 179 and -179 lie 4 and 2 degrees west of zone 1's centre, -177, just as 173 and
    // 175 lie west of zone 60's centre, 177. Equal offsets at one latitude give equal coordinates.
    const Case cases[] = {{-179, 179, 175, 173}, {179, -179, 173, 175}, {-177.5, 178.5, 176.5, 172.5}};
    for (const Case& c : cases) {
        const QPointF across = utmAt(-40, c.originLong).latLongToDisplay(app::CLatLong(-40, c.pointLong, 0));
        const QPointF within = utmAt(-40, c.shiftedOrigin).latLongToDisplay(app::CLatLong(-40, c.shiftedPoint, 0));
        ASSERT_FALSE(DisplayProjection::isUnsetDisplay(across)) << c.originLong << " " << c.pointLong;
        EXPECT_NEAR(across.x(), within.x(), 1e-6) << c.originLong << " " << c.pointLong;
        EXPECT_NEAR(across.y(), within.y(), 1e-6) << c.originLong << " " << c.pointLong;
    }
    const DisplayProjection chart = utmAt(-40, -179);
    EXPECT_LT(chart.latLongToDisplay(app::CLatLong(-40, 179, 0)).x(),
              chart.latLongToDisplay(app::CLatLong(-40, -179, 0)).x())
        << "179 lies west of -179";
}

TEST(ChartDisplayUtm, AcrossTheEquatorTheNorthingStaysInTheOriginsHemisphere)
{
    struct Case {
        double originLat, pointLat;
    };
    for (const Case c : {Case{1, -1}, Case{-1, 1}, Case{10, -0.25}}) {
        const QPointF across = utmAt(c.originLat, 20).latLongToDisplay(app::CLatLong(c.pointLat, 21, 0));
        // The mirror image in the origin's hemisphere, on the other side of the equator's northing.
        const QPointF mirror = utmAt(-c.originLat, 20).latLongToDisplay(app::CLatLong(-c.pointLat, 21, 0));
        const double equator = c.originLat > 0 ? 0.0 : 10000000.0;
        // Origin 1, point -1: across.y is about -110530, measured from 0. Its mirror, origin -1
        // and point 1, is about 10110530, measured from 10000000, so the two distances from the
        // equator differ only in sign.
        EXPECT_NEAR(across.y() - equator, -(mirror.y() - (c.originLat > 0 ? 10000000.0 : 0.0)), 1e-4)
            << c.originLat << " " << c.pointLat;
        EXPECT_NEAR(across.x(), mirror.x(), 1e-6);
    }
    const DisplayProjection north = utmAt(1, 20);
    EXPECT_LT(north.latLongToDisplay(app::CLatLong(-1, 21, 0)).y(), 0.0);
    // The forward direction gives a negative northing but the inverse refuses one, so with a
    // northern origin a point south of the equator does not survive a round trip.
    EXPECT_FALSE(north.displayToLatLong(QPointF(500000, -100)).isSet()) << "a negative northing is off the grid";
}

TEST(ChartDisplayUtm, TheInverseGivesThePositionBackWithinTheZone)
{
    const DisplayProjection chart = utmAt(57, -2);
    // -5.9 lies just inside the zone's western edge at -6; 0 is the eastern edge, where the usual
    // zone would already be 31.
    for (const app::CLatLong& p : {app::CLatLong(57, -2, 0), app::CLatLong(57.5, -5.9, 0), app::CLatLong(56, 0, 0)}) {
        const app::CLatLong back = chart.displayToLatLong(chart.latLongToDisplay(p));
        EXPECT_NEAR(back.latitude(), p.latitude(), 1e-8);
        EXPECT_NEAR(back.longitude(), p.longitude(), 1e-8);
        EXPECT_EQ(back.altitude(), 0.0);
    }
}

} // namespace
} // namespace gui
