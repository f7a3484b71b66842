// Erosion and dilation by runs give OpenCV's erode and dilate pixel for
// pixel, for a table of kernels, anchors and images.

#include "tracking/trackers/RunMorphology.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <functional>
#include <string>

namespace {

// Each kernel is set once on one RunMorphology, which then erodes and dilates images of several
// sizes, so anything wrongly kept from an earlier image would show against OpenCV's result.
// Kernels and images come from two tables, and every pair is compared. A separate test covers the
// kernels setKernel turns down.
struct KernelCase {
    std::string name;
    cv::Mat kernel;
    // (-1, -1) stands for the centre, which OpenCV takes as size / 2: the 6 x 4 rectangle gets (3,
    // 2) and so reaches 3 pixels left but 2 right.
    cv::Point anchor;
};

std::vector<KernelCase> kernels()
{
    // The centre would be (4, 2). Anchored at (1, 3) it reaches 1 pixel left, 7 right, 3 up and 1
    // down, so mixed-up axes or sides change the result.
    cv::Mat offCentre = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 5));
    return {
        {"Korrant's 41 x 41 ellipse", cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(41, 41), cv::Point(20, 20)),
         cv::Point(20, 20)},
        {"7 x 7 ellipse, default anchor", cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)), cv::Point(-1, -1)},
        {"9 x 5 ellipse anchored off centre", offCentre, cv::Point(1, 3)},
        {"5 x 3 rectangle", cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3)), cv::Point(-1, -1)},
        {"6 x 4 rectangle, even sizes", cv::getStructuringElement(cv::MORPH_RECT, cv::Size(6, 4)), cv::Point(-1, -1)},
        {"5 x 5 cross", cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(5, 5)), cv::Point(-1, -1)},
        {"one pixel", cv::Mat(1, 1, CV_8UC1, cv::Scalar(1)), cv::Point(0, 0)},
    };
}

std::vector<std::pair<std::string, std::function<cv::Mat()>>> images()
{
    return {
        {"noise", [] {
             cv::Mat m(120, 150, CV_8UC1);
             // Setting the generator's state before each fill gives every kernel the same noise,
             // whatever drew from it before.
             cv::theRNG().state = 11;
             cv::randu(m, 0, 256);
             return m;
         }},
        {"smaller than the kernel", [] {
             // Under the 41 x 41 ellipse, which reaches 20 pixels each way, every window runs past
             // all four borders.
             cv::Mat m(10, 12, CV_8UC1);
             cv::theRNG().state = 12;
             cv::randu(m, 0, 256);
             return m;
         }},
        {"bright border, dark blobs", [] {
             cv::Mat m(90, 200, CV_8UC1, cv::Scalar(250));
             m(cv::Rect(20, 20, 30, 10)).setTo(5);
             // A 5 x 3 dilation wipes out this bar, 3 pixels wide, but leaves 26 x 8 of the 30 x
             // 10 blob above.
             m(cv::Rect(120, 50, 3, 30)).setTo(0);
             return m;
         }},
        {"one line", [] {
             cv::Mat m(1, 300, CV_8UC1);
             cv::theRNG().state = 13;
             cv::randu(m, 0, 256);
             return m;
         }},
    };
}

TEST(RunMorphology, ErodesAndDilatesAsOpenCvDoes)
{
    for (const KernelCase& k : kernels()) {
        tracking::RunMorphology runs;
        ASSERT_TRUE(runs.setKernel(k.kernel, k.anchor)) << k.name;
        for (const auto& [name, make] : images()) {
            SCOPED_TRACE(k.name + " on " + name);
            const cv::Mat image = make();
            cv::Mat expected;
            // With this border value pixels outside the image never win the minimum or the
            // maximum; an ordinary constant could alter the edges.
            cv::erode(image, expected, k.kernel, k.anchor, 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
            cv::Mat eroded;
            runs.erode(image, eroded);
            EXPECT_EQ(cv::norm(eroded, expected, cv::NORM_INF), 0.0);
            cv::dilate(image, expected, k.kernel, k.anchor, 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
            cv::Mat dilated = image.clone();
            // Output and input share one buffer, so reading a pixel already overwritten would
            // break the comparison.
            runs.dilate(dilated, dilated);   // in place, as the tracker does it
            EXPECT_EQ(cv::norm(dilated, expected, cv::NORM_INF), 0.0);
            // Beyond one pixel the kernel is at work: the comparison is not of two copies of the image.
            if (cv::countNonZero(k.kernel) > 1) {
                EXPECT_NE(cv::norm(eroded, dilated, cv::NORM_INF), 0.0);
            }
        }
    }
}

TEST(RunMorphology, AKernelRowWithTwoRunsIsRefused)
{
    const cv::Mat ring = (cv::Mat_<std::uint8_t>(3, 3) << 1, 1, 1, 1, 0, 1, 1, 1, 1);
    tracking::RunMorphology runs;
    EXPECT_FALSE(runs.setKernel(ring, cv::Point(-1, -1)));
    // An empty kernel, with no run in any row, is refused too.
    EXPECT_FALSE(runs.setKernel(cv::Mat::zeros(3, 3, CV_8UC1), cv::Point(-1, -1)));
}

} // namespace
