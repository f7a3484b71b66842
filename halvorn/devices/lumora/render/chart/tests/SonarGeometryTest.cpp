// The chart renderer's geometry as tables: the off-screen image's extent, the
// grid's bearings, rings and radial lines, a mosaic tile's rectangle, frames
// whose bearing table cannot be trusted, and UTM against PROJ's cs2cs.

#include "devices/lumora/render/chart/SonarGeometry.h"
#include "devices/lumora/render/chart/Utm.h"

#include "LumoraFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

// The outermost beams of this frame stand at 60 degrees either side, so the expected half width is
// 20 * sin(60), about 17.32 m.
TEST(SonarGeometry, ExtentOfASymmetricFan)
{
    const CTgtImg frame = test::makeFrame(64, 60.0, 20.0);
    ImageExtent extent;
    ASSERT_TRUE(imageExtent(frame, 20.0, extent));
    EXPECT_NEAR(extent.left, -20.0 * std::sin(M_PI / 3), 1e-9);
    EXPECT_NEAR(extent.right, 20.0 * std::sin(M_PI / 3), 1e-9);
    // The middle bearing is the one at index 31, just left of ahead.
    EXPECT_NEAR(extent.top, 20.0 * std::cos(frame.m_header.m_bearings[31]), 1e-9);
}

TEST(SonarGeometry, ASingleBeamFrameHasNoWidth)
{
    const CTgtImg frame = test::makeFrame(1, 0.0, 10.0);
    ImageExtent extent;
    // One beam has no width: nothing to draw, and no index before the first.
    EXPECT_FALSE(imageExtent(frame, 10.0, extent));
}

// One way to damage a good frame. The lambdas capture nothing, so they convert to the plain
// function pointer.
struct BadFrame {
    const char* name;
    void (*spoil)(CTgtImg&);
};

class UntrustedFrames : public ::testing::TestWithParam<BadFrame> {};

// All three functions have to refuse the same frames: the two that return bool report false, and
// gridBearings ignores the table. Starting from 0, the values 45 and -45 can only have come from
// the aperture passed in.
TEST_P(UntrustedFrames, YieldNothing)
{
    CTgtImg frame = test::makeFrame(64, 60.0, 20.0);
    GetParam().spoil(frame);
    ImageExtent extent;
    TileRect rect;
    EXPECT_FALSE(imageExtent(frame, 20.0, extent));
    EXPECT_FALSE(tileRect(frame, rect));
    double start = 0, end = 0;
    gridBearings(&frame, 45.0, -45.0, start, end);   // falls back to the aperture
    EXPECT_EQ(start, 45.0);
    EXPECT_EQ(end, -45.0);
}

// Each case breaks one thing in a frame of 64 beams. The NaN sits at index 5, which is neither an
// end of the table nor its middle, so a check of just those entries would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedFrames,
    ::testing::Values(BadFrame{"ShortTable", [](CTgtImg& f) { f.m_header.setBearingCount(10); }},
                      BadFrame{"CountBeyondTable", [](CTgtImg& f) { f.m_header.m_bearings.resize(20); }},
                      BadFrame{"NoBeams", [](CTgtImg& f) { f.m_beamCount = 0; }},
                      BadFrame{"NotANumber", [](CTgtImg& f) { f.m_header.m_bearings[5] = NAN; }},
                      BadFrame{"NoTable", [](CTgtImg& f) { f.m_header.setBearingCount(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike imageExtent, tileRect is given no range and depends on the header for it; a rate of 0
// must be refused rather than turned into a size.
TEST(SonarGeometry, ZeroSampleRateGivesNoTile)
{
    CTgtImg frame = test::makeFrame(64, 60.0, 20.0);
    frame.m_header.m_sampleRate = 0;
    TileRect rect;
    EXPECT_FALSE(tileRect(frame, rect));
}

TEST(SonarGeometry, TileOfASixtyDegreeHalfAperture)
{
    const CTgtImg frame = test::makeFrame(64, 60.0, 20.0);
    TileRect rect;
    ASSERT_TRUE(tileRect(frame, rect));
    // Lines count from 0, so the last of 100 lies at 99 / 100 of 20 m, which is 19.8 m.
    const double r = 20.0 * 99.0 / 100.0;   // the last range line
    // The lower corners lie on the fan's edges at half range: 0.5 * cos(60) = 0.25 up and 0.5 *
    // sin(60) = 0.433 to each side. The upper corners lie on the outer arc at the same width,
    // sqrt(1 - 0.433 * 0.433) = 0.901 up. The radius is half the height, (0.901 - 0.25) / 2 =
    // 0.326, not half the diagonal.
    EXPECT_NEAR(rect.yB, 0.25 * r, 1e-9);
    EXPECT_NEAR(rect.yT, 0.901 * r, 0.001 * r);
    EXPECT_NEAR(rect.xL, -0.433 * r, 0.001 * r);
    EXPECT_NEAR(rect.xR, 0.433 * r, 0.001 * r);
    EXPECT_NEAR(rect.radius, 0.326 * r, 0.001 * r);
}

// The aperture fields are what the caller passes in; start and end are the bearings expected back,
// larger one first.
struct BearingCase {
    const char* name;
    bool withImage;
    double halfAperture;
    double apertureStart, apertureEnd;
    double start, end;
};

class GridBearings : public ::testing::TestWithParam<BearingCase> {};

TEST_P(GridBearings, ComeFromTheFrameElseTheAperture)
{
    const BearingCase c = GetParam();
    const CTgtImg frame = test::makeFrame(32, c.halfAperture, 10.0);
    double start = 0, end = 0;
    gridBearings(c.withImage ? &frame : nullptr, c.apertureStart, c.apertureEnd, start, end);
    EXPECT_NEAR(start, c.start, 1e-9);
    EXPECT_NEAR(end, c.end, 1e-9);
}

// Frame and aperture differ in every case, so the result shows which was used. ApertureOrdered
// passes -30 and 50 and expects them swapped. In AscendingTable the half aperture of -20 makes
// makeFrame run its table from -20 up to 20, and the aperture's 30 and -30 must come back instead.
INSTANTIATE_TEST_SUITE_P(Cases, GridBearings,
                         ::testing::Values(BearingCase{"Frame", true, 45, 60, -60, 45, -45},
                                           BearingCase{"NoFrame", false, 45, 60, -60, 60, -60},
                                           BearingCase{"ApertureOrdered", false, 45, -30, 50, 50, -30},
                                           // A table from right to left is not the frame's order.
                                           BearingCase{"AscendingTable", true, -20, 30, -30, 30, -30}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GridCase {
    const char* name;
    double start, end, range, spacing, fovMin, fovMax;
    size_t rings;
    size_t radials;   // lines
};

class SectorGrids : public ::testing::TestWithParam<GridCase> {};

TEST_P(SectorGrids, HaveTheirRingsAndLines)
{
    const GridCase c = GetParam();
    const SectorGrid grid = buildSectorGrid(c.start, c.end, c.range, c.spacing, c.fovMin, c.fovMax);
    ASSERT_EQ(grid.rings.size(), c.rings);
    // Radials are stored as pairs of end points, so each line counts twice.
    EXPECT_EQ(grid.radials.size(), 2 * c.radials);
    for (size_t i = 0; i < grid.rings.size(); ++i) {
        // A ring of kGridSegments segments needs one more point to close its last segment.
        ASSERT_EQ(grid.rings[i].size(), size_t(kGridSegments + 1));
        // The outermost ring lies at the range itself and the others at whole multiples of the
        // spacing: 2.5, 5, 7.5 and then 10 in FourRings. The tolerance is wider than elsewhere
        // because the points hold floats.
        const double radius = i + 1 == grid.rings.size() ? c.range : (i + 1) * c.spacing;
        EXPECT_NEAR(grid.rings[i].front().length(), radius, 1e-4);
        // The first point lies on the start edge (left of ahead for a positive start).
        EXPECT_NEAR(std::atan2(grid.rings[i].front().y(), grid.rings[i].front().x()), (c.start + 90) * M_PI / 180, 1e-5);
    }
}

// The line counts turn on half the field limits. Limits of 120 give lines at 60, which fall on the
// edges of a 60 degree sector and add nothing (3 lines) but lie inside one of 65 (5 lines); limits
// of 90 give 45, inside 60 (5 lines). AbsurdSpacing would ask for some ten million rings and must
// give an empty grid.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectorGrids,
    ::testing::Values(GridCase{"FourRings", 60, -60, 10, 2.5, -120, 120, 4, 3},          // 9.5 / 2.5 = 3, plus the range
                      GridCase{"HalfFieldLinesInside", 65, -65, 10, 2.5, -120, 120, 4, 5},
                      GridCase{"RangeOnAStep", 60, -60, 10, 2.0, -90, 90, 5, 5},            // 9.5 / 2 = 4
                      GridCase{"NoSpacing", 60, -60, 10, 0, -120, 120, 0, 0},
                      GridCase{"NoRange", 60, -60, 0, 2.5, -120, 120, 0, 0},
                      GridCase{"AbsurdSpacing", 60, -60, 1000, 0.0001, -120, 120, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A heading grows to the right, the opposite sense to the bearings, where positive is left. Mixing
// the two would mirror the fan.
TEST(SonarGeometry, HeadingTurnsClockwiseSeenFromAbove)
{
    const QVector3D ahead(0, 1, 0);
    const QVector3D east = turnedByHeading(ahead, 90.0);
    EXPECT_NEAR(east.x(), 1.0, 1e-6);
    EXPECT_NEAR(east.y(), 0.0, 1e-6);
}

struct UtmCase {
    double lat, lon;
    int zone;
    double easting, northing;   // from PROJ's cs2cs
};

class UtmProjection : public ::testing::TestWithParam<UtmCase> {};

// The zone is checked first, then the projection in that same zone.
TEST_P(UtmProjection, AgreesWithPROJToACentimetre)
{
    const UtmCase c = GetParam();
    EXPECT_EQ(utmZoneOf(c.lon), c.zone);
    const UtmPoint p = latLongToUTM(app::CLatLong(c.lat, c.lon, 0), c.zone);
    EXPECT_NEAR(p.easting, c.easting, 0.01);
    EXPECT_NEAR(p.northing, c.northing, 0.01);
}

// Longitude -2.1 gives (180 - 2.1) / 6 = 29.65, so zone 30. Longitude 3 is the central meridian of
// zone 31, hence the easting of exactly 500000. The southern case counts its northing from
// 10000000 at the equator, so 6291910 means about 3708 km south of it on the grid.
INSTANTIATE_TEST_SUITE_P(Cases, UtmProjection,
                         ::testing::Values(UtmCase{57.1, -2.1, 30, 554525.442, 6328877.115},
                                           UtmCase{45, 3, 31, 500000.000, 4982950.400},
                                           UtmCase{-33.5, 151.25, 56, 337440.638, 6291910.313}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace opengl
