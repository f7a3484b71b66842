// What the bearing indicator steers to and when a survey-lane waypoint counts
// as passed, by table; and the project's one lane guide, which advances a
// waypoint once however many views report its crossing.
#include "devices/camera/render/BearingTarget.h"
#include "devices/camera/render/LaneGuide.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/LatLong.h"
#include "charts/records/ChartMarker.h"
#include "application/records/AreaDefinitionSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gui::overlay;

namespace {

constexpr int kLaneEllipsoidWgs84 = 9;

// Latitude comes first in the arguments, but CV3 holds longitude in x and latitude in y, so the
// two cross over here.
devset::CV3 point(double latitude, double longitude)
{
    devset::CV3 p;
    p.x = longitude;
    p.y = latitude;
    return p;
}

// Four lane points on zone 31's central meridian: 0 -> 1 runs 1.1 km north,
// 1 -> 2 steps 110 m east, 2 -> 3 runs back south.
devset::AreaDefinitionSettings lanes(std::uint32_t current)
{
    devset::AreaDefinitionSettings l;
    l.displayed = true;
    l.colour = QColor(10, 20, 30);
    l.lanePoints = {point(10.0, 3.0), point(10.01, 3.0), point(10.01, 3.001), point(10.0, 3.001)};
    // The index is stored unchecked, which lets a case ask for lanes(4), one past the last of the
    // four points.
    l.word = current;
    return l;
}

// The remainder folds the difference into -180 to 180, so bearings either side of north compare as
// close: 359.98 against 0 gives 0.02, not 359.98.
double angleError(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

} // namespace

TEST(BearingTarget, TheLaneWaypointIsSteeredToFromTheOwnPositionWhenItCanBe)
{
    struct Case {
        const char* what;
        devset::AreaDefinitionSettings lanes;
        CLatLong own;
        bool valid;
        double bearing;
    };
    devset::AreaDefinitionSettings hidden = lanes(1);
    hidden.displayed = false;
    devset::AreaDefinitionSettings zeroCoordinate = lanes(1);
    // One zero coordinate is enough to make a waypoint count as unset, even with its latitude
    // still at 10.01.
    zeroCoordinate.lanePoints[1].x = 0.0;
    devset::AreaDefinitionSettings acrossEdge = lanes(0);
    // Points 0 and 1 of the other cases share a zone; here the own position at 5.99 E is in zone
    // 31 and the waypoint at 6.01 E in zone 32. Measured in the own zone, grid north differs from
    // true north by about 2.99 * sin(55) = 2.449 degrees, which is taken off the 90 due east.
    acrossEdge.lanePoints[0] = point(55.0, 6.01);
    const std::vector<Case> cases = {
        {"due north is a bearing like any other", lanes(1), {10.0, 3.0, 0}, true, 0.0},
        {"back south to the start", lanes(0), {10.01, 3.0, 0}, true, 180.0},
        {"east across a zone edge, in the own zone", acrossEdge, {55.0, 5.99, 0}, true, 90.0 - 2.449},
        {"lanes not shown", hidden, {10.0, 3.0, 0}, false, 0},
        {"waypoint beyond the list", lanes(4), {10.0, 3.0, 0}, false, 0},
        {"waypoint with a zero coordinate", zeroCoordinate, {10.0, 3.0, 0}, false, 0},
        {"no own position yet", lanes(1), CLatLong(), false, 0},
        {"own position at 0, 0", lanes(1), {0.0, 0.0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        const BearingTarget t = laneTarget(c.lanes, c.own, kLaneEllipsoidWgs84);
        EXPECT_EQ(t.valid, c.valid) << c.what;
        // A refused target has no bearing, colour or distance worth checking; a wrong validity has
        // already been reported above.
        if (!c.valid || !t.valid)
            continue;
        EXPECT_LT(angleError(t.bearing, c.bearing), 0.05) << c.what << ": " << t.bearing;
        EXPECT_TRUE(t.fromLane) << c.what;
        EXPECT_EQ(t.laneIndex, c.lanes.word) << c.what;
        EXPECT_EQ(t.colour, QColor(10, 20, 30)) << c.what;
        // The bounds fit all the valid cases: 0.01 degrees of latitude is about 1.1 km, and 0.02
        // degrees of longitude at 55 N about 1.28 km.
        EXPECT_GT(t.distance, 1000.0) << c.what;
        EXPECT_LT(t.distance, 1300.0) << c.what;
    }
}

TEST(BearingTarget, TheFirstMarkerWithATargetBearingGivesBearingAndColour)
{
    auto none = std::make_shared<ChartMarker>();
    auto first = std::make_shared<ChartMarker>();
    first->setTargetBearing(42.5);
    first->setDrawColour(QColor(0, 0, 255));
    auto second = std::make_shared<ChartMarker>();
    second->setTargetBearing(200.0);
    EXPECT_FALSE(markerTarget({none}).valid);
    EXPECT_FALSE(markerTarget({}).valid);
    // The marker without a bearing is skipped rather than ending the search, and the 200 of the
    // later marker must not replace 42.5.
    const BearingTarget t = markerTarget({none, first, second});
    ASSERT_TRUE(t.valid);
    EXPECT_DOUBLE_EQ(t.bearing, 42.5);
    EXPECT_EQ(t.colour, QColor(0, 0, 255));
    EXPECT_FALSE(t.fromLane);
}

TEST(BearingTarget, AWaypointIsPassedWhenCloseAndAbeamAndTheNextLaneIsNotFarToStarboard)
{
    // Lane points 1 and 2 are about 110 m apart: "close" is under 55 m.
    struct Case {
        const char* what;
        std::uint32_t index;
        // The relative bearings are signed, positive to starboard, and it is their size that must
        // grow: -80 to -100 counts as moving aft just as 80 to 100 does.
        double distance, relative, lastRelative, heading;
        bool reached;
    };
    // The lane check rows use lane 0 -> 1, which bears 0: on heading 80 it lies 80 to port and the
    // waypoint passes, on heading 280 it lies 80 to starboard and the waypoint is held.
    const std::vector<Case> cases = {
        {"close and abeam, growing", 1, 30, 100, 80, 90, true},
        {"close and abeam to port", 1, 30, -100, -80, 90, true},
        {"too far", 1, 60, 100, 80, 90, false},
        {"close but still ahead", 1, 30, 80, 70, 90, false},
        {"abeam but no longer growing", 1, 30, 100, 120, 90, false},
        {"even waypoint, next lane dead ahead", 0, 30, 100, 80, 0, true},
        {"even waypoint, next lane 80 to port", 0, 30, 100, 80, 80, true},
        {"even waypoint, next lane 80 to starboard holds", 0, 30, 100, 80, 280, false},
        {"odd waypoint, no lane check", 3, 30, 100, 80, 280, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanePointReached(lanes(c.index), c.index, c.distance, c.relative, c.lastRelative, c.heading, kLaneEllipsoidWgs84),
                  c.reached)
            << c.what;
    devset::AreaDefinitionSettings two = lanes(1);
    two.lanePoints.resize(2);
    // Distance 1 and a bearing grown from 0 to 170 would otherwise pass at this odd waypoint, so
    // the length of the list decides.
    EXPECT_FALSE(lanePointReached(two, 1, 1, 170, 0, 0, kLaneEllipsoidWgs84)) << "fewer than three lane points";
    EXPECT_EQ(nextLanePoint(lanes(3), 3), 0u);
    EXPECT_EQ(nextLanePoint(lanes(1), 1), 2u);
}

TEST(LaneGuide, OneCrossingAdvancesTheProjectsLaneOnceWhateverTheViewsReporting)
{
    app::ProjectSettings project;
    project.setLanesMatrix(lanes(1));
    int updates = 0;
    // Connected after the lanes are first set, so that update is not counted and each count stands
    // for an advance.
    QObject::connect(&project, &app::ProjectSettings::lanesMatrixUpdated, [&] { ++updates; });
    LaneGuide& guide = LaneGuide::of(project);
    // The guide is found again as the project's named child, which is how separate views come to
    // share one measurement.
    EXPECT_EQ(&LaneGuide::of(project), &guide);

    // Two views see waypoint 1 ahead, then abeam: the first report of the
    // crossing advances, the second is about a waypoint no longer current.
    EXPECT_FALSE(guide.report(1, 30, 80, 90, kLaneEllipsoidWgs84));
    // The second view's equal report is compared with the first view's 80: neither abeam nor
    // growing, so nothing advances.
    EXPECT_FALSE(guide.report(1, 30, 80, 90, kLaneEllipsoidWgs84));
    EXPECT_TRUE(guide.report(1, 30, 100, 90, kLaneEllipsoidWgs84));
    // Refused on the index alone, before the stored bearing is touched, so a late report cannot
    // count as the first measurement of waypoint 2.
    EXPECT_FALSE(guide.report(1, 30, 100, 90, kLaneEllipsoidWgs84));
    EXPECT_EQ(project.lanesMatrix().word, 2u);
    EXPECT_EQ(updates, 1);

    // The next waypoint, close and abeam at once, is first measured, then passed when it moves further aft.
    EXPECT_FALSE(guide.report(2, 10, 150, 90, kLaneEllipsoidWgs84));
    EXPECT_EQ(project.lanesMatrix().word, 2u);
    EXPECT_FALSE(guide.report(2, 10, 150, 90, kLaneEllipsoidWgs84)) << "not growing";
    EXPECT_TRUE(guide.report(2, 10, 160, 180, kLaneEllipsoidWgs84));   // lane 2 -> 3 runs south, dead ahead
    EXPECT_EQ(project.lanesMatrix().word, 3u);
    // The last waypoint wraps to the first.
    EXPECT_FALSE(guide.report(3, 10, 120, 0, kLaneEllipsoidWgs84));
    // The report before only stored 120 for waypoint 3, since each advance clears the measurement;
    // 130 is then further aft and passes.
    EXPECT_TRUE(guide.report(3, 10, 130, 0, kLaneEllipsoidWgs84));
    EXPECT_EQ(project.lanesMatrix().word, 0u);
    // One update for each advance, 1 to 2, 2 to 3 and 3 to 0; reports that return false write
    // nothing to the project.
    EXPECT_EQ(updates, 3);
}
