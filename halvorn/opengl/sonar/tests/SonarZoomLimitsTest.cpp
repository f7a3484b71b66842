// The sonar view's camera arithmetic and its tracking pictures, without a
// display: zoom limits, clamping, the tracker's pixel frame, the grey
// conversion and the training picture names.

#include "opengl/sonar/SonarZoomLimits.h"
#include "opengl/sonar/TrackingImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

// The distance at which a box of that half height fills a 45 degree view.
double fitDistance(double halfHeight) { return halfHeight / std::tan(22.5 * M_PI / 180.0); }

// One set of inputs with the three distances expected from it. A fixed view gets no margins, and
// locking cuts the maximum to a quarter unless the view is fixed too.
struct LimitsCase {
    const char* name;
    QRectF box;
    QSize view;
    bool fixed;
    bool locked;
    double fitZ;
    double minZ;
    double maxZ;
};

class ZoomLimits : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(ZoomLimits, FollowTheRenderersBox)
{
    const LimitsCase& c = GetParam();
    const SonarZoomLimits limits = computeSonarZoomLimits(Camera3D(), c.box, c.fixed, c.locked, c.view.width(),
                                                          c.view.height(), 0.1);
    // The tolerance grows with the expected value; the small constant keeps it above zero for the
    // empty cases, where 0 is expected.
    EXPECT_NEAR(limits.fitZ, c.fitZ, 1e-3 * c.fitZ + 1e-6);
    EXPECT_NEAR(limits.minZ, c.minZ, 1e-4 + 1e-5 * c.minZ);
    EXPECT_NEAR(limits.maxZ, c.maxZ, 1e-3 * c.maxZ + 1e-6);
}

const double kZ110 = fitDistance(55.0);   // the 100 x 100 box with its margins
// The 10 x 10 box becomes 11 with margins and fits at about 13.28. A thousandth of that, 0.013,
// lies below the near plane at 0.1, so its case expects a minimum of 0.11 instead.
const double kZ11 = fitDistance(5.5);

// In WideBox a width of 220 with margins must fit a square view, which takes twice the distance of
// 110. An 800 x 400 view is twice as wide as high, so there the same box needs only the distance
// of 110 again. An empty box or view gives 0 for all three distances.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomLimits,
    ::testing::Values(
        LimitsCase{"Unlocked", {-50, 0, 100, 100}, {400, 400}, false, false, kZ110, kZ110 * 0.001, kZ110},
        LimitsCase{"Locked", {-50, 0, 100, 100}, {400, 400}, false, true, kZ110, kZ110 * 0.001, kZ110 * 0.25},
        LimitsCase{"FixedHasNoMargins", {-50, 0, 100, 100}, {400, 400}, true, false, fitDistance(50), fitDistance(50) * 0.001,
                   fitDistance(50)},
        LimitsCase{"FixedLockedKeepsTheWholeRange", {-50, 0, 100, 100}, {400, 400}, true, true, fitDistance(50),
                   fitDistance(50) * 0.001, fitDistance(50)},
        // A small picture: the near plane sets the minimum.
        LimitsCase{"NearPlaneMinimum", {0, 0, 10, 10}, {400, 400}, false, false, kZ11, 0.11, kZ11},
        // Wider than the view: the width decides.
        LimitsCase{"WideBox", {0, 0, 200, 100}, {400, 400}, false, false, kZ110 * 2, kZ110 * 2 * 0.001, kZ110 * 2},
        LimitsCase{"WideView", {0, 0, 200, 100}, {800, 400}, false, false, kZ110, kZ110 * 0.001, kZ110},
        LimitsCase{"EmptyBox", {}, {400, 400}, false, false, 0, 0, 0},
        LimitsCase{"EmptyView", {0, 0, 10, 10}, {0, 0}, false, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The margin follows the length of its own side: 5 on a width of 100 and 10 on a height of 200.
// The limits must carry the same enlarged box that withViewMargins returns.
TEST(ZoomLimits, MarginsAreFivePercentOnEachSide)
{
    auto expectBox = [](const QRectF& box) {
        EXPECT_NEAR(box.left(), -55, 1e-4);
        EXPECT_NEAR(box.top(), -10, 1e-4);
        EXPECT_NEAR(box.width(), 110, 1e-4);
        EXPECT_NEAR(box.height(), 220, 1e-4);
    };
    expectBox(withViewMargins(QRectF(-50, 0, 100, 200)));
    expectBox(computeSonarZoomLimits(Camera3D(), QRectF(-50, 0, 100, 200), false, false, 10, 10, 0.1).box);
}

// The region check takes no lock flag; its maximum is a quarter of the fit, about 33.2.
TEST(ZoomLimits, RegionCheckAlwaysAllowsAQuarterOfTheFit)
{
    const SonarZoomLimits limits = computeRegionLimits(Camera3D(), QRectF(-50, 0, 100, 100), 400, 400, 0.1);
    EXPECT_NEAR(limits.maxZ, kZ110 * 0.25, 1e-3);
    EXPECT_NEAR(limits.minZ, kZ110 * 0.001, 1e-4);
}

// Values on or between the ends come back unchanged, hence the exact comparison.
TEST(ZoomLimits, ClampGoesToTheNearerEnd)
{
    EXPECT_EQ(clampZoom(0.05f, 0.1f, 10.0f), 0.1f);
    EXPECT_EQ(clampZoom(12.0f, 0.1f, 10.0f), 10.0f);
    EXPECT_EQ(clampZoom(5.0f, 0.1f, 10.0f), 5.0f);
    EXPECT_EQ(clampZoom(0.1f, 0.1f, 10.0f), 0.1f);
}

// A scale of 0 with an empty rectangle is the expected answer when there is no usable frame.
struct FrameCase {
    const char* name;
    QRectF box;
    double frameSize;
    double scale;
    QRect pixels;
};

class TrackingFrameSize : public ::testing::TestWithParam<FrameCase> {};

// The scale is the frame size over the longer side: 1000 / 100 = 10 for Wide and 400 / 80 = 5 for
// Tall. The position is scaled as well, so a left edge at -50 lands on pixel -500.
TEST_P(TrackingFrameSize, LongerSideIsTheFrameSize)
{
    const FrameCase& c = GetParam();
    const TrackingRenderFrame frame = trackingRenderFrame(c.box, c.frameSize, 8192);
    EXPECT_NEAR(frame.scale, c.scale, 1e-9);
    EXPECT_EQ(frame.pixels, c.pixels);
}

// Among the refused cases, 100000 exceeds the limit of 8192 passed above, 1e12 times a scale of
// 1000 is beyond an int pixel position, and the sliver's height comes to 0.01 pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackingFrameSize,
    ::testing::Values(FrameCase{"Wide", {-50, 0, 100, 50}, 1000, 10, {-500, 0, 1000, 500}},
                      FrameCase{"Tall", {-20, -10, 40, 80}, 400, 5, {-100, -50, 200, 400}},
                      FrameCase{"Empty", {}, 1000, 0, {}},
                      FrameCase{"ZeroFrame", {0, 0, 10, 10}, 0, 0, {}},
                      FrameCase{"TooLarge", {0, 0, 10, 10}, 100000, 0, {}},
                      FrameCase{"FarFromOrigin", {1e12, 0, 1, 1}, 1000, 0, {}},
                      // A sliver thinner than a pixel has nothing to show.
                      FrameCase{"Sliver", {0, 0, 100, 0.01}, 100, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackingImages, GreyUsesTheStandardWeightsAndKeepsRows)
{
    QImage colour(4, 2, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(255, 0, 0));
    colour.setPixel(1, 0, qRgb(0, 255, 0));
    colour.setPixel(2, 0, qRgb(0, 0, 255));
    colour.setPixel(3, 0, qRgb(255, 255, 255));
    for (int x = 0; x < 4; ++x)
        colour.setPixel(x, 1, qRgb(0, 0, 0));
    colour.setPixel(2, 1, qRgb(100, 150, 200));
    const QImage grey = toTrackingGrey(colour);
    ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(grey.size(), QSize(4, 2));
    // Rounded from 0.299 * 255 = 76.2, 0.587 * 255 = 149.7 and 0.114 * 255 = 29.1. The weights add
    // up to 1, so white stays 255.
    const uchar* top = grey.constScanLine(0);
    EXPECT_EQ(top[0], 76);
    EXPECT_EQ(top[1], 150);
    EXPECT_EQ(top[2], 29);
    EXPECT_EQ(top[3], 255);
    const uchar* second = grey.constScanLine(1);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[2], 141);   // 0.299 * 100 + 0.587 * 150 + 0.114 * 200 = 140.75
    EXPECT_TRUE(toTrackingGrey(QImage()).isNull());
}

} // namespace
} // namespace opengl
