// The head's position from two geo-reference markers, computed in the local
// frame at marker A, and the Position page's zone and unit texts.
#include "devices/mechanical/panel/MarkersFix.h"
#include "devices/mechanical/panel/PositionTexts.h"

#include "devicesettings/MechanicalSonarSettings.h"

#include "application/geodesy/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace devset {
namespace {

constexpr double kDegree = app::pi / 180.0;

// A point east and north of a position on the round earth.
app::CLatLong moved(const app::CLatLong& from, double east, double north)
{
    // Distance over radius is an arc in radians; dividing by kDegree turns it into degrees.
    const double lat = from.latitude() + north / app::earthRadius / kDegree;
    // Circles of latitude shrink with the cosine, so at 64 degrees a metre east spans about 2.3
    // times the longitude it does at the equator. The result is not wrapped at 180, and the start
    // must not be a pole, where the cosine vanishes.
    const double lon = from.longitude() + east / (app::earthRadius * std::cos(from.latitude() * kDegree)) / kDegree;
    return app::CLatLong(lat, lon, 0.0);
}

// Straight-line distance with both altitudes set to zero, so it measures horizontal error only;
// the head test checks altitude separately.
double metresBetween(const app::CLatLong& a, const app::CLatLong& b)
{
    return (app::latLongToXYZ(app::CLatLong(a.latitude(), a.longitude(), 0.0)) -
            app::latLongToXYZ(app::CLatLong(b.latitude(), b.longitude(), 0.0)))
        .length();
}

GeoRefMarkerSettings marker(double x, double y, const app::CLatLong& position)
{
    GeoRefMarkerSettings m;
    m.offsetX = x;
    m.offsetY = y;
    m.position = position;
    return m;
}

struct HeadCase {
    double latitude, longitude;
    double turn;    // degrees the view is turned from east/north
    double scale;   // view metres per ground metre
};

class MarkersFixFindsTheHead : public testing::TestWithParam<HeadCase> {};

} // namespace

TEST_P(MarkersFixFindsTheHead, FromTwoMarkersPlacedAroundAKnownHead)
{
    const HeadCase c = GetParam();
    const app::CLatLong head(c.latitude, c.longitude, 0.0);
    // Ground offsets of the markers from the head (east, north) in metres.
    const double groundA[2] = {20.0, 10.0};
    const double groundB[2] = {-15.0, 32.0};
    const double t = c.turn * kDegree;
    // Rotates a ground offset by the turn, then scales it. The head is the view's origin. With a
    // turn of 30 and scale 1, marker A at (20, 10) lands at about (12.3, 18.7).
    const auto view = [&](const double g[2], double& x, double& y) {
        x = c.scale * (std::cos(t) * g[0] - std::sin(t) * g[1]);
        y = c.scale * (std::sin(t) * g[0] + std::cos(t) * g[1]);
    };
    double xa, ya, xb, yb;
    view(groundA, xa, ya);
    view(groundB, xb, yb);
    // The markers lie about 41 m apart on the ground, well inside what a 300 m range allows, so
    // only the geometry is under test.
    const MarkersFix fix = positionFromMarkers(marker(xa, ya, moved(head, groundA[0], groundA[1])),
                                               marker(xb, yb, moved(head, groundB[0], groundB[1])), 300.0);
    ASSERT_EQ(fix.outcome, MarkersFix::Found);
    EXPECT_LT(metresBetween(fix.position, head), 0.05)
        << fix.position.latitude() << ", " << fix.position.longitude();
    EXPECT_NEAR(fix.position.altitude(), 0.0, 0.05);
}

// Covers an unturned view, turns both ways, the equator, the southern hemisphere and scales other
// than 1. At longitude 179.99 marker A, 20 m east, moves only about 0.0004 degrees and stays below
// 180.
INSTANTIATE_TEST_SUITE_P(Heads, MarkersFixFindsTheHead,
                         testing::Values(HeadCase{57.1, -2.1, 0.0, 1.0}, HeadCase{57.1, -2.1, 30.0, 1.0},
                                         HeadCase{0.0, 0.0, -135.0, 1.0}, HeadCase{-33.9, 151.2, 75.0, 2.5},
                                         HeadCase{64.0, 179.99, 180.0, 0.5}));

TEST(MarkersFix, WithMarkerAAtTheViewOriginTheHeadIsMarkerA)
{
    const app::CLatLong a(57.1, -2.1, 0.0);
    // B is 50 m from A in the view and about 50 m on the ground, but in another direction. The
    // turn this implies must not matter, since A has no offset from the head to rotate.
    const MarkersFix fix = positionFromMarkers(marker(0.0, 0.0, a), marker(30.0, 40.0, moved(a, 10.0, 49.0)), 300.0);
    ASSERT_EQ(fix.outcome, MarkersFix::Found);
    EXPECT_LT(metresBetween(fix.position, a), 1e-3);
}

// The 224 m and 226 m rows bracket the separation limit for a 75 m head, which fits three times
// the range, 225 m. Longitude 180 itself is refused, while the head cases above work at 179.99.
// Markers must differ both on the ground and in the view, as either coincidence leaves no
// direction to compare.
TEST(MarkersFix, RefusesInvalidFarApartAndUnseparatedMarkers)
{
    const app::CLatLong a(57.1, -2.1, 0.0);
    struct Case {
        const char* what;
        GeoRefMarkerSettings a, b;
        double maxRange;
        MarkersFix::Outcome outcome;
    } cases[] = {
        {"A never placed", marker(0, 0, app::CLatLong()), marker(10, 0, a), 300.0, MarkersFix::InvalidPosition},
        {"B at latitude 95", marker(0, 0, a), marker(10, 0, app::CLatLong(95.0, -2.1, 0.0)), 300.0,
         MarkersFix::InvalidPosition},
        {"B at longitude 180", marker(0, 0, a), marker(10, 0, app::CLatLong(57.1, 180.0, 0.0)), 300.0,
         MarkersFix::InvalidPosition},
        {"226 m apart for a 75 m head", marker(0, 0, a), marker(10, 0, moved(a, 226.0, 0.0)), 75.0,
         MarkersFix::TooFarApart},
        {"224 m apart for a 75 m head", marker(0, 0, a), marker(10, 0, moved(a, 224.0, 0.0)), 75.0, MarkersFix::Found},
        {"the same ground position", marker(0, 0, a), marker(10, 0, a), 300.0, MarkersFix::NotSeparated},
        {"the same view position", marker(5, 5, a), marker(5, 5, moved(a, 10.0, 0.0)), 300.0,
         MarkersFix::NotSeparated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(positionFromMarkers(c.a, c.b, c.maxRange).outcome, c.outcome) << c.what;
}

TEST(PositionTexts, ZoneDesignatorsAndLengthUnits)
{
    // Refused are numbers outside 1 to 60, the letters I, O, B and Y, a missing or doubled letter,
    // and a letter before the number. Either letter case passes, and C and X are accepted.
    for (const char* bad : {"0U", "61U", "30I", "30O", "3", "", "U30", "30UU", "30Y", "30B"})
        EXPECT_FALSE(isUtmZoneDesignator(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"30u", "30U", "3C", "60X", "1N"})
        EXPECT_TRUE(isUtmZoneDesignator(QString::fromLatin1(good))) << good;
    EXPECT_EQ(withLengthUnits("GPS Offsets (m)", units::imperial), "GPS Offsets (ft)");
    EXPECT_EQ(withLengthUnits("GPS Offsets (ft)", units::metric), "GPS Offsets (m)");
    EXPECT_EQ(withLengthUnits("GPS Offsets (m)", units::metric), "GPS Offsets (m)");
    // The whole-degree part of -0.5 is zero, which has no sign of its own as an integer, so the
    // minus must survive separately beside the 30 minutes.
    EXPECT_EQ(angleText(-0.5, 1), QString::fromUtf8("-0\u00B030.0000"));
}

} // namespace devset
