// Where fixes lie: a unit's fix placed from its own position or from the
// reference and its offsets, the automatic range, the chart trail's
// thinning, the heading tape's and scale's labels, the vessel outline, and
// the trail export compared byte for byte with its fixture.
#include "devices/positioning/geometry/PlanGeometry.h"
#include "devices/positioning/geometry/TrailExport.h"
#include "devices/positioning/geometry/UnitTrail.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace positioning;

namespace {

constexpr int kWgs84 = 9;

// Both positions are zero, which stands for no position at all, so just the offsets place the fix:
// x to starboard and y ahead, with heading 0.
UnitFixRec relativeFix(double x, double y, std::uint64_t time = 0)
{
    UnitFixRec f(CLatLong(0, 0, 0), CLatLong(0, 0, 0), x, y, 0, 0, time, kWgs84);
    // Fills utm from the offsets; tests that read utm depend on this call.
    f.updateUtm(kWgs84);
    return f;
}

TEST(UnitFix, AFixIsPlacedFromItsOwnPositionOrFromTheReferenceTurnedByTheHeading)
{
    const CLatLong reference(57.0, -2.0, 0.0);
    // The reference and offsets are given as well, to show that a fix's own position takes
    // precedence over them.
    const UnitFixRec own(CLatLong(57.1, -2.1, -10.0), reference, 3, 4, 5, 30, 7, kWgs84);
    EXPECT_DOUBLE_EQ(own.position.latitude, 57.1);
    EXPECT_DOUBLE_EQ(own.geoPosition().height, -10.0);
    EXPECT_FALSE(own.isRelativeOnly());

    // 100 m ahead of a vessel heading 90: 100 m east of the reference.
    UnitFixRec placed(CLatLong(0, 0, 0), reference, 0, 100, 0, 90, 7, kWgs84);
    placed.updateUtm(kWgs84);
    const CUTMEastingNorthing r = latLongToUTM(reference, kWgs84, getUTMZone(reference, true));
    // Five centimetres is tight enough to show that the offset is added along the UTM grid. At
    // this reference grid north and true north differ by about 0.84 degrees, which would shift the
    // northing by some 1.5 m over 100 m.
    EXPECT_NEAR(placed.utm.easting - r.easting, 100.0, 0.05);
    EXPECT_NEAR(placed.utm.northing - r.northing, 0.0, 0.05);
    EXPECT_FALSE(placed.relativeOnly);

    // Without any reference the offsets turned north-up are kept as they are.
    const UnitFixRec lone = relativeFix(3, 4);
    EXPECT_TRUE(lone.relativeOnly);
    EXPECT_TRUE(lone.isRelativeOnly());
    EXPECT_DOUBLE_EQ(lone.utm.easting, 3.0);
    EXPECT_DOUBLE_EQ(lone.utm.northing, 4.0);
}

TEST(PlanGeometry, TheAutomaticRangeFollowsTheFarthestFix)
{
    // The new range is the farthest distance plus a tenth: 150 gives 165 and 250 gives 275. At 170
    // of 200 the fix lies at 85 %, between the two thresholds, so nothing changes. Engineering
    // mode lifts the upper limit.
    struct Case {
        const char* name;
        double distance;
        double range;
        bool engineering;
        std::optional<float> next;
    } cases[] = {
        {"150 m at 200 m: within 80 %", 150, 200, false, 165.0f},
        {"170 m at 200 m: kept", 170, 200, false, std::nullopt},
        {"250 m at 200 m: beyond", 250, 200, false, 275.0f},
        {"1200 m: beyond the limit", 1200, 200, false, std::nullopt},
        {"1200 m in engineering mode", 1200, 200, true, 1320.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnitFixRec fix = relativeFix(0, c.distance);
        const auto next = autoRange({&fix}, CUTMEastingNorthing(), c.range, c.engineering);
        // Stops the case on a mismatch, so that *c.next below is never read when it is empty.
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_NEAR(*next, *c.next, 1e-3);
        }
    }
    EXPECT_FALSE(autoRange({}, CUTMEastingNorthing(), 200, false)) << "no fix: the range stays";
}

TEST(PlanGeometry, LayoutAndFixPointsFollowTheView)
{
    const PlanLayout l = planLayout(600, 600, 14, 19);
    EXPECT_EQ(l.centreX, 300);
    // This comes to 73, which leaves 527 pixels below. The radius is then 263.5 - 19 = 244.5,
    // above the floor of 144, and the centre's y is 336.5 cut to 336.
    const int top = 2 * 14 + 24 + 7 + 14;
    const int below = 600 - top;
    EXPECT_DOUBLE_EQ(l.ringRadius, std::max(below * 0.5 - 19, 144.0)) << "the ring is cut to the space below the tape";
    EXPECT_EQ(l.centreY, static_cast<int>(below * 0.5 + top));
    UnitFixRec fix = relativeFix(50, 100);
    // The heading is set after updateUtm has run, so utm still holds the offsets for heading 0.
    // The north-up point has to be turned from the offsets and this heading.
    fix.heading = 90;
    const QPointF headUp = planPoint(fix, false, 200, l);
    EXPECT_NEAR(headUp.x(), l.centreX + 50.0 / 200 * l.ringRadius, 1e-9);
    EXPECT_NEAR(headUp.y(), l.centreY - 100.0 / 200 * l.ringRadius, 1e-9);
    // On heading 90, 100 ahead becomes 100 east and 50 to starboard becomes 50 south, so the point
    // moves right and down.
    const QPointF northUp = planPoint(fix, true, 200, l);
    EXPECT_NEAR(northUp.x(), l.centreX + 100.0 / 200 * l.ringRadius, 1e-3) << "turned by the fix's heading";
    EXPECT_NEAR(northUp.y(), l.centreY + 50.0 / 200 * l.ringRadius, 1e-3);
}

TEST(UnitTrail, ThinningKeepsTheTenNewestAndTheOldest)
{
    std::deque<UnitFixRec> trail;
    // The trail runs from newest at the front to oldest at the back, so position p holds offset 29
    // - p once it is full.
    for (int i = 0; i < 30; ++i)
        addThinned(trail, relativeFix(i, 0), 30);
    ASSERT_EQ(trail.size(), 30u);
    // Thinning takes place when the trail is already at its limit: ten fixes go, 20 remain and the
    // new one makes 21.
    addThinned(trail, relativeFix(30, 0), 30);
    ASSERT_EQ(trail.size(), 21u) << "positions 28, 26 ... 10 go, then the new fix comes";
    EXPECT_DOUBLE_EQ(trail.front().offsetX, 30.0);
    EXPECT_DOUBLE_EQ(trail.back().offsetX, 0.0) << "the oldest stays";
    for (int k = 1; k <= 10; ++k)
        EXPECT_DOUBLE_EQ(trail[static_cast<std::size_t>(k)].offsetX, 30.0 - k) << "the ten newest are kept";

    // The ten newest and the oldest are spared, so at 12 fixes position 10 is the only one that
    // can go. It goes, the new fix arrives and the size is 12 again.
    std::deque<UnitFixRec> small;
    for (int i = 0; i < 40; ++i)
        addThinned(small, relativeFix(i, 0), 5);
    EXPECT_EQ(small.size(), 12u) << "a limit below 12 settles at 12";

    // Unlike addThinned, this cuts right down to the given limit, even below 12.
    limitTrail(trail, 5);
    EXPECT_EQ(trail.size(), 5u);
    EXPECT_DOUBLE_EQ(trail.front().offsetX, 30.0);

    std::deque<UnitFixRec> timed;
    // The times fall from front to back, as in a real trail. The fixes at 40 and 30 go too,
    // although they are earlier than 45.
    for (std::uint64_t t : {50u, 40u, 30u})
        timed.push_back(relativeFix(0, 0, t));
    trimLaterThan(timed, 45);
    EXPECT_TRUE(timed.empty()) << "the newest is later than the record: all of it goes";
}

TEST(PlanGeometry, HeadingLabels)
{
    // The middle label is the heading rounded down to a ten, 350 for 355.5, with three labels on
    // each side. Past 350 the labels go on from 0, never 360.
    EXPECT_EQ(headingScaleLabels(355.5), (std::vector<int>{320, 330, 340, 350, 0, 10, 20}));
    EXPECT_EQ(headingScaleLabels(3.0), (std::vector<int>{330, 340, 350, 0, 10, 20, 30}));
    // The tape has the same middle label but five on each side.
    EXPECT_EQ(headingTapeLabels(355.5), (std::vector<int>{300, 310, 320, 330, 340, 350, 0, 10, 20, 30, 40}));
    EXPECT_DOUBLE_EQ(wrapHeading(-10.0), 350.0);
    EXPECT_DOUBLE_EQ(wrapHeading(725.0), 5.0);
    const std::vector<float> scale = headingScaleVertices();
    EXPECT_EQ(scale.size(), 432u) << "72 segments";
    // Each segment takes six floats, two ends of three coordinates. Index 36 starts the seventh
    // segment, the tick at 30 in steps of 5 degrees, and 4 more is the y of its second end.
    EXPECT_FLOAT_EQ(scale[6 + 5 * 6 + 4], -24.0f) << "the tick at 30 is tall";
    EXPECT_NEAR(bearingFromHeading(0, 10, 0), 0.0, 1e-9) << "dead ahead";
    EXPECT_NEAR(bearingFromHeading(10, 0, 0), 90.0, 1e-4) << "to starboard";
    // The first two arguments are east and north offsets: (10, 0) bears 90 from north, and taking
    // off the heading of 90 leaves 0.
    EXPECT_NEAR(bearingFromHeading(10, 0, 90), 0.0, 1e-4) << "east of a vessel heading east is ahead";
}

TEST(PlanGeometry, TheVesselOutlineIsAtLeastTwelvePixelsOnItsSmallerSide)
{
    const PlanLayout l{200.0, 300, 300};
    // Length and beam are given in decimetres and cut to whole metres, so 5 becomes 0 and there is
    // nothing to draw.
    EXPECT_TRUE(vesselOutline(5, 60, 45, 200, l).isEmpty()) << "0 whole metres long";
    EXPECT_TRUE(vesselOutline(150, 5, 45, 200, l).isEmpty()) << "0 whole metres wide";
    // 15 m x 6 m at 200 m on a 200-pixel ring: 15 x 6 pixels, scaled up so that the beam is 12.
    const QPolygonF outline = vesselOutline(150, 60, 45, 200, l);
    ASSERT_EQ(outline.size(), 5);
    EXPECT_DOUBLE_EQ(outline[2].x() - outline[3].x(), 12.0);
    // Doubling the beam from 6 to 12 pixels doubles the length as well, from 15 to 30, which keeps
    // the vessel's proportions.
    EXPECT_DOUBLE_EQ(outline[0].y(), 300 - 15) << "the half length is 15 pixels";
    EXPECT_EQ(platformOutline(200, l).size(), 7);
}

TEST(TrailExport, TheTextMatchesTheFixture)
{
    UnitTrails trails;
    UnitFixRec a(CLatLong(57.1, -2.1, -10.0), CLatLong(0, 0, 0), 0, 0, 0, 0, 0, kWgs84);
    UnitFixRec b(CLatLong(57.2, -2.05, -12.5), CLatLong(0, 0, 0), 0, 0, 0, 0, 0, kWgs84);
    // Newest first, as in every trail, so the fixture's line order depends on b standing before a.
    trails[2] = {b, a};
    trails[5] = {relativeFix(3.25, -4.5)};
    QFile latLong(QStringLiteral(POSITIONING_FIXTURES "/trails_latlong.trl"));
    ASSERT_TRUE(latLong.open(QIODevice::ReadOnly));
    EXPECT_EQ(trailExportText(trails, true, kWgs84), latLong.readAll().toStdString());
    // The UTM export against PROJ's cs2cs for the same positions (zone 30,
    // WGS 84): the same lines and fields, each coordinate within 2 mm.
    QFile utm(QStringLiteral(POSITIONING_FIXTURES "/trails_utm_cs2cs.txt"));
    ASSERT_TRUE(utm.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(utm.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList written = QString::fromStdString(trailExportText(trails, false, kWgs84)).split('\n', Qt::SkipEmptyParts);
    // The loop indexes both lists by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < written.size(); ++i) {
        const QStringList w = written[i].split(','), e = expected[i].split(',');
        ASSERT_EQ(w.size(), 4);
        EXPECT_EQ(w[0], e[0]);
        EXPECT_EQ(w[1].section('.', 1).size(), 3) << "three decimals";
        // The coordinates are compared as numbers because two separate implementations may round
        // the last printed millimetre differently.
        EXPECT_NEAR(w[1].toDouble(), e[1].toDouble(), 0.002);
        EXPECT_NEAR(w[2].toDouble(), e[2].toDouble(), 0.002);
        EXPECT_EQ(w[3], e[3]);
    }
    EXPECT_EQ(trailExportText(UnitTrails(), true, kWgs84), "") << "an empty export is an empty text";
}

TEST(TrailExport, AnyOffsetTheHubSendsIsWrittenWhole)
{
    // The offsets are the hub's own doubles: the largest writes out in full.
    UnitTrails trails;
    // A second unit follows the huge one, so its line below also shows that the long text does not
    // spill into the next record.
    trails[1] = {relativeFix(1e300, -1e300)};
    trails[3] = {relativeFix(1.5, 2.5)};
    // Empty parts are kept here, so the final line feed shows up as a third, empty entry.
    const QStringList lines = QString::fromStdString(trailExportText(trails, true, kWgs84)).split('\n');
    ASSERT_EQ(lines.size(), 3) << "two lines, each ended by a line feed";
    const QStringList huge = lines[0].split(',');
    ASSERT_EQ(huge.size(), 4);
    EXPECT_EQ(huge[0], "1");
    // With six decimals, 1e300 takes 301 digits before the point. A field cut short would read
    // back as a different number or upset the count of four.
    EXPECT_DOUBLE_EQ(huge[1].toDouble(), 1e300);
    EXPECT_DOUBLE_EQ(huge[2].toDouble(), -1e300);
    EXPECT_EQ(huge[3], "0.000");
    EXPECT_EQ(lines[1], "3,1.500000,2.500000,0.000");
    EXPECT_EQ(lines[2], "");
}

} // namespace
