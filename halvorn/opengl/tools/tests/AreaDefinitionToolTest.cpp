/*
 * Drives the area definition tool through its slots and compares its points, corner order, survey
 * lanes and signals with worked values. Points hold longitude in x and latitude in y, so the lane
 * and corner tests use small round degrees, while the centring tests project to UTM and compare
 * metres. The survey tests set mode and lane options first and pass the points last, so that the
 * final signal carries the finished lanes. The free functions for dragging survey corners and for
 * the UTM conversion are tested directly.
 */
#include "opengl/tools/AreaDefinitionTool.h"
#include "opengl/tools/AreaDefinitionDrawing.h"
#include "application/geodesy/UtmGrid.h"
#include "application/project/ProjectSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gui {

using app::isValidUtm;
using app::latLongToUtm;
using app::UtmPosition;
using app::utmToLatLong;
using app::utmZoneOf;
namespace {

using Points = std::vector<CV3>;

// Each pair is x then y, that is longitude then latitude, the reverse of the latitude-first order
// that latLongToUtm takes; z is 0.
Points xy(std::initializer_list<std::pair<double, double>> list)
{
    Points points;
    for (const auto& [x, y] : list)
        points.push_back(CV3{x, y, 0.0});
    return points;
}

// A size mismatch ends this helper before the loop can index past the shorter list, but the
// calling test carries on. z is not compared.
void expectPoints(const Points& actual, const Points& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << what << ", point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << what << ", point " << i;
    }
}

// The 3 x 3 square, corners given out of order, and its handle.
const Points kSquare = xy({{3, 3}, {0, 0}, {3, 0}, {0, 3}, {1.5, 1.5}});

// Start corners 1 to 4 are south-west, north-west, north-east and south-east. Four lanes over the
// square's width of 3 lie 3 / (4 - 1) = 1 apart, the outer two on the sides. Each lane gives two
// points, and every second lane runs backwards so that its start is next to the previous lane's
// end.
TEST(AreaDefinitionToolTest, LanesRunInSerpentineOrderFromTheStartCorner)
{
    struct Case {
        const char* name;
        int lanes, start;
        bool northSouth;
        Points expected;
    } cases[] = {
        {"north-south from the south-west", 4, 1, true,
         xy({{0, 0}, {0, 3}, {1, 3}, {1, 0}, {2, 0}, {2, 3}, {3, 3}, {3, 0}})},
        {"north-south from the north-east steps west", 4, 3, true,
         xy({{3, 3}, {3, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 0}, {0, 0}, {0, 3}})},
        {"north-south from the north-west", 2, 2, true, xy({{0, 3}, {0, 0}, {3, 0}, {3, 3}})},
        {"north-south from the south-east", 2, 4, true, xy({{3, 0}, {3, 3}, {0, 3}, {0, 0}})},
        {"east-west from the south-west", 4, 1, false,
         xy({{0, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 2}, {3, 2}, {3, 3}, {0, 3}})},
        {"east-west from the north-west", 2, 2, false, xy({{0, 3}, {3, 3}, {3, 0}, {0, 0}})},
        {"east-west from the north-east", 2, 3, false, xy({{3, 3}, {0, 3}, {0, 0}, {3, 0}})},
        {"east-west from the south-east", 2, 4, false, xy({{3, 0}, {0, 0}, {0, 3}, {3, 3}})},
        {"a single lane runs along the start side", 1, 1, true, xy({{0, 0}, {0, 3}})},
        {"no lanes", 0, 1, true, {}},
        {"an unknown start corner starts south-west", 2, 9, true, xy({{0, 0}, {0, 3}, {3, 3}, {3, 0}})},
    };
    for (const Case& c : cases) {
        AreaDefinitionTool tool;
        // The placeholder point makes the case with no lanes meaningful: it passes only if an
        // empty list was really emitted, since otherwise one point would remain here.
        Points emitted{CV3{-1, -1, -1}};
        QObject::connect(&tool, &AreaDefinitionTool::setLanePointsChanged, [&emitted](Points p) { emitted = p; });
        tool.onSetMode(eAreaSurvey);
        tool.onToggleLaneDirection(c.northSouth);
        tool.onSetStartPoint(c.start);
        tool.onSetNumLanes(c.lanes);
        // The square begins with (3, 3) on purpose, as an area whose first point is (0, 0) gives
        // no lanes. The expected lanes also show that the corners are sorted before lanes are
        // laid.
        tool.onPointsChanged(kSquare);
        expectPoints(tool.lanePoints(), c.expected, c.name);
        expectPoints(emitted, c.expected, c.name);
    }
}

// An incomplete area emits nothing at all, unlike a lane count of 0 on a complete area, which
// emits an empty list. The second case has all five points and is refused only for its first
// point.
TEST(AreaDefinitionToolTest, NoLanesWithoutACompleteArea)
{
    struct Case {
        const char* name;
        Points points;
    } cases[] = {
        {"no points", {}},
        {"first point at (0, 0)", xy({{0, 0}, {0, 3}, {3, 3}, {3, 0}, {1.5, 1.5}})},
        {"three corners", xy({{1, 1}, {1, 3}, {3, 3}})},
    };
    for (const Case& c : cases) {
        AreaDefinitionTool tool;
        int emitted = 0;
        QObject::connect(&tool, &AreaDefinitionTool::setLanePointsChanged, [&emitted](Points) { ++emitted; });
        tool.onSetMode(eAreaSurvey);
        tool.onPointsChanged(c.points);
        EXPECT_EQ(emitted, 0) << c.name;
        EXPECT_TRUE(tool.lanePoints().empty()) << c.name;
    }
}

// In the skewed case (1, 1) and (6, 2) have the lowest y and form the south pair, (0, 8) and (5,
// 9) the north pair. Taking the smaller x of each as west gives (1, 1), (0, 8), (5, 9), (6, 2).
// The fifth point, the handle, stays last.
TEST(AreaDefinitionToolTest, CornersAreOrderedSouthWestNorthWestNorthEastSouthEast)
{
    expectPoints(AreaDefinitionTool::orderCorners(kSquare), xy({{0, 0}, {0, 3}, {3, 3}, {3, 0}, {1.5, 1.5}}),
                 "square");
    // A skewed area: south pair by latitude, west by longitude within each pair.
    expectPoints(AreaDefinitionTool::orderCorners(xy({{5, 9}, {1, 1}, {0, 8}, {6, 2}, {3, 5}})),
                 xy({{1, 1}, {0, 8}, {5, 9}, {6, 2}, {3, 5}}), "skewed");
    // Without a handle as fifth point the list is returned untouched, even though these four are
    // out of order.
    const Points four = xy({{3, 3}, {0, 0}, {3, 0}, {0, 3}});
    expectPoints(AreaDefinitionTool::orderCorners(four), four, "four points are kept as they are");
}

TEST(AreaDefinitionToolTest, PointEditingFollowsTheMode)
{
    AreaDefinitionTool tool;
    std::vector<Points> emitted;
    QObject::connect(&tool, &AreaDefinitionTool::setPointsChanged, [&emitted](Points p) { emitted.push_back(p); });
    std::vector<bool> buttons;
    QObject::connect(&tool, &AreaDefinitionTool::setButtonsEnabledState, [&buttons](bool b) { buttons.push_back(b); });

    // No mode has been set yet, so these presses show that a new tool starts by collecting polygon
    // vertices.
    tool.onAddPoint(CV3{1, 1, 0});
    tool.onAddPoint(CV3{2, 2, 0});
    expectPoints(tool.points(), xy({{1, 1}, {2, 2}}), "each press adds one polygon vertex");

    tool.onSetMode(eAreaRectangle);
    // The two polygon vertices are gone after this press; only the rectangle's own pair remains.
    tool.onAddPoint(CV3{5, 5, 0});
    expectPoints(tool.points(), xy({{5, 5}, {5, 5}}), "a rectangle starts with both corners at the press");
    tool.onUpdatePoint(CV3{7, 8, 0});
    // The call without an index moves the last point to (7, 8), then index 17 falls back to the
    // same point and leaves it at (4, 4).
    tool.onUpdatePoint(CV3{4, 4, 0}, 17);
    expectPoints(tool.points(), xy({{5, 5}, {4, 4}}), "out-of-range index moves the last point");
    tool.onSetMode(eAreaSurvey);
    // One entry per mode change: rectangle switches the buttons off, survey switches them on.
    // Adding and moving points adds no entry.
    EXPECT_EQ(buttons, (std::vector<bool>{false, true}));

    tool.onReset();
    EXPECT_TRUE(tool.points().empty());
    // Counted after the reset, so a signal sent by the reset itself cannot disturb the comparison.
    const std::size_t before = emitted.size();
    tool.onUpdatePoint(CV3{1, 1, 0});
    EXPECT_EQ(emitted.size(), before) << "moving a point of an empty area does nothing";

    int index = 0;
    tool.onPointsChanged(xy({{0, 0}, {1, 1}, {1.05, 1.05}}));
    // Both later points are within 0.1 of the press, at offsets 0.02 and 0.03. The z of 9 shows
    // that height plays no part in the hit.
    EXPECT_TRUE(tool.findPoint(CV3{1.02, 1.02, 9}, 0.1, index));
    EXPECT_EQ(index, 1) << "the first in list order wins";
    EXPECT_FALSE(tool.findPoint(CV3{1.2, 1.0, 0}, 0.1, index)) << "strictly inside the square";
    // A miss overwrites the index 1 left by the hit above, so callers can rely on -1.
    EXPECT_EQ(index, -1);
}

// The area is in sorted order, south-west first, with the handle at index 4. Corner 1 at (0, 3)
// may go to (0.5, 2), but not to y = -1, below the south side, nor to x = 4, beyond the east side.
// Moving outwards, as corner 0 does to (-1, -1), is allowed. The handle must stay inside the area.
TEST(AreaDefinitionToolTest, ASurveyCornerCannotBeDraggedAcrossTheOppositeSide)
{
    const std::vector<QVector3D> area = {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, {1.5f, 1.5f, 0}};
    struct Case {
        int index;
        QVector3D to;
        bool allowed;
    } cases[] = {
        {1, {0.5f, 2.0f, 0}, true},   {1, {0.5f, -1.0f, 0}, false}, {1, {4.0f, 3.0f, 0}, false},
        {0, {-1.0f, -1.0f, 0}, true}, {0, {0.0f, 4.0f, 0}, false},  {3, {2.0f, 0.5f, 0}, true},
        {3, {-1.0f, 0.0f, 0}, false}, {4, {1.0f, 1.0f, 0}, true},   {4, {-1.0f, 1.0f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surveyMoveAllowed(area, c.index, c.to), c.allowed)
            << "corner " << c.index << " to " << c.to.x() << "," << c.to.y();
    // A corner moved brings the handle to the corners' mean.
    const std::vector<QVector3D> moved = surveyAfterMove(area, 2, {5, 5, 0});
    // With corner 2 at (5, 5) the mean is (0 + 0 + 5 + 3) / 4 = 2 in x and (0 + 3 + 5 + 0) / 4 = 2
    // in y.
    EXPECT_FLOAT_EQ(moved[4].x(), 2.0f);
    EXPECT_FLOAT_EQ(moved[4].y(), 2.0f);
}

TEST(AreaDefinitionToolTest, UtmAgreesWithAnIndependentProjection)
{
    // Reference values from PROJ's cs2cs.
    struct Case {
        double latitude, longitude;
        int zone;
        // Southern northings carry an offset of 10 000 000 m so that they stay positive, hence
        // 6303305 at latitude -33.4.
        bool southern;
        app::CEllipsoid::eEllipsoid ellipsoid;
        double easting, northing;
    } cases[] = {
        {51.5, -0.1275, 30, false, app::CEllipsoid::WGS84, 699369.3588, 5709341.8287},
        {-33.4, -70.5, 19, true, app::CEllipsoid::International1924, 360499.5310, 6303305.4384},
        {0.0, 3.0, 31, false, app::CEllipsoid::WGS84, 500000.0, 0.0},
    };
    for (const Case& c : cases) {
        // Zones are 6 degrees wide and count from longitude -180: for -0.1275, 179.8725 / 6 is
        // 29.98, so 29 whole zones precede zone 30. Longitude 3 is the middle of zone 31, where
        // the easting is 500000.
        EXPECT_EQ(utmZoneOf(c.longitude), c.zone);
        const UtmPosition grid = latLongToUtm(c.latitude, c.longitude, c.zone, c.southern, c.ellipsoid);
        EXPECT_NEAR(grid.easting, c.easting, 0.01) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(grid.northing, c.northing, 0.01) << c.latitude << "," << c.longitude;
        double latitude = 0, longitude = 0;
        utmToLatLong(grid, c.zone, c.southern, c.ellipsoid, latitude, longitude);
        // The way back is held to 1e-8 degrees, about a millimetre of latitude.
        EXPECT_NEAR(latitude, c.latitude, 1e-8);
        EXPECT_NEAR(longitude, c.longitude, 1e-8);
    }
}

TEST(AreaDefinitionToolTest, CentringMovesTheAreaOntoTheOriginKeepingItsShape)
{
    AreaDefinitionTool tool;
    tool.onSetMode(eAreaSurvey);
    const Points corners = xy({{-3.02, 50.00}, {-3.02, 50.02}, {-3.00, 50.02}, {-3.00, 50.00}, {-3.01, 50.01}});
    tool.onPointsChanged(corners);

    // A default constructed position stands for an origin that was not set.
    tool.onCentreLanesOnChart(app::CLatLong());
    expectPoints(tool.points(), corners, "an unset origin changes nothing");

    Points emitted;
    QObject::connect(&tool, &AreaDefinitionTool::setPointsChanged, [&emitted](Points p) { emitted = p; });
    const app::CLatLong origin(50.5, -3.3, 0.0);
    tool.onCentreLanesOnChart(origin);
    ASSERT_EQ(tool.points().size(), 5u);
    expectPoints(emitted, tool.points(), "the new points are announced");
    // The origin's zone serves for the old and the new area alike, as only eastings and northings
    // of one zone can be subtracted.
    const int zone = utmZoneOf(origin.longitude());
    auto grid = [zone](const CV3& p) { return latLongToUtm(p.y, p.x, zone, false, app::CEllipsoid::WGS84); };
    const UtmPosition sw = grid(tool.points()[0]);
    const UtmPosition ne = grid(tool.points()[2]);
    const UtmPosition target = latLongToUtm(origin.latitude(), origin.longitude(), zone, false, app::CEllipsoid::WGS84);
    // The mean of two opposite corners is the area's centre, which must meet the origin within a
    // millimetre.
    EXPECT_NEAR((sw.easting + ne.easting) / 2, target.easting, 1e-3);
    EXPECT_NEAR((sw.northing + ne.northing) / 2, target.northing, 1e-3);
    const UtmPosition oldSw = grid(corners[0]);
    const UtmPosition oldNe = grid(corners[2]);
    // The shape is kept in grid metres, not in degrees: a degree of longitude is shorter at 50.5
    // than at 50, so the longitude span has to grow a little.
    EXPECT_NEAR(ne.easting - sw.easting, oldNe.easting - oldSw.easting, 1e-3);
    EXPECT_NEAR(ne.northing - sw.northing, oldNe.northing - oldSw.northing, 1e-3);
    EXPECT_FALSE(tool.lanePoints().empty()) << "survey lanes follow the moved area";
}

// The area is centred in the grid of the ellipsoid the user chose for
// coordinates: another choice places it elsewhere.
TEST(AreaDefinitionToolTest, CentringUsesTheProjectsEllipsoid)
{
    const Points corners = xy({{-3.02, 50.00}, {-3.02, 50.02}, {-3.00, 50.02}, {-3.00, 50.00}, {-3.01, 50.01}});
    const app::CLatLong origin(50.5, -3.3, 0.0);
    // The tool is not handed this object, so the chosen ellipsoid has to reach it through shared
    // state.
    app::ProjectSettings project;
    std::vector<Points> centred;
    for (const auto ellipsoid : {app::CEllipsoid::WGS84, app::CEllipsoid::Airy}) {
        project.coordinates.onSetEllipsoid(ellipsoid);
        // A new tool for each ellipsoid starts from the same corners; reusing one would centre an
        // area that had already been moved.
        AreaDefinitionTool tool;
        tool.onSetMode(eAreaSurvey);
        tool.onPointsChanged(corners);
        tool.onCentreLanesOnChart(origin);
        ASSERT_EQ(tool.points().size(), 5u);
        const int zone = utmZoneOf(origin.longitude());
        // Measured on the ellipsoid just chosen, since the centre matches the origin only in the
        // grid used for the move.
        const UtmPosition sw = latLongToUtm(tool.points()[0].y, tool.points()[0].x, zone, false, ellipsoid);
        const UtmPosition ne = latLongToUtm(tool.points()[2].y, tool.points()[2].x, zone, false, ellipsoid);
        const UtmPosition target = latLongToUtm(origin.latitude(), origin.longitude(), zone, false, ellipsoid);
        EXPECT_NEAR((sw.easting + ne.easting) / 2, target.easting, 1e-3) << ellipsoid;
        EXPECT_NEAR((sw.northing + ne.northing) / 2, target.northing, 1e-3) << ellipsoid;
        centred.push_back(tool.points());
    }
    double apart = 0;
    for (std::size_t i = 0; i < centred[0].size(); ++i)
        apart = std::max(apart, std::abs(centred[0][i].y - centred[1][i].y) + std::abs(centred[0][i].x - centred[1][i].x));
    // Both rounds could pass with the setting ignored if the difference were below their
    // tolerance, so this asks for a visible shift; 1e-9 degrees is about a tenth of a millimetre.
    EXPECT_GT(apart, 1e-9) << "the ellipsoid made no difference";
}

} // namespace
} // namespace gui
