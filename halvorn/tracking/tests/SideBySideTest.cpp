// The helpers a tracker runs a frame's independent work on: the pool
// itself, the template searches side by side, and trackers whose objects
// are updated side by side, each against the same work done on one thread.

#include "PinnedThread.h"
#include "SyntheticFrames.h"

#include "support/ScopedEnv.h"

#include "tracking/framework/WorkerPool.h"
#include "tracking/trackers/AutoTargetTracking.h"
#include "tracking/trackers/BasicTargetTracking.h"
#include "tracking/trackers/TemplateSearch.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

using tracking::AutoTargetTracking;
using tracking::BasicTargetTracking;
using tracking::TargetTracking;
using tracking::WorkerPool;
using Status = TargetTracking::TargetTrackingStatus;

TEST(WorkerPool, RunsEveryPartOnceInEveryJob)
{
    for (const unsigned helpers : {0u, 1u, 4u}) {
        WorkerPool pool(helpers);
        EXPECT_EQ(pool.helperCount(), helpers);
        for (const std::size_t count : {0u, 1u, 2u, 7u, 300u}) {
            for (int job = 0; job < 20; ++job) {
                std::vector<std::atomic<int>> runs(count);
                pool.run(count, [&](std::size_t k) { ++runs[k]; });
                for (std::size_t k = 0; k < count; ++k)
                    ASSERT_EQ(runs[k].load(), 1) << helpers << " helpers, part " << k << " of " << count;
            }
        }
    }
}

// Under a processor mask the pool starts no more helpers than can run
// beside the caller, whatever the machine's count.
TEST(WorkerPool, TakesItsHelpersFromTheProcessorsTheThreadMayUse)
{
    for (const int processors : {1, 2, 3}) {
        const auto helpers = rdxtest::onProcessors(processors, [] { return WorkerPool::defaultHelpers(8); });
        if (!helpers)
            continue;   // fewer processors here than this row asks for
        EXPECT_EQ(*helpers, unsigned(processors - 1)) << "under a mask of " << processors;
    }
}

TEST(WorkerPool, PartsRunBesideTheCallerAndWithoutHelpersOnIt)
{
    const std::thread::id caller = std::this_thread::get_id();
    WorkerPool alone(0);
    bool elsewhere = false;
    alone.run(16, [&](std::size_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);

    // Two parts that each wait for the other can only end side by side.
    WorkerPool pool(1);
    std::atomic<int> arrived {0};
    pool.run(2, [&](std::size_t) {
        ++arrived;
        while (arrived.load() < 2)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 2);
}

TEST(WorkerPool, APartsExceptionReachesTheCallerAfterTheOthersEnd)
{
    WorkerPool pool(3);
    std::atomic<int> ended {0};
    EXPECT_THROW(pool.run(50,
                          [&](std::size_t k) {
                              if (k == 17)
                                  throw std::runtime_error("part 17");
                              ++ended;
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 49);
    // The pool takes the next job as before.
    std::atomic<int> next {0};
    pool.run(10, [&](std::size_t) { ++next; });
    EXPECT_EQ(next.load(), 10);
}

// A speckled frame with bright crosses and bars, some turned.
cv::Mat busyImage(int rows, int cols)
{
    cv::Mat image(rows, cols, CV_8UC1);
    std::mt19937 random(11);
    std::exponential_distribution<double> speckle(1.0 / 14.0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            image.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(std::min(90.0, speckle(random)));
    for (int k = 0; k < 6; ++k) {
        const int r = 20 + k * (rows - 50) / 6;
        const int c = 15 + (k * 37) % (cols - 40);
        image(cv::Rect(c, r + 5, 14, 4)).setTo(230);
        image(cv::Rect(c + 5, r, 4, 14)).setTo(230);
    }
    image(cv::Rect(cols - 30, rows / 2, 10, 10)).setTo(120);
    return image;
}

TEST(SideBySideSearch, GivesEachTemplateThePeaksOfItsOwnSearch)
{
    const cv::Mat image = busyImage(260, 150);
    const cv::Mat cross = image(cv::Rect(13, 18, 18, 18)).clone();
    std::vector<cv::Mat> templates = AutoTargetTracking::searchedTemplates(cross);
    templates.push_back(cv::Mat(5, 5, CV_8UC1, cv::Scalar(40)));      // flat: OpenCV's own match
    templates.push_back(cv::Mat(300, 20, CV_8UC1, cv::Scalar(40)));   // taller than the image: nothing
    templates.push_back(image(cv::Rect(60, 60, 4, 5)).clone());       // too small for blocks: exact everywhere
    tracking::TemplateSearch one;
    one.setImage(image);
    std::vector<std::vector<cv::Point>> expected;
    std::size_t peaks = 0;
    for (const cv::Mat& t : templates) {
        expected.push_back(one.peaks(t, 0.72, AutoTargetTracking::kMaxPeaksPerMatch));
        peaks += expected.back().size();
    }
    ASSERT_GT(peaks, templates.size());   // the table must find things to compare
    EXPECT_TRUE(expected[templates.size() - 2].empty());
    for (const unsigned helpers : {0u, 3u}) {
        WorkerPool pool(helpers);
        tracking::TemplateSearch search;
        for (int frame = 0; frame < 2; ++frame) {   // the second on the kept buffers
            search.setImage(image, &pool);
            EXPECT_EQ(search.peaksOfAll(templates, 0.72, AutoTargetTracking::kMaxPeaksPerMatch, pool), expected)
                << helpers << " helpers, frame " << frame;
        }
    }
}

bool sameStatuses(const std::vector<Status>& a, const std::vector<Status>& b, std::string& why)
{
    if (a.size() != b.size()) {
        why = "status count " + std::to_string(a.size()) + " against " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Status& x = a[i];
        const Status& y = b[i];
        if (x.messages != y.messages || x.time != y.time || x.frameId != y.frameId
            || x.targets.size() != y.targets.size()) {
            why = "status " + std::to_string(i) + ": messages, time or target count";
            return false;
        }
        for (std::size_t k = 0; k < x.targets.size(); ++k) {
            const auto& s = x.targets[k];
            const auto& t = y.targets[k];
            if (s.range != t.range || s.bearing != t.bearing || s.width != t.width || s.height != t.height
                || s.position.x != t.position.x || s.position.y != t.position.y || s.confirmed != t.confirmed
                || s.tracked != t.tracked) {
                why = "status " + std::to_string(i) + ", target " + std::to_string(k);
                return false;
            }
        }
    }
    return true;
}

// Frames of blobs drifting across the beams and down the range, one fading away.
std::vector<CTgtImg> drifting(int count)
{
    std::vector<CTgtImg> frames;
    for (int i = 0; i < count; ++i) {
        CTgtImg f = trackingtest::darkFrame(240, 160, 120.0, 120.0, 1.0e9 + 0.05 * i);
        for (int b = 0; b < 6; ++b)
            trackingtest::addBlob(f, 20 + b * 35 + i * (b % 3), 10 + b * 22 + i * (b % 2), 9, 9,
                                  static_cast<std::uint8_t>(b == 5 ? std::max(0, 250 - 40 * i) : 250));
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST(SideBySideTrackers, TheAutomaticTrackerReportsWhatItReportsOnOneThread)
{
    testsupport::TempDir folder;
    const std::vector<CTgtImg> frames = drifting(14);
    const cv::Mat first(240, 160, CV_8UC1, const_cast<std::uint8_t*>(frames[0].m_pixels.data()));
    AutoTargetTracking::Parameters p;
    p.templateFile = folder.file("template.png");
    p.minMovement = 0.5;   // some young tracks are dropped for hardly moving
    ASSERT_TRUE(cv::imwrite(p.templateFile, first(cv::Rect(17, 8, 13, 13))));
    std::vector<std::vector<Status>> runs(2);
    for (const unsigned helpers : {0u, 4u}) {
        std::vector<Status>& out = runs[helpers ? 1 : 0];
        AutoTargetTracking tracker([&](const Status& s) { out.push_back(s); }, true);
        tracker.setHelperThreads(helpers);
        tracker.setParameters(p);
        tracker.setShowDetectedTargets(true);
        tracker.setTrackingMode(4);
        for (std::size_t i = 0; i < frames.size(); ++i)
            tracker.post(frames[i], i + 1);
    }
    std::size_t tracked = 0;
    for (const Status& s : runs[0])
        for (const auto& t : s.targets)
            tracked += t.tracked ? 1 : 0;
    ASSERT_GT(tracked, 0u);   // objects were followed, not only detected
    std::string why;
    EXPECT_TRUE(sameStatuses(runs[0], runs[1], why)) << why;
}

TEST(SideBySideTrackers, ClickAndTrackFollowsAsOnOneThreadInEveryMode)
{
    const std::vector<CTgtImg> frames = drifting(10);
    // MIL and TLD draw on the thread's random numbers: two runs of theirs
    // differ even on one thread, so they have nothing to be compared with.
    for (const int mode : {0, 2, 4, 6}) {
        std::vector<std::vector<Status>> runs(2);
        for (const unsigned helpers : {0u, 3u}) {
            std::vector<Status>& out = runs[helpers ? 1 : 0];
            BasicTargetTracking tracker([&](const Status& s) { out.push_back(s); }, true);
            tracker.setHelperThreads(helpers);
            BasicTargetTracking::Parameters p;
            p.detectionMethod = 2;
            tracker.setParameters(p);
            tracker.setTrackingMode(mode);
            Status seen;
            tracker.detectInImage(frames[0], seen);
            for (const auto& t : seen.targets)
                tracker.selectTarget(frames[0], t.position);
            for (std::size_t i = 1; i < frames.size(); ++i)
                tracker.post(frames[i], i);
        }
        ASSERT_FALSE(runs[0].empty());
        ASSERT_FALSE(runs[0].front().targets.empty()) << "mode " << mode;
        std::string why;
        EXPECT_TRUE(sameStatuses(runs[0], runs[1], why)) << "mode " << mode << ": " << why;
    }
}

} // namespace
