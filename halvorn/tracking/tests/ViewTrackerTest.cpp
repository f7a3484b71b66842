// The sonar view's automatic tracker: the view's rendered picture (bottom
// row first) with a turned L, moving a pixel a frame; the tracker finds its
// template, follows it on its worker and confirms it on the sixth update,
// at the world point the view's picture places it.

#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include "tracking/view/ViewTrackers.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>

namespace {

using namespace tracking;

cv::Mat letterL()
{
    cv::Mat l(15, 15, CV_8UC1, cv::Scalar(8));
    l(cv::Rect(3, 2, 3, 11)).setTo(250);
    l(cv::Rect(3, 10, 9, 3)).setTo(250);
    return l;
}

constexpr double kScale = 75.0;   // pixels a metre: the 15-pixel template spans 0.2 m
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The L turned a quarter with its top-left pixel at (column, row counted
// from the top); the view's picture keeps the bottom row first.
TrackingFrame viewFrame(int column, int topRow, double time)
{
    cv::Mat top(kHeight, kWidth, CV_8UC1, cv::Scalar(8));
    cv::Mat turned;
    cv::rotate(letterL(), turned, cv::ROTATE_90_COUNTERCLOCKWISE);
    turned.copyTo(top(cv::Rect(column, topRow, turned.cols, turned.rows)));
    cv::Mat bottomFirst;
    cv::flip(top, bottomFirst, 0);
    TrackingFrame frame;
    frame.grey = QImage(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int r = 0; r < kHeight; ++r)
        std::memcpy(frame.grey.scanLine(r), bottomFirst.ptr(r), kWidth);
    frame.xOffset = 80;   // the world origin at the bottom centre
    frame.yOffset = 0;
    frame.time = time;
    frame.scale = kScale;
    return frame;
}

struct Statuses {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TargetTrackingStatus> all;
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return all.size() >= count; });
    }
};

TEST(ViewTracker, TheAutomaticAndTheTrainedModelTypesHaveTrackersOnWorkers)
{
    EXPECT_FALSE(makeViewTracker(0, {}));
    EXPECT_FALSE(makeViewTracker(3, {}));
    for (int type : {int(eAutomaticTracking), int(eTrainedModelTracking)}) {
        const auto tracker = makeViewTracker(type, {});
        ASSERT_TRUE(tracker) << type;
        EXPECT_FALSE(tracker->isSynchronous());
    }
}

// The template file as 8-bit grey and as a 16-bit picture of the same L:
// both are found, the 16-bit one scaled to 8 bits.
TEST(ViewTracker, TheTemplateIsFoundFollowedAndConfirmedWhereTheViewShowsIt)
{
    cv::Mat wide;
    letterL().convertTo(wide, CV_16UC1, 257.0);
    const cv::Mat pictures[] = {letterL(), wide};
    for (const cv::Mat& picture : pictures) {
        SCOPED_TRACE(picture.depth() == CV_16U ? "16-bit template" : "8-bit template");
        testsupport::TempDir folder;
        ASSERT_TRUE(cv::imwrite(folder.file("template.png"), picture));
        Statuses statuses;
        const auto tracker = makeViewTracker(eAutomaticTracking, [&](const TargetTrackingStatus& s) {
            std::lock_guard<std::mutex> lock(statuses.mutex);
            statuses.all.push_back(s);
            statuses.changed.notify_all();
        });
        ASSERT_TRUE(tracker);
        tracker->setParameters({{viewkeys::kTemplateFile, QString::fromStdString(folder.file("template.png"))}});
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(tracker->post(viewFrame(100, 40 + i, 1.0e9 + 0.05 * i)));
            ASSERT_TRUE(statuses.waitFor(std::size_t(i) + 1));
        }
        std::lock_guard<std::mutex> lock(statuses.mutex);
        // A candidate for its first five updates, confirmed on the sixth.
        EXPECT_TRUE(statuses.all[5].targets.empty());
        ASSERT_EQ(statuses.all[6].targets.size(), 1u);
        const TrackedTarget& t = statuses.all[6].targets[0];
        EXPECT_TRUE(t.tracked);
        EXPECT_TRUE(t.emphasised);
        // The L's centre on the last frame: column 107.5, 53.5 rows from the top.
        EXPECT_NEAR(t.x, (107.5 - 80) / kScale, 0.05);
        EXPECT_NEAR(t.y, (kHeight - 53.5) / kScale, 0.05);
        EXPECT_NEAR(t.width, 15 / kScale, 0.03);
    }
}

TEST(ViewTracker, WithoutItsTemplateFileNothingIsFound)
{
    testsupport::TempDir folder;
    Statuses statuses;
    const auto tracker = makeViewTracker(eAutomaticTracking, [&](const TargetTrackingStatus& s) {
        std::lock_guard<std::mutex> lock(statuses.mutex);
        statuses.all.push_back(s);
        statuses.changed.notify_all();
    });
    tracker->setParameters({{viewkeys::kTemplateFile, QString::fromStdString(folder.file("none.png"))}});
    tracker->setShowDetectedTargets(true);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tracker->post(viewFrame(100, 40, 1.0e9 + i)));
    ASSERT_TRUE(statuses.waitFor(3));
    std::lock_guard<std::mutex> lock(statuses.mutex);
    for (const auto& s : statuses.all)
        EXPECT_TRUE(s.targets.empty());
}

// The window's calls never wait for the automatic tracker's worker while
// it holds the engine's lock: here it reads a template file that is a pipe
// the test keeps open. What the calls hand over holds afterwards: the
// template is found, and its detections are shown before it is confirmed.
TEST(ViewTracker, TheWindowsCallsReturnWhileTheWorkerHoldsTheEnginesLock)
{
    testsupport::TempDir folder;
    ASSERT_TRUE(cv::imwrite(folder.file("template.png"), letterL()));
    const std::string held = folder.file("held.png");
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    Statuses statuses;
    const auto tracker = makeViewTracker(eAutomaticTracking, [&](const TargetTrackingStatus& s) {
        std::lock_guard<std::mutex> lock(statuses.mutex);
        statuses.all.push_back(s);
        statuses.changed.notify_all();
    });
    ASSERT_TRUE(tracker);
    auto templateFile = [](const std::string& path) {
        return QVariantMap {{viewkeys::kTemplateFile, QString::fromStdString(path)}};
    };

    auto first = std::async(std::launch::async, [&] { tracker->setParameters(templateFile(held)); });
    int writer = -1;
    ASSERT_TRUE(testsupport::eventually([&] {
        writer = ::open(held.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0;
    })) << "the template was never read";
    auto calls = std::async(std::launch::async, [&] {
        tracker->setParameters(templateFile(folder.file("template.png")));
        tracker->setShowDetectedTargets(true);
    });
    const bool firstReturned = first.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    const bool callsReturned = calls.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::close(writer);   // the read ends
    first.wait();
    calls.wait();
    EXPECT_TRUE(firstReturned) << "the window read the template itself";
    EXPECT_TRUE(callsReturned) << "the calls waited for the worker";

    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(tracker->post(viewFrame(100, 40 + i, 1.0e9 + 0.05 * i)));
        ASSERT_TRUE(statuses.waitFor(std::size_t(i) + 1));
    }
    std::lock_guard<std::mutex> lock(statuses.mutex);
    auto emphasised = [](const TargetTrackingStatus& s) {
        return std::count_if(s.targets.begin(), s.targets.end(), [](const TrackedTarget& t) { return t.emphasised; });
    };
    ASSERT_FALSE(statuses.all[0].targets.empty()) << "the detection was not shown";
    EXPECT_EQ(emphasised(statuses.all[0]), 0);
    EXPECT_EQ(emphasised(statuses.all[6]), 1);
}

} // namespace
