// The image filter chain: each filter on a frame posted to its worker,
// against OpenCV called directly on the same pixels; the frame's other
// fields and the poster's pointer come back unchanged; a call OpenCV
// refuses leaves the frame as it was.

#include "SyntheticFrames.h"

#include "support/Eventually.h"

#include "tracking/filters/ImageFiltering.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using namespace tracking;
using devset::FastNlMeansDenoisingParameters;
using devset::KernelFilterParameters;
using Kind = devset::ImageFilteringSettings;

// A 100-line, 64-beam frame with a faint fixed speckle and a bright blob,
// so that every filter changes it.
CTgtImg speckledFrame()
{
    // The quarter second is exact in binary, so the ping time can later be compared for equality.
    CTgtImg frame = trackingtest::darkFrame(100, 64, 50.0, 120.0, 1.5e9 + 0.25);
    // This Mat is only a view over the frame's own vector, 100 x 64 = 6400 bytes row by row, so
    // the fill below writes straight into the frame.
    cv::Mat pixels(100, 64, CV_8UC1, frame.m_pixels.data());
    cv::RNG random(20261218);
    // The upper bound is exclusive, which gives grey levels 100 to 115, and the fixed seed gives
    // the same ones on every run. The blob has to be added afterwards or this fill would overwrite
    // it.
    random.fill(pixels, cv::RNG::UNIFORM, 100, 116);
    trackingtest::addBlob(frame, 40, 20, 12, 10, 255);
    return frame;
}

// The filtered frame of one post, waited for.
struct Received {
    // Guards frame and user, which the filter's output writes while the test waits for them.
    std::mutex mutex;
    std::condition_variable arrived;
    // Empty until the output has run, which is what wait() tests for.
    std::optional<CTgtImg> frame;
    void* user = nullptr;

    // The returned function keeps a pointer to this object, so a Received must outlive the filter
    // it is given to. The tests declare it before the filter, and it is therefore destroyed after
    // it.
    ImageFiltering::Output output()
    {
        return [this](const CTgtImg& f, void* u) {
            std::lock_guard<std::mutex> lock(mutex);
            frame = f;
            user = u;
            arrived.notify_all();
        };
    }
    bool wait()
    {
        // The predicate is tested before sleeping, so a frame that arrived before this call is not
        // missed. The result is false when nothing has come within 60 seconds.
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(60), [this] { return frame.has_value(); });
    }
};

// A view without a copy: the frame must outlive the Mat and hold rangeCount x beamCount bytes. The
// const_cast is there because Mat takes a mutable pointer; callers only read through the result.
cv::Mat pixelsOf(const CTgtImg& frame)
{
    return cv::Mat(int(frame.m_rangeCount), int(frame.m_beamCount), CV_8UC1,
                   const_cast<std::uint8_t*>(frame.m_pixels.data()));
}

struct FilterCase {
    const char* name;
    ImageFilterKind kind;
    // Runs on the new filter before the frame is posted; doing nothing here tests the filter's
    // defaults.
    std::function<void(ImageFiltering&)> configure;
    // OpenCV called directly; empty when the filter must leave the frame as it was.
    std::function<void(const cv::Mat&, cv::Mat&)> direct;
};

KernelFilterParameters kernel(std::uint32_t size)
{
    KernelFilterParameters p;
    p.kernelSize = size;
    return p;
}

FastNlMeansDenoisingParameters denoising(float strength, std::uint32_t templateSize, std::uint32_t searchSize)
{
    FastNlMeansDenoisingParameters p;
    p.filterStrength = strength;
    p.templateSize = templateSize;
    p.searchSize = searchSize;
    return p;
}

TEST(FilterChain, EachFilterGivesWhatOpenCvGivesOnTheSameFrame)
{
    // The expected calls spell out how a requested size is turned into OpenCV arguments. Gaussian
    // and median need odd sizes, so 6 becomes 5 and 4 becomes 3, while the box and the 2-D
    // convolution keep even ones. The bilateral diameter d is capped at 9, with sigmas 2d and d /
    // 2 rounded down: 7 gives 14 and 3. Denoising windows are capped at 7 and 21. A denoising
    // record given to the median leaves its aperture at the default of 5.
    const std::vector<FilterCase> cases {
        {"average 6: a 6 x 6 box", Kind::eAverage, [](auto& f) { f.setParameters(kernel(6)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::blur(s, d, cv::Size(6, 6)); }},
        {"2-D convolution 4: 1/16 each", Kind::eConvolution2D, [](auto& f) { f.setParameters(kernel(4)); },
         [](const cv::Mat& s, cv::Mat& d) {
             // Depth -1 keeps the result 8-bit like the source, and anchor (-1, -1) means the
             // kernel's centre, which for an even size of 4 is element (2, 2). The sixteen weights
             // add up to 1, so a flat area keeps its level.
             cv::filter2D(s, d, -1, cv::Mat(4, 4, CV_32F, cv::Scalar(1.0 / 16)), cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
         }},
        {"Gaussian 6: 5 x 5", Kind::eGaussian, [](auto& f) { f.setParameters(kernel(6)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(5, 5), 0, 0); }},
        {"median 4: aperture 3", Kind::eMedian, [](auto& f) { f.setParameters(kernel(4)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); }},
        {"median 5: aperture 5", Kind::eMedian, [](auto& f) { f.setParameters(kernel(5)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 5); }},
        {"bilateral 5: 5, 10, 2", Kind::eBilateral, [](auto& f) { f.setParameters(kernel(5)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::bilateralFilter(s, d, 5, 10.0, 2.0); }},
        {"bilateral 7: 7, 14, 3", Kind::eBilateral, [](auto& f) { f.setParameters(kernel(7)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::bilateralFilter(s, d, 7, 14.0, 3.0); }},
        {"bilateral 99: capped at 9, 18, 4", Kind::eBilateral, [](auto& f) { f.setParameters(kernel(99)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::bilateralFilter(s, d, 9, 18.0, 4.0); }},
        {"non-local means, defaults", Kind::eNonLocalMeansDenoising, [](auto&) {},
         [](const cv::Mat& s, cv::Mat& d) { cv::fastNlMeansDenoising(s, d, 3.0f, 7, 21); }},
        {"non-local means 10, 5, 11", Kind::eNonLocalMeansDenoising,
         [](auto& f) { f.setParameters(denoising(10.0f, 5, 11)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::fastNlMeansDenoising(s, d, 10.0f, 5, 11); }},
        {"non-local means 3, 99, 100: capped at 7, 21", Kind::eNonLocalMeansDenoising,
         [](auto& f) { f.setParameters(denoising(3.0f, 99, 100)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::fastNlMeansDenoising(s, d, 3.0f, 7, 21); }},
        {"average 0: refused, unchanged", Kind::eAverage, [](auto& f) { f.setParameters(kernel(0)); }, {}},
        {"non-local means search 0: refused, unchanged", Kind::eNonLocalMeansDenoising,
         [](auto& f) { f.setParameters(denoising(3.0f, 7, 0)); }, {}},
        {"a record of another kind changes nothing", Kind::eMedian,
         [](auto& f) { f.setParameters(denoising(3.0f, 3, 3)); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 5); }},
    };
    // Shared by all cases and never written to, so each filter starts from the same pixels and
    // results do not chain.
    const CTgtImg frame = speckledFrame();
    // Only its address matters: the filter has to hand the same pointer back.
    int user = 0;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Received received;
        // A new filter for each case keeps one case's parameters from reaching the next.
        const auto filter = makeImageFilter(c.kind, received.output(), false);
        ASSERT_TRUE(filter);
        c.configure(*filter);
        // Checked before waiting, since a refused post would otherwise show up only as a 60 second
        // timeout.
        ASSERT_TRUE(filter->post(frame, &user));
        ASSERT_TRUE(received.wait());
        const CTgtImg& out = *received.frame;
        EXPECT_EQ(received.user, &user);
        EXPECT_EQ(out.m_header.m_pingTime, frame.m_header.m_pingTime);
        EXPECT_EQ(out.m_header.m_bearings, frame.m_header.m_bearings);
        EXPECT_EQ(out.m_rangeCount, frame.m_rangeCount);
        EXPECT_EQ(out.m_beamCount, frame.m_beamCount);
        // This has to stop the test on a mismatch, because pixelsOf(out) below trusts the vector
        // to hold every pixel its geometry names.
        ASSERT_EQ(out.m_pixels.size(), frame.m_pixels.size());
        // An empty function stands for a refused call; invoking it would throw, so the case ends
        // after the comparison with the input.
        if (!c.direct) {
            EXPECT_EQ(out.m_pixels, frame.m_pixels);
            continue;
        }
        // A separate destination, so the direct call does not filter the shared frame in place.
        cv::Mat expected;
        c.direct(pixelsOf(frame), expected);
        // The infinity norm is the largest difference at any pixel, so 0 means that the two images
        // are identical.
        EXPECT_EQ(cv::norm(pixelsOf(out), expected, cv::NORM_INF), 0.0);
        // Without this, a case whose filter happened to change nothing could not be told from a
        // frame passed through.
        EXPECT_NE(out.m_pixels, frame.m_pixels);
    }
}

TEST(FilterChain, AFrameWithoutItsPixelsPassesUnchanged)
{
    Received received;
    const auto filter = makeImageFilter(Kind::eGaussian, received.output(), false);
    CTgtImg frame = speckledFrame();
    // 100 bytes remain where 100 x 64 calls for 6400. The post is still accepted, and the output
    // must carry the same 100 bytes, neither padded nor filtered.
    frame.m_pixels.resize(100);   // fewer than its geometry names
    ASSERT_TRUE(filter->post(frame, nullptr));
    ASSERT_TRUE(received.wait());
    EXPECT_EQ(received.frame->m_pixels, frame.m_pixels);
}

TEST(FilterChain, UnknownKindMakesNoFilter)
{
    // An unknown value must give an empty pointer, not some default filter; 7 and -1 try both
    // ends.
    EXPECT_FALSE(makeImageFilter(static_cast<ImageFilterKind>(7), {}, false));
    EXPECT_FALSE(makeImageFilter(static_cast<ImageFilterKind>(-1), {}, false));
}

} // namespace
