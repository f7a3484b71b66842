/*
 * Runs the saturation filter on images of a single range line whose maximum and mean are chosen by
 * hand. The filter changes the image in place: it judges each segment of a line by those two
 * values and dims the darker pixels of a segment that is both bright and saturated. The settings
 * are sensitivity and level, in that order, and the last argument is the ping mode, which together
 * with the beam count decides whether a line is one segment or two.
 */
#include "devices/lumora/imagepath/SaturationFilter.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace lumora {
namespace {

using testing::makeFrame;

// One range line of `beams` pixels from a repeating pattern.
CTgtImg lineOf(std::uint32_t beams, const std::vector<std::uint8_t>& pattern)
{
    CTgtImg f = makeFrame(beams, 1);
    for (std::uint32_t b = 0; b < beams; ++b)
        f.m_pixels[b] = pattern[b % pattern.size()];
    return f;
}

TEST(SaturationFilterTest, ABrightSaturatedSegmentIsDimmedBelowItsThreshold)
{
    // Maximum 200, mean 40: sensitivity 8 gives the threshold 160; level 5 halves.
    std::vector<std::uint8_t> pattern{200, 20, 20, 20, 20, 30, 10, 20, 20, 40};
    ASSERT_EQ(std::accumulate(pattern.begin(), pattern.end(), 0) / 10, 40);
    CTgtImg image = lineOf(10, pattern);
    const SaturationReport report = applySaturationFilter(image, {8, 5}, 0);
    EXPECT_EQ(report.largestMaximum, 200);
    EXPECT_FLOAT_EQ(report.largestMean, 40.0f);
    EXPECT_EQ(report.segmentsDimmed, 1);
    // Only 200 reaches the threshold of 160 and stays; the others are halved, 30 to 15 for
    // example.
    const std::vector<std::uint8_t> expected{200, 10, 10, 10, 10, 15, 5, 10, 10, 20};
    EXPECT_EQ(image.m_pixels, expected);
}

TEST(SaturationFilterTest, ASegmentThatIsNotBothBrightAndSaturatedIsLeftAlone)
{
    // Both limits are strict, and the first two cases each miss just one. Maximum 128 comes with a
    // mean of 39.8, and mean 30 (129 + 129 + 42 over 10) with a maximum of 129.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pattern;
    } cases[] = {
        {"maximum 128 exactly", {128, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
        {"mean 30 exactly", {129, 129, 42, 0, 0, 0, 0, 0, 0, 0}},
        {"dark", {5}},
    };
    for (const Case& c : cases) {
        CTgtImg image = lineOf(10, c.pattern);
        const std::vector<std::uint8_t> before = image.m_pixels;
        EXPECT_EQ(applySaturationFilter(image, {8, 5}, 0).segmentsDimmed, 0) << c.name;
        EXPECT_EQ(image.m_pixels, before) << c.name;
    }
}

TEST(SaturationFilterTest, WideLinesOfSomePingModesAreTwoHalves)
{
    struct Case {
        std::uint32_t beams;
        int pingMode;
        // Neither width nor mode decides alone: mode 4 splits 1024 beams, but not 160 or 512.
        int segments;
    } cases[] = {{1024, 4, 2}, {1024, 9, 2}, {1024, 3, 1}, {160, 10, 2}, {160, 4, 1}, {512, 4, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(saturationSegments(c.beams, c.pingMode), c.segments) << c.beams << " beams, mode " << c.pingMode;

    // Left half bright and saturated, right half dark: only the left is dimmed.
    CTgtImg image = makeFrame(1024, 1);
    // Both halves peak at 200, but their means are about 60.3 and 5.4. Taken as one line the mean
    // would be about 32.8, above the limit of 30, so the unchanged 5 at beam 513 shows that the
    // halves are judged separately.
    for (std::uint32_t b = 0; b < 512; ++b)
        image.m_pixels[b] = b == 0 ? 200 : 60;
    for (std::uint32_t b = 512; b < 1024; ++b)
        image.m_pixels[b] = b == 512 ? 200 : 5;
    applySaturationFilter(image, {5, 5}, 4);
    EXPECT_EQ(image.m_pixels[1], 30);
    EXPECT_EQ(image.m_pixels[513], 5);
}

} // namespace
} // namespace lumora
