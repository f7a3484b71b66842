// The background estimation filter's life cycle: the first batch of 9
// frames, subtraction once the estimate is installed, size changes within
// and beyond the threshold, targets in view, renewal after 120 s of ping
// time, and the per-pixel median itself.

#include "SyntheticFrames.h"

#include "support/Eventually.h"

#include "tracking/filters/BackgroundEstimationFilter.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using tracking::BackgroundEstimationFilter;
using devset::BackgroundEstimationParameters;

CTgtImg flatFrame(int rows, int beams, std::uint8_t value, double pingTime)
{
    CTgtImg frame = trackingtest::darkFrame(rows, beams, 50.0, 120.0, pingTime);
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), value);
    return frame;
}

bool allPixels(const CTgtImg& frame, std::uint8_t value)
{
    return std::all_of(frame.m_pixels.begin(), frame.m_pixels.end(), [value](std::uint8_t p) { return p == value; });
}

// Processed at once on the test's thread; the estimate runs on the filter's own.
class BackgroundFilter : public ::testing::Test {
protected:
    BackgroundFilter() : filter([this](const CTgtImg& f, void*) { out.push_back(f); }, true) {}

    const CTgtImg& process(const CTgtImg& frame)
    {
        EXPECT_TRUE(filter.post(frame, nullptr));
        return out.back();
    }
    // Nine flat frames of 50 from time t: the first batch, waited for.
    void firstBackground(double t = 1000.0, int rows = 100, int beams = 64)
    {
        for (int i = 0; i < 9; ++i)
            process(flatFrame(rows, beams, 50, t + i));
        ASSERT_TRUE(testsupport::eventually([this] { return filter.hasBackground(); }));
    }

    std::vector<CTgtImg> out;
    BackgroundEstimationFilter filter;
};

TEST_F(BackgroundFilter, TheFirstNineFramesPassUnchangedThenTheBackgroundIsSubtracted)
{
    for (int i = 0; i < 8; ++i) {
        const CTgtImg in = flatFrame(100, 64, 50, 1000.0 + i);
        EXPECT_EQ(process(in).m_pixels, in.m_pixels);
    }
    EXPECT_FALSE(filter.hasBackground());
    const CTgtImg ninth = flatFrame(100, 64, 50, 1008.0);
    EXPECT_EQ(process(ninth).m_pixels, ninth.m_pixels);
    ASSERT_TRUE(testsupport::eventually([this] { return filter.hasBackground(); }));

    CTgtImg brighter = flatFrame(100, 64, 70, 1009.0);
    trackingtest::addBlob(brighter, 30, 20, 4, 4, 250);
    const CTgtImg& subtracted = process(brighter);
    EXPECT_EQ(subtracted.m_pixels[0], 20);
    EXPECT_EQ(subtracted.m_pixels[31 * 64 + 21], 200);
    EXPECT_EQ(subtracted.m_header.m_pingTime, 1009.0);
    EXPECT_TRUE(allPixels(process(flatFrame(100, 64, 30, 1010.0)), 0));   // darker everywhere
}

TEST_F(BackgroundFilter, ASizeWithinTheThresholdIsResizedAndBeyondItDropsTheBackground)
{
    firstBackground();
    // 101 lines: 1 % more, within the default 2 %; the extra line keeps its value.
    const CTgtImg& resized = process(flatFrame(101, 64, 70, 1010.0));
    EXPECT_EQ(resized.m_rangeCount, 101u);
    EXPECT_TRUE(std::all_of(resized.m_pixels.begin(), resized.m_pixels.begin() + 100 * 64,
                            [](std::uint8_t p) { return p == 20; }));
    EXPECT_EQ(resized.m_pixels[100 * 64], 70);
    EXPECT_TRUE(filter.hasBackground());

    // 103 lines: 3 %, beyond it.
    const CTgtImg wider = flatFrame(103, 64, 70, 1011.0);
    EXPECT_EQ(process(wider).m_pixels, wider.m_pixels);
    EXPECT_FALSE(filter.hasBackground());
    // A new first batch at the new size; the frame that dropped the old one was not collected.
    for (int i = 0; i < 9; ++i)
        process(flatFrame(103, 64, 40, 1012.0 + i));
    ASSERT_TRUE(testsupport::eventually([this] { return filter.hasBackground(); }));
    EXPECT_TRUE(allPixels(process(flatFrame(103, 64, 45, 1021.0)), 5));
}

TEST_F(BackgroundFilter, NothingIsCollectedWhileTargetsAreInView)
{
    filter.setTargetsInView(true);
    for (int i = 0; i < 12; ++i)
        process(flatFrame(100, 64, 50, 1000.0 + i));
    filter.setTargetsInView(false);
    for (int i = 0; i < 8; ++i)
        process(flatFrame(100, 64, 60, 1012.0 + i));
    EXPECT_FALSE(filter.hasBackground());   // only eight frames collected so far
    process(flatFrame(100, 64, 60, 1020.0));
    ASSERT_TRUE(testsupport::eventually([this] { return filter.hasBackground(); }));
    EXPECT_TRUE(allPixels(process(flatFrame(100, 64, 60, 1021.0)), 0));   // the 60s, not the 50s
}

TEST_F(BackgroundFilter, AfterTwoMinutesOfPingTimeANewBatchReplacesTheBackground)
{
    firstBackground(1000.0);   // batch time 1008
    EXPECT_TRUE(allPixels(process(flatFrame(100, 64, 90, 1128.0)), 40));   // 120 s: not yet
    EXPECT_TRUE(allPixels(process(flatFrame(100, 64, 90, 1128.5)), 40));   // beyond: collecting again
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(allPixels(process(flatFrame(100, 64, 90, 1129.0 + i)), 40));   // old background in use
    // Fewer frames than already collected: the next frame completes the batch.
    BackgroundEstimationParameters p;
    p.numFrames = 2;
    filter.setParameters(p);
    process(flatFrame(100, 64, 90, 1132.0));
    ASSERT_TRUE(testsupport::eventually([this] { return allPixels(process(flatFrame(100, 64, 95, 1133.0)), 5); }));
}

TEST(BackgroundEstimate, TakesTheValueOfRankHalfTheCount)
{
    std::vector<cv::Mat> batch;
    for (int v = 29; v >= 0; --v)
        batch.push_back(cv::Mat(3, 4, CV_8UC1, cv::Scalar(v)));
    const cv::Mat thirty = BackgroundEstimationFilter::estimate(batch);
    ASSERT_EQ(thirty.size(), cv::Size(4, 3));
    EXPECT_EQ(cv::countNonZero(thirty != 15), 0);

    batch.resize(5);   // 29..25
    batch.push_back(cv::Mat(2, 2, CV_8UC1, cv::Scalar(0)));   // smaller: counts only where it has pixels
    const cv::Mat mixed = BackgroundEstimationFilter::estimate(batch);
    EXPECT_EQ(mixed.at<std::uint8_t>(0, 0), 27);   // 0, 25..29: rank 3
    EXPECT_EQ(mixed.at<std::uint8_t>(2, 3), 27);   // 25..29: rank 2
    EXPECT_TRUE(BackgroundEstimationFilter::estimate({}).empty());
}

} // namespace
