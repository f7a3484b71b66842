// The compass overlay's geometry and the target bearing, by table.
#include "devices/camera/render/CompassOverlayGeometry.h"

#include "charts/geodesy/LatLong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gui::overlay;

namespace {
// Checks the arithmetic behind the compass overlay against values worked out by hand, without
// drawing anything. The overlay's sizes come from its size choice and the vertical scale. A Tape,
// made from the horizontal scale and the frame width, is then passed to ticks(), labels() and
// bearingMark(), which place things along it for a heading. bearingTo() stands apart: it turns two
// positions into the bearing that such a mark would show.
constexpr int kWgs84 = 9;   // CEllipsoid::eWGS84
}

TEST(CompassOverlayGeometry, SizesFollowTheOverlayChoiceAndTheFrameHeight)
{
    struct Case {
        bool large;
        double scaleY;
        int height, baseY, major, readout, label, lift, ext;
    };
    // The small overlay keeps its sizes at any scale listed here, and the large one is still at
    // its base sizes at 1.2. The baseline extension follows the scale alone: 20 up to 1.2 and 40
    // at 2.25, for both overlays.
    for (const Case& c : std::vector<Case>{{false, 1.0, 70, 26, 22, 18, 14, 14, 20},
                                           {true, 1.0, 100, 38, 32, 26, 20, 18, 20},
                                           {true, 1.2, 100, 38, 32, 26, 20, 18, 20},
                                           {true, 2.25, 160, 65, 52, 42, 32, 26, 40},
                                           {false, 2.25, 70, 26, 22, 18, 14, 14, 40}}) {
        const OverlaySize size = overlaySize(c.large, c.scaleY);
        EXPECT_EQ(size.height, c.height) << c.large << " " << c.scaleY;
        EXPECT_EQ(size.baseY, c.baseY);
        EXPECT_EQ(size.major, c.major);
        EXPECT_EQ(size.readoutPixels, c.readout);
        EXPECT_EQ(size.labelPixels, c.label);
        EXPECT_EQ(size.lift, c.lift);
        EXPECT_EQ(baselineExtension(c.scaleY), c.ext);
    }
    // Six pixels a degree at scale 1, times 1920 / 640 = 3, gives 18.
    EXPECT_EQ(tape(1920.0 / 640.0, 1920).s, 18);
}

TEST(CompassOverlayGeometry, TheTapeForHeading355OnA640FrameSpans20To620)
{
    // At 6 pixels a degree, half the tape is 50 degrees or 300 pixels, so it runs from 320 - 300
    // to 320 + 300.
    const Tape t = tape(1.0, 640);
    EXPECT_EQ(t.s, 6);
    EXPECT_EQ(t.half, 300);
    EXPECT_EQ(t.p10, 60);
    EXPECT_EQ(t.left, 20);
    EXPECT_EQ(t.right, 620);
    const auto marks = ticks(t, 355.0, 22);
    // One tick a degree over the hundred degrees of the tape, from x 21 to 615.
    EXPECT_EQ(marks.size(), 100u);
    // The hundred ticks are 6 pixels apart: 21 + 99 x 6 = 615.
    EXPECT_EQ(marks.front().x, 21);
    EXPECT_EQ(marks.back().x, 615);
    for (const Tick& tick : marks) {
        EXPECT_GE(tick.x, t.left);
        EXPECT_LE(tick.x, t.right);
    }
    // The heading sits at the centre (rounded to 321): 0 degrees five degrees to its right, a full tick.
    const auto north = std::find_if(marks.begin(), marks.end(), [](const Tick& k) { return k.x == 321 + 30; });
    ASSERT_NE(north, marks.end());
    EXPECT_EQ(north->length, 22);
    const auto five = std::find_if(marks.begin(), marks.end(), [](const Tick& k) { return k.x == 321; });
    ASSERT_NE(five, marks.end());
    // 355 is a multiple of five but not of ten, so its tick is shorter than the 22 passed in.
    EXPECT_EQ(five->length, 14);
    std::vector<int> values;
    for (const Label& l : labels(t, 355.0))
        values.push_back(l.value);
    // The first tick stands for 305 and the last for 404, that is 44, so the tens between them run
    // from 310 through north to 40.
    EXPECT_EQ(values, (std::vector<int>{310, 320, 330, 340, 350, 0, 10, 20, 30, 40}));
    EXPECT_EQ(labels(t, 355.0)[5].centreX, 351);
}

TEST(CompassOverlayGeometry, TheMarkAndBarFollowTheRelativeBearing)
{
    const Tape t = tape(1.0, 640);
    struct Case {
        const char* what;
        double heading, bearing;
        bool onTape;
        int x;
        double bar;
        bool port;
    };
    // The offset is the signed shorter turn times 6 pixels: from 100 to 340 is 240 degrees, taken
    // as 120 to port, or -720. The bar stops 5 pixels short of the mark (180 gives 175) and never
    // passes half the tape, so 720 gives 300. A bearing dead ahead has no bar and does not count
    // as port.
    const std::vector<Case> cases = {
        {"30 to starboard", 100, 130, true, 320 + 180, 175, false},
        {"30 to port", 100, 70, true, 320 - 180, -175, true},
        {"120 to port", 100, 340, false, 320 - 720, -300, true},
        {"120 to starboard", 300, 60, false, 320 + 720, 300, false},
        {"due north on a heading of north", 0, 0, true, 320, 0, false},
        {"due north from 350", 350, 0, true, 320 + 60, 55, false},
    };
    for (const Case& c : cases) {
        const BearingMark mark = bearingMark(t, 640, c.heading, c.bearing);
        EXPECT_EQ(mark.onTape, c.onTape) << c.what;
        // Off the tape the mark's x is left unchecked; the bar still shows which way to turn.
        if (c.onTape) {
            EXPECT_EQ(mark.x, c.x) << c.what;
        }
        EXPECT_DOUBLE_EQ(mark.barOffset, c.bar) << c.what;
        EXPECT_EQ(mark.port, c.port) << c.what;
    }
}

TEST(CompassOverlayGeometry, ATargetAcrossAZoneBoundaryBearsAsOnTheGround)
{
    struct Case {
        const char* what;
        CLatLong own, target;
        double bearing, tolerance;
    };
    // Grid bearings in the own position's zone: due east, less the grid
    // convergence of about 3 x sin(55) = 2.45 degrees at the zone's edge.
    // Each position in its own zone would put the target some 400 km away.
    const std::vector<Case> cases = {
        // Zone 31 ends at 6 degrees east: own in 31, target in 32.
        {"east across the 6 degree edge", {55.0, 5.99, 0}, {55.0, 6.01, 0}, 90.0 - 2.449, 0.05},
        {"west across the 6 degree edge", {55.0, 6.01, 0}, {55.0, 5.99, 0}, 270.0 + 2.449, 0.05},
        {"due north on the central meridian", {10.0, 3.0, 0}, {10.01, 3.0, 0}, 0.0, 0.01},
    };
    for (const Case& c : cases) {
        const Bearing b = bearingTo(c.own, c.target, kWgs84);
        ASSERT_TRUE(b.valid) << c.what;
        // The remainder wraps the difference into -180 to 180, so 359.99 against 0 counts as 0.01
        // degrees off, not almost a full circle.
        const double error = std::fabs(std::remainder(b.degrees - c.bearing, 360.0));
        EXPECT_LT(error, c.tolerance) << c.what << ": " << b.degrees;
        // 0.02 degrees of longitude at 55 north is about 1.3 km and 0.01 degrees of latitude about
        // 1.1 km, so these limits catch a target placed in the wrong zone.
        EXPECT_GT(b.distance, 500.0) << c.what;
        EXPECT_LT(b.distance, 2000.0) << c.what;
    }
    // Latitude 91 and longitude 181 are both out of range, which must give an invalid result
    // rather than a bearing.
    EXPECT_FALSE(bearingTo(CLatLong(91.0, 181.0, 0), CLatLong(10.0, 3.0, 0), kWgs84).valid);
}
