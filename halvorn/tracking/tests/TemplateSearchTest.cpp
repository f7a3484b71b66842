// The automatic tracker's template search gives the peaks of OpenCV's full
// template match with the same peak rules, over a table of frames,
// templates and thresholds.

#include "tracking/trackers/AutoTargetTracking.h"
#include "tracking/trackers/TemplateSearch.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

using tracking::AutoTargetTracking;
using tracking::TemplateSearch;

cv::Mat letterL()
{
    cv::Mat l(15, 15, CV_8UC1, cv::Scalar(8));
    l(cv::Rect(3, 2, 3, 11)).setTo(250);
    l(cv::Rect(3, 10, 9, 3)).setTo(250);
    return l;
}

cv::Mat blobTemplate()
{
    cv::Mat b(16, 16, CV_8UC1, cv::Scalar(10));
    b(cv::Rect(4, 4, 8, 8)).setTo(240);
    return b;
}

// Sonar-like speckle: exponential intensities, clipped.
cv::Mat speckle(int rows, int cols, unsigned seed, double mean)
{
    std::mt19937 random(seed);
    std::exponential_distribution<double> draw(1.0 / mean);
    cv::Mat m(rows, cols, CV_8UC1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(std::min(120.0, draw(random)));
    return m;
}

// `shape` turned by `degrees`, laid with its bright pixels over `frame` at (x, y).
void paste(cv::Mat& frame, const cv::Mat& shape, double degrees, int x, int y)
{
    const cv::Mat turned = AutoTargetTracking::rotated(shape, degrees);
    cv::Mat where = frame(cv::Rect(x, y, turned.cols, turned.rows));
    cv::max(where, turned, where);
}

struct FrameCase {
    std::string name;
    std::function<cv::Mat()> make;
    // A flat background makes equal coefficients (at equal targets, or on
    // both sides of a symmetric one): which of them is taken first, and
    // whether a perfect match reaches exactly 1, is left to rounding.
    bool exactTies;
};

std::vector<FrameCase> frames()
{
    return {
        {"speckle with turned Ls",
         [] {
             cv::Mat f = speckle(120, 110, 1, 12.0);
             paste(f, letterL(), 0, 10, 12);
             paste(f, letterL(), 30, 60, 35);
             paste(f, letterL(), 90, 20, 70);
             paste(f, letterL(), 200, 80, 90);
             return f;
         },
         false},
        {"speckle with blobs of three sizes",
         [] {
             cv::Mat f = speckle(120, 110, 2, 15.0);
             f(cv::Rect(20, 20, 8, 8)) += 200;
             f(cv::Rect(80, 40, 10, 9)) += 180;
             f(cv::Rect(40, 90, 6, 7)) += 220;
             return f;
         },
         false},
        {"ramp with blobs",
         [] {
             cv::Mat f(110, 120, CV_8UC1);
             for (int r = 0; r < f.rows; ++r)
                 for (int c = 0; c < f.cols; ++c)
                     f.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(10 + r / 4 + c / 8);
             f(cv::Rect(30, 30, 8, 8)).setTo(230);
             paste(f, letterL(), 60, 80, 70);
             return f;
         },
         false},
        {"uniform noise, no target", [] {
             cv::Mat f(100, 110, CV_8UC1);
             cv::randu(f, 0, 256);
             return f;
         },
         false},
        {"half bright, half speckle",
         [] {
             cv::Mat f = speckle(110, 120, 3, 10.0);
             f(cv::Rect(60, 0, 60, 110)).setTo(250);
             paste(f, letterL(), 120, 20, 60);
             return f;
         },
         false},
        {"dark frame, one blob",
         [] {
             cv::Mat f(110, 100, CV_8UC1, cv::Scalar(10));
             f(cv::Rect(50, 70, 8, 8)).setTo(240);
             return f;
         },
         true},
        {"dark frame, identical blobs",
         [] {
             cv::Mat f(120, 120, CV_8UC1, cv::Scalar(10));
             for (int i = 0; i < 3; ++i)
                 f(cv::Rect(15 + i * 35, 20 + i * 35, 8, 8)).setTo(240);
             return f;
         },
         true},
    };
}

struct TemplateCase {
    std::string name;
    std::function<cv::Mat()> make;
};

std::vector<TemplateCase> templates()
{
    return {
        {"L", letterL},
        {"blob", blobTemplate},
        {"textured", [] { return speckle(17, 13, 9, 40.0); }},   // little of it in block means
        {"narrow", [] {                                           // too small for blocks
             cv::Mat t(5, 9, CV_8UC1, cv::Scalar(10));
             t(cv::Rect(2, 1, 5, 3)).setTo(240);
             return t;
         }},
        {"flat", [] { return cv::Mat(12, 12, CV_8UC1, cv::Scalar(8)); }},
    };
}

std::vector<cv::Point> sorted(std::vector<cv::Point> v)
{
    std::sort(v.begin(), v.end(), [](const cv::Point& a, const cv::Point& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return v;
}

// The coefficient at one position from its definition, in long double.
long double coefficientAt(const cv::Mat& image, const cv::Mat& templ, cv::Point at)
{
    const long double n = templ.total();
    long double sw = 0, st = 0, sww = 0, stt = 0, swt = 0;
    for (int r = 0; r < templ.rows; ++r)
        for (int c = 0; c < templ.cols; ++c) {
            const long double w = image.at<std::uint8_t>(at.y + r, at.x + c);
            const long double t = templ.at<std::uint8_t>(r, c);
            sw += w;
            st += t;
            sww += w * w;
            stt += t * t;
            swt += w * t;
        }
    return (swt - sw * st / n) / std::sqrt((sww - sw * sw / n) * (stt - st * st / n));
}

TEST(TemplateSearch, TakesTheSamePeaksAsOpenCvsFullMatch)
{
    // Sensitivities 0, 23 (the default), 30 (the floor itself) and 100.
    const std::vector<double> thresholds = {AutoTargetTracking::matchThreshold(0),
                                            AutoTargetTracking::matchThreshold(23),
                                            AutoTargetTracking::matchThreshold(30),
                                            AutoTargetTracking::matchThreshold(100)};
    TemplateSearch search;   // one search for every frame, as the tracker keeps it
    cv::Mat result;
    for (const FrameCase& frameCase : frames()) {
        const cv::Mat frame = frameCase.make();
        search.setImage(frame);
        std::size_t found = 0;
        for (const TemplateCase& templateCase : templates()) {
            const std::vector<cv::Mat> turned = AutoTargetTracking::searchedTemplates(templateCase.make());
            ASSERT_EQ(turned.size(), 36u);
            // Every scale, at every third angle.
            for (std::size_t k = 0; k < turned.size(); k += 3) {
                for (double threshold : thresholds) {
                    SCOPED_TRACE(frameCase.name + ", template " + templateCase.name + " #" + std::to_string(k)
                                 + ", threshold " + std::to_string(threshold));
                    const std::vector<cv::Point> reference = tracking::matchPeaks(
                        frame, turned[k], threshold, AutoTargetTracking::kMaxPeaksPerMatch, result);
                    const std::vector<cv::Point> ours =
                        search.peaks(turned[k], threshold, AutoTargetTracking::kMaxPeaksPerMatch);
                    found += reference.size();
                    if (!frameCase.exactTies || ours == reference) {
                        EXPECT_EQ(ours, reference);   // in the same order
                        continue;
                    }
                    if (threshold < 1.0) {
                        EXPECT_EQ(sorted(ours), sorted(reference));
                        continue;
                    }
                    // At 1 only perfect matches count; rounding may lose some of them, never add one.
                    for (const cv::Point& p : reference)
                        EXPECT_NE(std::find(ours.begin(), ours.end(), p), ours.end()) << p;
                    for (const cv::Point& p : ours)
                        EXPECT_NEAR(double(coefficientAt(frame, turned[k], p)), 1.0, 1e-12) << p;
                }
            }
        }
        // Every frame gives peaks somewhere in the table: the comparison is not between two empty lists.
        EXPECT_GT(found, 0u) << frameCase.name;
    }
}

TEST(TemplateSearch, ATemplateLargerThanTheImageFindsNothing)
{
    TemplateSearch search;
    const cv::Mat frame = speckle(20, 60, 4, 12.0);
    search.setImage(frame);
    cv::Mat tall(21, 10, CV_8UC1);
    cv::randu(tall, 0, 256);
    EXPECT_TRUE(search.peaks(tall, 0.0, AutoTargetTracking::kMaxPeaksPerMatch).empty());
    const cv::Mat fits = tall(cv::Rect(0, 0, 10, 20)).clone();
    cv::Mat result;
    EXPECT_EQ(search.peaks(fits, 0.0, AutoTargetTracking::kMaxPeaksPerMatch),
              tracking::matchPeaks(frame, fits, 0.0, AutoTargetTracking::kMaxPeaksPerMatch, result));
}

} // namespace
