// The UTM grid against PROJ's cs2cs on the same ellipsoid axes, and the
// positions and zones it refuses.

#include "application/geodesy/UtmGrid.h"

#include "charts/geodesy/Ellipsoid.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// One position projected into a zone and hemisphere given by the caller. Neither has to be the one
// the position lies in: southern may be true just north of the equator, and -179.5 may be asked
// for in zone 60.
struct GridCase {
    double latitude, longitude;
    int zone;
    bool southern;
};

// Inside a zone, either side of the equator with either fixed hemisphere, and a
// zone-60 grid reaching across the antimeridian.
const GridCase gridCases[] = {
    {51.5, -0.1275, 30, false}, {-33.4, -70.5, 19, true}, {0.0, 3.0, 31, false},   {-0.01, 3.2, 31, false},
    {0.01, 3.2, 31, true},      {62.0, 5.0, 31, false},  {83.0, 10.0, 32, false}, {-79.0, 150.0, 56, true},
    {-16.0, -179.5, 60, true}};

// Runs cs2cs for one ellipsoid, zone and hemisphere and returns easting and northing.
std::vector<double> cs2csGrid(const CEllipsoid& axes, const GridCase& c)
{
    // Seventeen significant digits carry a double through text without loss, so cs2cs computes
    // with the very axes the code under test uses.
    const QString a = QStringLiteral("+a=%1").arg(axes.semiMajorAxis, 0, 'g', 17);
    const QString b = QStringLiteral("+b=%1").arg(axes.semiMinorAxis, 0, 'g', 17);
    // The same two axes stand on both sides of +to, so the reference differs from the input by the
    // projection alone. Six decimals are far finer than the 0.01 tolerance of the comparison.
    QStringList arguments{"+proj=longlat", a, b, "+no_defs", "+to", "+proj=utm", QStringLiteral("+zone=%1").arg(c.zone),
                          a, b, "+no_defs", "-f", "%.6f"};
    // This gives northings counted with 10 000 000 added: a point slightly north of the equator
    // then comes out a little above ten million.
    if (c.southern)
        arguments << "+south";
    QProcess process;
    process.start(CS2CS_PROGRAM, arguments);
    EXPECT_TRUE(process.waitForStarted(30000));
    // Longitude goes first, the order cs2cs reads for longlat; GridCase holds latitude first.
    process.write(QStringLiteral("%1 %2\n").arg(c.longitude, 0, 'g', 17).arg(c.latitude, 0, 'g', 17).toUtf8());
    // The end of input makes cs2cs finish; without it the wait below would run into its time
    // limit.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    std::vector<double> values;
    for (const QString& field : QString::fromUtf8(process.readAllStandardOutput()).split(QRegExp("\\s+"), Qt::SkipEmptyParts))
        values.push_back(field.toDouble());
    return values;
}

TEST(UtmGrid, EveryEllipsoidAgreesWithCs2csAndComesBack)
{
    // The loop takes the enumerators from Airy to WGS84 as consecutive numbers.
    for (int index = app::CEllipsoid::Airy; index <= app::CEllipsoid::WGS84; ++index) {
        const auto ellipsoid = app::CEllipsoid::eEllipsoid(index);
        for (const GridCase& c : gridCases) {
            SCOPED_TRACE(testing::Message() << "ellipsoid " << index << " at " << c.latitude << "," << c.longitude
                                            << " zone " << c.zone << (c.southern ? "S" : "N"));
            const std::vector<double> reference = cs2csGrid(GetEllipsoid(index), c);
            // Stops here when cs2cs gave no usable answer, before reference[0] and reference[1]
            // are read.
            ASSERT_GE(reference.size(), 2u);
            const app::UtmPosition grid = app::latLongToUtm(c.latitude, c.longitude, c.zone, c.southern, ellipsoid);
            EXPECT_NEAR(grid.easting, reference[0], 0.01);
            EXPECT_NEAR(grid.northing, reference[1], 0.01);
            double latitude = 0.0;
            double longitude = 0.0;
            // The way back needs the same zone and hemisphere, since easting and northing alone
            // fit a point in many zones.
            ASSERT_TRUE(app::utmToLatLong(grid, c.zone, c.southern, ellipsoid, latitude, longitude));
            // About a millimetre on the ground either way.
            EXPECT_NEAR(latitude, c.latitude, 1e-8);
            // A degree of longitude shrinks with the cosine of the latitude, so the tolerance
            // grows to match: at 83 degrees the cosine is about 0.122 and the limit about 8.2e-8
            // degrees.
            EXPECT_NEAR(longitude, c.longitude, 1e-8 / std::cos(c.latitude * M_PI / 180.0));
        }
    }
}

TEST(UtmGrid, ZoneComesFromTheLongitudeAlone)
{
    // Zones are six degrees wide and a boundary belongs to the zone east of it: -174.0001 is in 1,
    // -174.0 in 2. For 10.0, (10 + 180) / 6 is 31.67, so zone 32. Longitudes beyond the ends stay
    // in the end zone (-250 in 1, 400 in 60) instead of wrapping, and NaN gives 0.
    struct Case {
        double longitude;
        int zone;
    } cases[] = {{-180.0, 1}, {-250.0, 1},   {-174.0001, 1}, {-174.0, 2},  {-0.0001, 30}, {0.0, 31},
                 {5.0, 31},   {10.0, 32},    {21.0, 34},     {179.9999, 60}, {180.0, 60},   {400.0, 60},
                 {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(app::utmZoneOf(c.longitude), c.zone) << c.longitude;
}

TEST(UtmGrid, ZoneOfAPositionKeepsTheNorwayAndSvalbardExceptions)
{
    // Rows stand on either side of the exceptions. At latitude 60, longitude 4 belongs to the
    // widened zone 32 while 2.9 stays in 31; at 75 the even zones 32, 34 and 36 give way to 31,
    // 33, 35 and 37. At 71 and 85 the plain six-degree rule holds again.
    struct Case {
        double latitude, longitude;
        int zone;
    } cases[] = {{60.0, 4.0, 32},  {60.0, 2.9, 31},  {55.0, 4.0, 31},  {64.5, 4.0, 31}, {75.0, 8.0, 31},
                 {75.0, 10.0, 33}, {75.0, 20.0, 33}, {75.0, 22.0, 35}, {75.0, 32.0, 35}, {75.0, 34.0, 37},
                 {71.0, 10.0, 32}, {-60.0, 4.0, 31}, {85.0, 10.0, 32}, {57.14, -2.09, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(app::utmZoneAt(c.latitude, c.longitude), c.zone) << c.latitude << ", " << c.longitude;
}

TEST(UtmGrid, UnusableZonesAndPositionsAreRefused)
{
    const auto wgs84 = app::CEllipsoid::WGS84;
    // Each row has one unusable value: the zone in the first three, the latitude in the rest.
    struct Forward {
        double latitude, longitude;
        int zone;
    } forwards[] = {{50.0, 3.0, 0}, {50.0, 3.0, 61}, {50.0, 3.0, -5}, {84.5, 3.0, 31}, {-80.5, 3.0, 31},
                    {NAN, 3.0, 31}};
    for (const Forward& f : forwards) {
        const app::UtmPosition grid = app::latLongToUtm(f.latitude, f.longitude, f.zone, false, wgs84);
        EXPECT_FALSE(app::isValidUtm(grid)) << f.latitude << "," << f.longitude << " zone " << f.zone;
    }
    // An ellipsoid number outside the table means WGS 84.
    const app::UtmPosition expected = app::latLongToUtm(50.0, 3.0, 31, false, wgs84);
    const app::UtmPosition outside = app::latLongToUtm(50.0, 3.0, 31, false, app::CEllipsoid::eEllipsoid(42));
    // Compared exactly, without a tolerance: the fallback has to give the very same numbers.
    EXPECT_EQ(outside.easting, expected.easting);
    EXPECT_EQ(outside.northing, expected.northing);

    // The bad values are the zone, a negative easting, a northing half a metre above ten million,
    // and NaN.
    struct Inverse {
        app::UtmPosition grid;
        int zone;
    } inverses[] = {{{500000.0, 5000000.0}, 0}, {{500000.0, 5000000.0}, 61}, {{-1.0, 5000000.0}, 31},
                    {{500000.0, 10000000.5}, 31}, {{NAN, 5000000.0}, 31}};
    for (const Inverse& i : inverses) {
        // Marker values that show a refused conversion leaves the caller's variables untouched.
        double latitude = 12.5;
        double longitude = -7.25;
        EXPECT_FALSE(app::utmToLatLong(i.grid, i.zone, false, wgs84, latitude, longitude))
            << i.grid.easting << "," << i.grid.northing << " zone " << i.zone;
        EXPECT_EQ(latitude, 12.5);
        EXPECT_EQ(longitude, -7.25);
    }
}

} // namespace
