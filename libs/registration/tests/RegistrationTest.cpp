// The registration layer: known shifts recovered to a tenth of a pixel, the
// second image moved onto the first in place, and refusals that leave the
// output untouched.

#include "registration/ShiftEstimate.h"
#include "registration/dftregistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Blob {
    double x, y, sigma, level;
};

// A smooth scene of blobs well inside the frame, sampled with its origin
// moved by (sx, sy): image(x, y) = scene(x - sx, y - sy).
std::vector<double> render(const std::vector<Blob>& blobs, int w, int h, double sx, double sy)
{
    std::vector<double> image(size_t(w) * h, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0.0;
            for (const Blob& b : blobs) {
                const double ex = x - sx - b.x;
                const double ey = y - sy - b.y;
                v += b.level * std::exp(-(ex * ex + ey * ey) / (2.0 * b.sigma * b.sigma));
            }
            // Overlapping blobs can add up past 1, such as 0.9 + 0.9, and are cut, so pixels stay
            // within 0 .. 1.
            image[size_t(y) * w + x] = std::min(1.0, v);
        }
    return image;
}

// For a given size the seed alone decides the scene, and the draws inside the braces run left to
// right, so the blobs repeat from run to run. Centres stay in the middle half: at width 128 they
// lie between 32 and 96, at least eight of the widest sigmas from the side edges, which leaves
// room for the shifts.
std::vector<Blob> scene(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> px(0.25 * w, 0.75 * w), py(0.25 * h, 0.75 * h), s(1.5, 4.0),
        l(0.3, 0.9);
    std::vector<Blob> blobs;
    for (int i = 0; i < 12; ++i)
        blobs.push_back({px(rng), py(rng), s(rng), l(rng)});
    return blobs;
}

// The scene's shift in the second image, the frame size and the upscale factor; the estimate is
// expected with the opposite sign.
struct ShiftCase {
    double sx, sy;
    int width, height;
    double upscale;
};

class KnownShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(KnownShift, IsRecoveredWithinATenthOfAPixel)
{
    const ShiftCase c = GetParam();
    const auto blobs = scene(c.width, c.height, 7);
    const auto first = render(blobs, c.width, c.height, 0, 0);
    const auto second = render(blobs, c.width, c.height, c.sx, c.sy);
    registration::Shift shift;
    ASSERT_TRUE(registration::estimateShift(first.data(), second.data(), c.width, c.height, c.upscale, shift));
    // Moving the second image by (dx, dy) undoes its shift.
    EXPECT_NEAR(shift.dx, -c.sx, 0.1);
    EXPECT_NEAR(shift.dy, -c.sy, 0.1);
    EXPECT_LT(shift.error, 0.1);
}

// The tolerance of 0.1 fits the grids: factor 20 has steps of 0.05, and factor 10 has a point
// within 0.05 of 7.45. The last case has whole shifts, since factor 1 skips the refinement.
INSTANTIATE_TEST_SUITE_P(Cases, KnownShift,
                         ::testing::Values(ShiftCase{0, 0, 128, 128, 20}, ShiftCase{3, -2, 128, 128, 20},
                                           ShiftCase{-5.25, 1.5, 128, 96, 20}, ShiftCase{0.3, 0.7, 96, 160, 20},
                                           ShiftCase{7.45, -3.85, 200, 120, 10}, ShiftCase{4, 6, 64, 64, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The undoing shift (-2.4, 1.3) falls to the nearest whole pixel, (-2, 1). Exact comparison works
// because without refinement the result is an integer index converted to double: column 94 of 96
// becomes -2.
TEST(Registration, WithoutRefinementTheShiftIsAWholePixel)
{
    const auto blobs = scene(96, 96, 3);
    const auto first = render(blobs, 96, 96, 0, 0);
    const auto second = render(blobs, 96, 96, 2.4, -1.3);
    registration::Shift shift;
    ASSERT_TRUE(registration::estimateShift(first.data(), second.data(), 96, 96, 1.0, shift));
    EXPECT_EQ(shift.dx, -2.0);
    EXPECT_EQ(shift.dy, 1.0);
}

TEST(Registration, AlignsTheSecondImageInItsOwnBuffer)
{
    const int w = 128, h = 100;
    const auto blobs = scene(w, h, 11);
    auto first = render(blobs, w, h, 0, 0);
    auto second = render(blobs, w, h, -4.5, 2.25);
    double before = 0.0;
    for (size_t i = 0; i < first.size(); ++i)
        before = std::max(before, std::fabs(first[i] - second[i]));
    // The pair must differ clearly before the call; otherwise the bound at the end could hold
    // without any alignment.
    ASSERT_GT(before, 0.2);

    // The model hands the same buffer as output and second image.
    ASSERT_EQ(dftregistration(second.data(), first.data(), second.data(), w, h, 10.0, 0.75), DFTREGISTRATION_OK);
    double after = 0.0;
    for (size_t i = 0; i < first.size(); ++i)
        after = std::max(after, std::fabs(first[i] - second[i]));
    EXPECT_LT(after, 0.05);
}

// Seeds 1 and 2 give different scenes. The fill of -1 lies outside the range render produces, so a
// single written pixel would show.
TEST(Registration, UnrelatedImagesFailAndLeaveTheOutputUntouched)
{
    const int w = 64, h = 64;
    auto first = render(scene(w, h, 1), w, h, 0, 0);
    auto second = render(scene(w, h, 2), w, h, 0, 0);
    std::vector<double> out(size_t(w) * h, -1.0);
    EXPECT_EQ(dftregistration(out.data(), first.data(), second.data(), w, h, 5.0, 0.1), DFTREGISTRATION_POOR_MATCH);
    for (double v : out)
        ASSERT_EQ(v, -1.0);
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct BadCase {
    const char* name;
    int width, height;
    double upscale;
    bool nullImage;
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// The buffers hold 8 x 8 pixels whatever size is passed, so the Huge case must be refused before
// its pixels are read, or the call would run past their end.
TEST_P(BadArguments, AreRefused)
{
    const BadCase c = GetParam();
    std::vector<double> a(64, 0.5), b(64, 0.5), out(64, -1.0);
    EXPECT_EQ(dftregistration(out.data(), c.nullImage ? nullptr : a.data(), b.data(), c.width, c.height, c.upscale,
                              1.0),
              DFTREGISTRATION_BAD_ARGUMENTS);
    for (double v : out)
        ASSERT_EQ(v, -1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArguments,
                         ::testing::Values(BadCase{"ZeroWidth", 0, 8, 1, false}, BadCase{"NegativeHeight", 8, -1, 1, false},
                                           BadCase{"Huge", 8, 1 << 20, 1, false}, BadCase{"NoImage", 8, 8, 1, true},
                                           BadCase{"NanUpscale", 8, 8, NAN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
