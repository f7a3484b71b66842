// The globe model against PROJ's tools on a sphere of the same radius: cs2cs
// for earth-centred coordinates, geod for points along a bearing.

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <QMatrix4x4>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace app;

// Must state the same radius as earthRadius, or the two models differ everywhere.
const QString sphere = QStringLiteral("+R=6378137");

// Runs a PROJ tool over one input line per case and returns the numbers of each output line.
std::vector<std::vector<double>> runTool(const char* program, const QStringList& arguments, const QStringList& lines)
{
    QProcess process;
    process.start(program, arguments);
    // A failed expectation does not stop the run; a tool that never started yields no rows, and
    // the callers' check of the row count then ends the test.
    EXPECT_TRUE(process.waitForStarted(30000));
    process.write((lines.join('\n') + '\n').toUtf8());
    // The tools read until their input ends, so without this the wait below would run into its
    // limit.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    std::vector<std::vector<double>> rows;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        std::vector<double> row;
        // Splits on any run of white space, as columns may be separated by tabs or blanks. A field
        // that is not a number becomes 0.
        for (const QString& field : line.split(QRegExp("\\s+"), Qt::SkipEmptyParts))
            row.push_back(field.toDouble());
        rows.push_back(row);
    }
    return rows;
}

// Covers a pole, longitudes close to the 180 degree seam, and altitudes above and below the
// globe's surface.
const std::vector<CLatLong> positions{
    {0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {-30, -120, 100}, {51.5, -0.12, 35.5}, {-33.86, 151.2, -12},
    {12.25, 179.9, 0}, {-89.5, -179.5, 2000}, {45, -90, 0}};

TEST(Globe, EarthCentredCoordinatesMatchCs2csOnTheSameSphere)
{
    QStringList input;
    // Longitude goes first, in the order of the longlat input. Seventeen significant digits carry
    // a double through text without loss.
    for (const auto& p : positions)
        input << QStringLiteral("%1 %2 %3").arg(p.longitude(), 0, 'g', 17).arg(p.latitude(), 0, 'g', 17).arg(p.altitude());
    const auto rows = runTool(CS2CS_PROGRAM,
                              {"+proj=longlat", sphere, "+no_defs", "+to", "+proj=geocent", sphere, "+no_defs", "-f", "%.6f"},
                              input);
    ASSERT_EQ(rows.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // Stops before the indexing below could run past a short row.
        ASSERT_EQ(rows[i].size(), 3u);
        // PROJ's X points to (0, 0), Y to (0, 90), Z to the north pole.
        const Vec3 v = latLongToXYZ(positions[i]);
        // The columns are permuted to this model's axes: (0, 0) on the surface is (R, 0, 0) in
        // PROJ and (0, 0, -R) here, hence the minus on z.
        EXPECT_NEAR(v.x, rows[i][1], 1e-3) << i;
        EXPECT_NEAR(v.y, rows[i][2], 1e-3) << i;
        EXPECT_NEAR(v.z, -rows[i][0], 1e-3) << i;
        const CLatLong back = xyzToLatLong(v);
        EXPECT_NEAR(back.latitude(), positions[i].latitude(), 1e-9) << i;
        // At a pole all meridians meet, so the longitude cannot be recovered from the point.
        if (std::fabs(positions[i].latitude()) < 90) {
            EXPECT_NEAR(back.longitude(), positions[i].longitude(), 1e-9) << i;
        }
        EXPECT_NEAR(back.altitude(), positions[i].altitude(), 1e-6) << i;
    }
}

TEST(Globe, AxesPointWhereTheModelSays)
{
    const Vec3 origin = latLongToXYZ({0, 0, 0});
    // Exact comparison holds here because the sine of 0 is exactly 0 and the cosine exactly 1.
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);
    EXPECT_EQ(origin.z, -earthRadius);
    const CLatLong back = xyzToLatLong(origin);
    EXPECT_EQ(back.latitude(), 0.0);
    EXPECT_EQ(back.longitude(), 0.0);
    EXPECT_EQ(back.altitude(), 0.0);
}

struct BearingCase {
    CLatLong start;
    double bearing;
    double distance;
};

TEST(Globe, PointAtBearingMatchesGeodOnTheSurface)
{
    // The starts reach all four branches of pointAtBearing: latitude above 0 or not, each with
    // longitude above -90 or not. The starts at latitude 0 and longitude -90 sit on the branch
    // limits.
    const std::vector<BearingCase> cases{
        {{0, 0, 0}, 0, 1000},       {{0, 0, 0}, 90, 1000},        {{-30, -120, 0}, 90, 5000},
        {{-30, -120, 0}, 200, 2500}, {{45, 10, 0}, 30, 150000},   {{60, -170, 0}, 300, 80000},
        {{-10, 45, 0}, 135, 20000},  {{0.5, -90, 0}, 270, 12000}, {{-45, -90, 0}, 10, 7000}};
    QStringList input;
    // Latitude goes first for geod, the reverse of the cs2cs input above.
    for (const auto& c : cases)
        input << QStringLiteral("%1 %2 %3 %4").arg(c.start.latitude()).arg(c.start.longitude()).arg(c.bearing).arg(c.distance);
    // Equal axes a and b turn geod's ellipsoid into the sphere.
    const auto rows = runTool(GEOD_PROGRAM, {"+a=6378137", "+b=6378137", "-f", "%.12f"}, input);
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Only the first two columns, latitude and longitude, are used; a row may hold more.
        ASSERT_GE(rows[i].size(), 2u);
        const CLatLong reached = xyzToLatLong(GeoPosition(cases[i].start).pointAtBearing(cases[i].bearing, cases[i].distance));
        EXPECT_NEAR(reached.latitude(), rows[i][0], 1e-9) << i;
        EXPECT_NEAR(reached.longitude(), rows[i][1], 1e-9) << i;
        EXPECT_NEAR(reached.altitude(), 0.0, 1e-6) << i;
    }
}

TEST(Globe, NorthwardStepAlongTheMeridian)
{
    const CLatLong reached = xyzToLatLong(GeoPosition().pointAtBearing(0, 1000));
    // Arc length over radius is the angle in radians: 1000 m comes to about 0.00898 degrees.
    EXPECT_NEAR(reached.latitude(), 1000.0 / earthRadius * 180.0 / pi, 1e-12);
    EXPECT_NEAR(reached.longitude(), 0.0, 1e-12);
}

TEST(Globe, SettersKeepBothHalvesInStep)
{
    GeoPosition position;
    position.setLatLong({10, 20, 30});
    const Vec3 v = position.xyz();
    // Filled from the vector alone, so angles that setXYZ failed to update would still read 0.
    GeoPosition other;
    const CLatLong back = other.setXYZ(v);
    EXPECT_NEAR(back.latitude(), 10, 1e-9);
    EXPECT_NEAR(other.position().longitude(), 20, 1e-9);
    EXPECT_NEAR(other.position().altitude(), 30, 1e-6);
}

TEST(Globe, FrameMatrixAtTheOriginFacingNorth)
{
    QMatrix4x4 m;
    latLongFrameMatrix({0, 0, 0}, 0, m);
    // At (0, 0) up is -z and north is +y, so right, their cross product, is +x.
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    // Forward is the chord to a point 100 m ahead: it dips by 100 / (2 R) below the horizon.
    const double dip = 100.0 / (2.0 * earthRadius);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), expected[r][c], 1e-6 + dip) << r << "," << c;
    // Up is -z here, so the dip appears as a small positive z in the forward row, about 7.8e-6.
    EXPECT_NEAR(m(2, 2), dip, 1e-7);
}

TEST(Globe, PositionSetterRejectsOutOfRangeAndKeepsTheOldValue)
{
    CLatLong p;
    EXPECT_FALSE(p.isSet());
    // The lower ends of both ranges are accepted.
    EXPECT_TRUE(p.set(-90, -180, 5));
    // Longitude 180 is refused, as that meridian is written -180.
    EXPECT_FALSE(p.set(10, 180, 0));
    EXPECT_FALSE(p.set(90.5, 0, 0));
    // The two refused calls must have left the values of the accepted one.
    EXPECT_EQ(p.latitude(), -90);
    EXPECT_EQ(p.longitude(), -180);
    EXPECT_EQ(p.altitude(), 5);
}

} // namespace
