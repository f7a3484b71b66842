// Transverse Mercator, zones and bands, against PROJ's cs2cs run as an
// independent tool on the same rows; lever arms and polar helpers.
#include "geodesy/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace zephalnav;

namespace {

// Longitude comes first, as cs2cs expects for longlat input, whereas GeoPoint takes latitude
// first. The tests swap the two when they build a GeoPoint.
struct LonLat {
    double lon, lat;
};

// Projects the rows with cs2cs; each output line holds easting and northing.
std::vector<std::pair<double, double>> cs2cs(const std::string& target, const std::string& source,
                                             const std::vector<LonLat>& rows)
{
    std::ostringstream input;
    input.precision(12);
    for (const LonLat& r : rows)
        input << r.lon << ' ' << r.lat << '\n';
    // The rows consist of numbers, blanks and line breaks only, so single quotes pass them through
    // the shell unchanged. Four decimals are far finer than the 0.05 tolerance of the comparisons.
    const std::string command = "printf '%s' '" + input.str() + "' | cs2cs -f %.4f " + source + " +to " + target;
    std::vector<std::pair<double, double>> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    double e, n, z;
    // cs2cs prints a third column, which is read and dropped to stay in step. Reading stops at the
    // first line that is not numeric, and a failed start gives no rows, so callers compare the
    // sizes first.
    while (std::fscanf(pipe, "%lf %lf %lf", &e, &n, &z) == 3)
        out.emplace_back(e, n);
    ::pclose(pipe);
    return out;
}

} // namespace

TEST(Geodesy, ZonesAndBands)
{
    struct Row { double lat, lon; char band; int zone; };
    // A band owns its lower edge: -8 is M and 0 is N. 84 still counts as X, and -85 falls into C.
    // Longitude 180 stays in zone 60. The usual six-degree rule gives 31 for (60, 4) and 32 for
    // (75, 10), but the Norway and Svalbard exceptions make them 32 and 33.
    const Row rows[] = {{0, 0, 'N', 31},  {-8, 0, 'M', 31},  {72, 0, 'X', 31},  {84, 5, 'X', 31},
                        {0, 180, 'N', 60}, {0, -180, 'N', 1}, {60, 4, 'V', 32}, {75, 10, 'X', 33},
                        {75, 8, 'X', 31}, {75, 22, 'X', 35}, {75, 34, 'X', 37}, {-85, 0, 'C', 31}};
    for (const Row& r : rows) {
        const UtmZone z = utmZone(r.lat, r.lon);
        EXPECT_EQ(z.band, r.band) << r.lat << "," << r.lon;
        EXPECT_EQ(z.zone, r.zone) << r.lat << "," << r.lon;
    }
}

TEST(Geodesy, ValidCoordinates)
{
    EXPECT_TRUE(isValidCoord(0));
    // Zero is valid, but a nonzero value this small is not; the limit lies between 1e-31 and
    // 1e-29.
    EXPECT_FALSE(isValidCoord(1e-31));
    EXPECT_FALSE(isValidCoord(1e100));
    EXPECT_FALSE(isValidCoord(std::nan("")));
    EXPECT_TRUE(isValidCoord(1e-29));
    GridPoint untouched;
    untouched.x = 7;
    // A latitude beyond the pole is refused, and the output keeps what it held.
    EXPECT_FALSE(llToTm(untouched, GeoPoint{91, 0, 0}, 9));
    EXPECT_EQ(untouched.x, 7);
}

TEST(Geodesy, UtmOnTheWorldwideEllipsoidMatchesCs2cs)
{
    // All rows lie between 0 and 6 degrees east, so the zone chosen per point is the fixed zone 31
    // given to cs2cs.
    const std::vector<LonLat> rows = {{3.0, 50.0}, {4.5, 51.2}, {1.2, 43.7}, {5.9, 55.0}, {2.0, 0.5}};
    const auto expected = cs2cs("+proj=utm +zone=31 +datum=WGS84", "+proj=longlat +datum=WGS84", rows);
    ASSERT_EQ(expected.size(), rows.size()) << "cs2cs (proj-bin) must be installed";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GridPoint g;
        ASSERT_TRUE(llToTm(g, GeoPoint{rows[i].lat, rows[i].lon, 0}, 9));
        EXPECT_EQ(g.zone, 31);
        EXPECT_NEAR(g.x, expected[i].first, 0.05) << i;
        EXPECT_NEAR(g.y, expected[i].second, 0.05) << i;
        GeoPoint back;
        tmToLl(back, g, 9);
        // 1e-7 degrees is about a centimetre on the ground, so the inverse is held tighter than
        // the 0.05 of the forward check.
        EXPECT_NEAR(back.latitude, rows[i].lat, 1e-7) << i;
        EXPECT_NEAR(back.longitude, rows[i].lon, 1e-7) << i;
    }
    // The southern hemisphere takes the southern false northing.
    const auto south = cs2cs("+proj=utm +zone=31 +south +datum=WGS84", "+proj=longlat +datum=WGS84", {{3.5, -33.9}});
    ASSERT_EQ(south.size(), 1u);
    GridPoint g;
    ASSERT_TRUE(llToTm(g, GeoPoint{-33.9, 3.5, 0}, 9));
    // Bands are 8 degrees high from -80: (-33.9 + 80) / 8 is 5.76, and the sixth letter from C,
    // without I, is H.
    EXPECT_EQ(g.band, 'H');
    EXPECT_NEAR(g.y, south[0].second, 0.05);
    GeoPoint back;
    tmToLl(back, g, 9);
    EXPECT_NEAR(back.latitude, -33.9, 1e-7);
}

TEST(Geodesy, TheNationalGridMatchesCs2csOnAiry)
{
    // The first row is the true origin, so it must give the bare false offsets: easting 400000 and
    // northing -100000. Source and target share the Airy ellipsoid, which keeps any datum shift
    // out of the comparison.
    const std::vector<LonLat> rows = {{-2.0, 49.0}, {-1.5, 52.0}, {-3.2, 55.95}, {0.1, 51.5}};
    const auto expected = cs2cs("+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy",
                                "+proj=longlat +ellps=airy", rows);
    ASSERT_EQ(expected.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GridPoint g;
        ASSERT_TRUE(llToTm(g, GeoPoint{rows[i].lat, rows[i].lon, 0}, 0));
        EXPECT_NEAR(g.x, expected[i].first, 0.05) << i;
        EXPECT_NEAR(g.y, expected[i].second, 0.05) << i;
        GeoPoint back;
        tmToLl(back, g, 0);
        EXPECT_NEAR(back.latitude, rows[i].lat, 1e-7) << i;
        EXPECT_NEAR(back.longitude, rows[i].lon, 1e-7) << i;
    }
}

TEST(Geodesy, LeverArmsAndPolarHelpers)
{
    GridPoint offset;
    offset.x = 1;
    // A turn of 90 runs clockwise: an offset pointing along x ends up along negative y.
    const GridPoint turned = rotateOffset(offset, 0, 0, 90);
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, -1, 1e-12);
    double range, bearing;
    // Bearings run clockwise from the y axis and stay positive, so a point on negative x is at
    // 270, not -90.
    xyToPolar(-1, 0, range, bearing);
    EXPECT_DOUBLE_EQ(range, 1);
    EXPECT_DOUBLE_EQ(bearing, 270);
    double x, y;
    polarToXy(2, 90, x, y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    GridPoint a, b;
    // An invalid coordinate drops out of the sum instead of spoiling it, which leaves 3 and 4 and
    // hence 5.
    a.x = std::nan("");
    b.y = 3;
    b.z = 4;
    EXPECT_DOUBLE_EQ(distance(a, b), 5);
    GeoPoint geo;
    GridPoint ext;
    ext.x = 9;
    EXPECT_FALSE(openGeodesyLibrary());
    // With no library opened, the conversion clears its output, so the 9 becomes 0. llToTm differs
    // here: on refusal it leaves the output alone.
    llToGridExt(ext, geo, 1);
    EXPECT_EQ(ext.x, 0);
}
