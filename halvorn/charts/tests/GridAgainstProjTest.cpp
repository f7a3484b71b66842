// Random positions converted both ways and compared with PROJ's cs2cs on the
// same ellipsoid and grid.
//
// The series of our transverse Mercator are those of the classic USGS form:
// within 3 degrees of the central meridian (every standard UTM zone) they agree
// with PROJ's exact algorithm to well under a millimetre; in the zones widened
// for Norway and Svalbard and at the edges of the British grid (up to 6
// degrees out) their truncation reaches about 3 cm, which the wider bound
// checks.

#include "ProjTool.h"

#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/TransverseMercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using chartstest::Pair;

constexpr double Millimetre = 0.001;
constexpr double WideZoneTolerance = 0.05;

double toleranceAt(double longitudeFromMeridian)
{
    return std::fabs(longitudeFromMeridian) <= 3.0 ? Millimetre : WideZoneTolerance;
}

double groundDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double metresPerDegree = 111320.0;
    const double dy = (lat1 - lat2) * metresPerDegree;
    const double dx = (lon1 - lon2) * metresPerDegree * std::cos(lat1 * M_PI / 180.0);
    return std::hypot(dx, dy);
}

struct Sample {
    CLatLong position;
    CUTMEastingNorthing grid;
    double meridian = 0; // central meridian of the zone chosen
};

std::string geographic(int ellipsoid)
{
    return "+proj=longlat " + chartstest::projAxes(ellipsoid);
}

// Every UTM zone is the same projection about its own central meridian, so
// the samples of one hemisphere go to cs2cs in one run, as longitudes from
// their zone's meridian.
std::string utmAtMeridianZero(bool south, int ellipsoid)
{
    return std::string("+proj=tmerc +lat_0=0 +lon_0=0 +k=0.9996 +x_0=500000 +y_0=") + (south ? "10000000 " : "0 ") +
           chartstest::projAxes(ellipsoid);
}

std::vector<Sample> randomSamples(int ellipsoid, bool south, unsigned seed, int count)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> lat(south ? -79.999 : 0.0, south ? -1e-9 : 83.999);
    std::uniform_real_distribution<double> lon(-180.0, 179.999);
    CUTMConverter converter(ellipsoid);
    std::vector<Sample> samples;
    while (static_cast<int>(samples.size()) < count) {
        Sample s;
        s.position = CLatLong(lat(random), lon(random), 0);
        s.grid = converter.toUTM(s.position, CUTMZone());
        if (!s.grid.isValid())
            continue; // near the poles far from the meridian the grid limits refuse it
        s.meridian = 6.0 * s.grid.zone.getZoneNumber() - 183.0;
        samples.push_back(s);
    }
    return samples;
}

struct Case {
    int ellipsoid;
    bool south;
};

} // namespace

class GridAgainstProj : public ::testing::TestWithParam<Case> {};

TEST_P(GridAgainstProj, ForwardMatchesCs2cs)
{
    const Case c = GetParam();
    const std::vector<Sample> samples = randomSamples(c.ellipsoid, c.south, 0x5eed + c.ellipsoid, 2000);
    std::vector<Pair> input;
    for (const Sample& s : samples)
        input.emplace_back(s.position.longitude - s.meridian, s.position.latitude);
    const std::vector<Pair> reference =
        chartstest::runCs2cs({geographic(c.ellipsoid), "+to", utmAtMeridianZero(c.south, c.ellipsoid)}, input);
    ASSERT_EQ(reference.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const double error = std::hypot(s.grid.easting - reference[i].first, s.grid.northing - reference[i].second);
        EXPECT_LE(error, toleranceAt(s.position.longitude - s.meridian))
            << s.grid.zone.toString() << " at " << s.position.latitude << ", " << s.position.longitude;
    }
}

TEST_P(GridAgainstProj, InverseMatchesCs2cs)
{
    const Case c = GetParam();
    CUTMConverter converter(c.ellipsoid);
    const std::vector<Sample> samples = randomSamples(c.ellipsoid, c.south, 0xbeef + c.ellipsoid, 2000);
    std::vector<Pair> input;
    for (const Sample& s : samples)
        input.emplace_back(s.grid.easting, s.grid.northing);
    const std::vector<Pair> reference =
        chartstest::runCs2cs({utmAtMeridianZero(c.south, c.ellipsoid), "+to", geographic(c.ellipsoid)}, input);
    ASSERT_EQ(reference.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const CLatLong ours = converter.toLatLong(s.grid);
        ASSERT_TRUE(ours.isValid());
        const double error =
            groundDistance(ours.latitude, ours.longitude, reference[i].second, reference[i].first + s.meridian);
        EXPECT_LE(error, toleranceAt(s.position.longitude - s.meridian))
            << s.grid.zone.toString() << " " << s.grid.easting << " E " << s.grid.northing << " N";
    }
}

INSTANTIATE_TEST_SUITE_P(Ellipsoids, GridAgainstProj,
                         ::testing::Values(Case{CEllipsoid::eWGS84, false}, Case{CEllipsoid::eWGS84, true},
                                           Case{CEllipsoid::eInternational1924, false},
                                           Case{CEllipsoid::eClarke1866, true}, Case{CEllipsoid::eBessel1841, false}));

TEST(BritishGridAgainstProj, BothWays)
{
    const int airy = CEllipsoid::eAiry;
    const std::string grid = "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 " +
                             chartstest::projAxes(airy);
    std::mt19937_64 random(0xa1f);
    std::uniform_real_distribution<double> lat(50.0, 60.9);
    std::uniform_real_distribution<double> lon(-7.4, 1.8);
    CUTMConverter converter(airy);
    std::vector<Sample> samples;
    std::vector<Pair> geo, en;
    for (int i = 0; i < 2000; ++i) {
        Sample s;
        s.position = CLatLong(lat(random), lon(random), 0);
        s.grid = converter.toUTM(s.position, CUTMZone());
        s.meridian = -2;
        ASSERT_TRUE(s.grid.isValid()) << s.position.latitude << " " << s.position.longitude;
        samples.push_back(s);
        geo.emplace_back(s.position.longitude, s.position.latitude);
        en.emplace_back(s.grid.easting, s.grid.northing);
    }
    const std::vector<Pair> forward = chartstest::runCs2cs({geographic(airy), "+to", grid}, geo);
    const std::vector<Pair> inverse = chartstest::runCs2cs({grid, "+to", geographic(airy)}, en);
    ASSERT_EQ(forward.size(), samples.size());
    ASSERT_EQ(inverse.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double tolerance = toleranceAt(samples[i].position.longitude + 2.0);
        EXPECT_LE(std::hypot(samples[i].grid.easting - forward[i].first, samples[i].grid.northing - forward[i].second),
                  tolerance);
        const CEastingNorthing fixed(samples[i].grid.easting, samples[i].grid.northing, 0);
        const CLatLong back = converter.toLatLong(fixed);
        EXPECT_LE(groundDistance(back.latitude, back.longitude, inverse[i].second, inverse[i].first), tolerance)
            << samples[i].position.latitude << " " << samples[i].position.longitude;
    }
}
