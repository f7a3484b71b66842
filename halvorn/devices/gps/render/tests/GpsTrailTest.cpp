// The GPS trail rules, the vessel outline and the export text.
#include "devices/gps/render/GpsTrail.h"

#include <gtest/gtest.h>

namespace {

using gpsrender::GpsTrail;

constexpr int kWgs84 = 9;

TEST(GpsTrail, AtItsLengthTheTrailIsThinnedKeepingTheTenNewestAndTheOldest)
{
    GpsTrail trail;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(trail.add(57.0 + i * 1e-4, -2.0, 0.0, 1000 + i, 200, kWgs84));
    ASSERT_EQ(trail.points().size(), 200u);
    ASSERT_TRUE(trail.add(57.5, -2.0, 0.0, 1200, 200, kWgs84));
    ASSERT_EQ(trail.points().size(), 106u) << "95 of 200 go (indices 198, 196, ..., 10), then one comes";
    EXPECT_EQ(trail.points()[0].time, 1200);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(trail.points()[k].time, 1200 - k) << "the ten newest before it stay";
    EXPECT_EQ(trail.points()[11].time, 1189 - 1) << "then every other one";
    EXPECT_EQ(trail.points().back().time, 1000) << "and the oldest";

    // Held to 500 whatever the marker asks.
    GpsTrail longest;
    for (int i = 0; i < 2000; ++i)
        longest.add(10.0, 20.0 + i * 1e-5, 0.0, i, 100000, kWgs84);
    EXPECT_LE(longest.points().size(), 500u);
}

TEST(GpsTrail, ARepeatedFixChangesNothingAndAnOlderOneCutsOffTheNewerPoints)
{
    GpsTrail trail;
    trail.add(10.0, 20.0, 0.0, 100, 200, kWgs84);
    trail.add(10.1, 20.0, 0.0, 101, 200, kWgs84);
    EXPECT_FALSE(trail.add(10.1, 20.0, 0.0, 101, 200, kWgs84)) << "same time, same place";
    EXPECT_EQ(trail.points().size(), 2u);
    EXPECT_TRUE(trail.add(10.2, 20.0, 0.0, 101, 200, kWgs84)) << "same time, elsewhere";
    EXPECT_EQ(trail.points().size(), 3u);

    // A jump back in a replay: from the first later point on, every point goes; the trail restarts.
    trail.add(11.0, 20.0, 0.0, 100, 200, kWgs84);
    ASSERT_EQ(trail.points().size(), 1u);
    EXPECT_EQ(trail.points()[0].position.latitude, 11.0);
    trail.add(11.1, 20.0, 0.0, 101, 200, kWgs84);

    // Out of range: a point with an unset position.
    trail.add(95.0, 20.0, 0.0, 102, 200, kWgs84);
    EXPECT_FALSE(trail.points().front().position.isValid());
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_TRUE(trail.points()[1].position.isValid());
    EXPECT_GT(trail.points()[1].easting, 0.0) << "grid positions on the project ellipsoid";
}

TEST(GpsTrail, TheVesselOutline)
{
    // Defaults: 2 m by 1 m with a 45 degree bow: shoulders at 1 - 0.5 / tan(22.5 degrees).
    auto outline = gpsrender::vesselOutline(20, 10, 45);
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline[0], QPointF(0, 1.0));
    EXPECT_NEAR(outline[1].y(), -0.207, 5e-4);
    EXPECT_EQ(outline[1].x(), 0.5);
    EXPECT_EQ(outline[2], QPointF(0.5, -1.0));
    EXPECT_EQ(outline[3], QPointF(-0.5, -1.0));
    EXPECT_EQ(outline[4].y(), outline[1].y());
    EXPECT_TRUE(gpsrender::vesselOutline(20, 0, 45).empty()) << "no beam, no outline";
    // A 180 degree bow puts the shoulders at the bow: a rectangle.
    outline = gpsrender::vesselOutline(20, 10, 180);
    EXPECT_NEAR(outline[1].y(), 1.0, 1e-6);
    // A sharp bow on a short hull holds the shoulders at the stern.
    outline = gpsrender::vesselOutline(10, 40, 10);
    EXPECT_EQ(outline[1].y(), -0.5);
}

TEST(GpsTrail, TheExportTextHasOneLinePerPointNewestFirstWithoutAHeader)
{
    GpsTrail trail;
    trail.add(10.4, 20.0, 1.0, 1, 200, kWgs84);
    trail.add(10.5, 20.25, 0.0, 2, 200, kWgs84);
    EXPECT_EQ(gpsrender::trailExportText(trail.points(), true), "10.500000,20.250000,0.000\n10.400000,20.000000,1.000\n");
    std::deque<gpsrender::TrailPoint> grid(1);
    grid[0].easting = 500000.0;
    grid[0].northing = 4000000.0;
    grid[0].position.height = 12.3;
    EXPECT_EQ(gpsrender::trailExportText(grid, false), "500000.000,4000000.000,12.300\n");
}

} // namespace
