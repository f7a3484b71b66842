// The processing base and the geometry every tracker shares.

#include "SyntheticFrames.h"

#include "tracking/trackers/BasicTargetTracking.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace {

using tracking::BasicTargetTracking;
using tracking::TargetTracking;
using Status = TargetTracking::TargetTrackingStatus;

// Records each status with the thread it came on.
struct Recorder {
    // Guards statuses, which an asynchronous tracker fills from its worker.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Status, std::thread::id>> statuses;

    // The sink holds a pointer to the recorder, so each test declares the recorder before the
    // tracker and it is destroyed after it.
    TargetTracking::StatusSink sink()
    {
        return [this](const Status& s) {
            std::lock_guard<std::mutex> lock(mutex);
            // The thread id is taken inside the sink, so it names the thread that delivered the
            // status and not the one that posted the frame.
            statuses.emplace_back(s, std::this_thread::get_id());
            changed.notify_all();
        };
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // At least count, not exactly: two statuses may arrive before the waiter wakes once. False
        // after 30 seconds without enough of them.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return statuses.size() >= count; });
    }
};

TEST(TrackerFramework, SynchronousProcessorAnswersBeforePostReturnsOnTheCallersThread)
{
    Recorder recorder;
    // With true, the sink runs inside post, which is why the statuses are read below with neither
    // a wait nor the lock.
    BasicTargetTracking tracker(recorder.sink(), true);
    const CTgtImg frame = trackingtest::darkFrame(100, 64, 50.0);
    ASSERT_TRUE(tracker.post(frame, 7));
    ASSERT_EQ(recorder.statuses.size(), 1u);
    EXPECT_EQ(recorder.statuses[0].first.frameId, 7u);
    // The frame was made without a time, so this is darkFrame's default, carried over to the
    // status.
    EXPECT_EQ(recorder.statuses[0].first.time, 1.0e9);
    EXPECT_EQ(recorder.statuses[0].second, std::this_thread::get_id());
}

TEST(TrackerFramework, AsynchronousProcessorAnswersInOrderOnOneWorkerAndDropsAfterStopping)
{
    Recorder recorder;
    BasicTargetTracking tracker(recorder.sink(), false);
    const CTgtImg frame = trackingtest::darkFrame(100, 64, 50.0);
    ASSERT_TRUE(tracker.post(frame, 1));
    ASSERT_TRUE(tracker.post(frame, 2));
    ASSERT_TRUE(recorder.waitFor(2));
    // The vector belongs to the worker's sink as well, so it is read under the lock.
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.statuses[0].first.frameId, 1u);
    EXPECT_EQ(recorder.statuses[1].first.frameId, 2u);
    EXPECT_EQ(recorder.statuses[0].second, recorder.statuses[1].second);
    EXPECT_NE(recorder.statuses[0].second, std::this_thread::get_id());
    tracker.stopProcessing();
    // Once stopped, a tracker reports a refused frame through the return value.
    EXPECT_FALSE(tracker.post(frame, 3));
}

TEST(TrackerFramework, ViewBoxesBecomeCompassBearings)
{
    TargetTracking::ViewImageFrame view;
    view.image = cv::Mat::zeros(200, 200, CV_8UC1);
    view.originColumn = 100;
    view.originRow = 20;   // above the bottom row: image row 180
    view.pixelsPerMetre = 10.0;
    // Worked for the second box: its centre is column 90, row 180, so x = (90 - 100) / 10 = -1 m
    // and y = (180 - 180) / 10 = 0 m. Rows grow downwards but y grows upwards, so the first box,
    // centred on row 170, has y = +1. Bearings run clockwise from straight up, which makes left
    // 270 and not -90.
    struct Case {
        cv::Rect2d box;
        double x, y, range, bearing;
    } cases[] = {
        {{98, 168, 4, 4}, 0.0, 1.0, 1.0, 0.0},     // centred 10 px above the origin
        {{88, 178, 4, 4}, -1.0, 0.0, 1.0, 270.0},  // 10 px left at the origin's height
        {{108, 178, 4, 4}, 1.0, 0.0, 1.0, 90.0},
        {{98, 188, 4, 4}, 0.0, -1.0, 1.0, 180.0},
    };
    for (const Case& c : cases) {
        TargetTracking::Target t;
        ASSERT_TRUE(t.setDimensionsFromBox(view, c.box));
        EXPECT_NEAR(t.position.x, c.x, 1e-9);
        EXPECT_NEAR(t.position.y, c.y, 1e-9);
        EXPECT_NEAR(t.range, c.range, 1e-9);
        EXPECT_NEAR(t.bearing, c.bearing, 1e-9);
        // Four pixels at 10 pixels per metre.
        EXPECT_NEAR(t.width, 0.4, 1e-12);
        cv::Rect2d back;
        // The box is rebuilt from the metric values alone, so the two conversions must be inverses
        // of each other.
        ASSERT_TRUE(t.boxFromDimensions(view, back));
        EXPECT_NEAR(back.x, c.box.x, 1e-9);
        EXPECT_NEAR(back.y, c.box.y, 1e-9);
    }
}

TEST(TrackerFramework, PolarBoxesConvertOnlyInsideTheFan)
{
    CTgtImg frame = trackingtest::darkFrame(1500, 512, 150.0);
    TargetTracking::Target t;
    // Range line 600 of 1500 over 150 m, centred on the middle beams.
    ASSERT_TRUE(t.setDimensionsFromBox(frame, cv::Rect2d(252, 595, 8, 10)));
    // The box's centre row is 595 + 10 / 2 = 600, and 150 m over 1500 lines is 0.1 m a line.
    EXPECT_NEAR(t.range, 60.0, 1e-6);
    EXPECT_NEAR(t.height, 1.0, 1e-9);
    // The centre column is 256, half a beam past the fan's middle at 255.5; 120 degrees over 511
    // gaps is 0.235 a beam, so half of that is 0.117.
    EXPECT_NEAR(t.bearing, 0.117, 0.01);
    // The width is an arc at the target's range: 8 beams of 0.235 degrees, in radians, times 60 m
    // is about 1.97 m.
    EXPECT_NEAR(t.width, 60.0 * 8 * (120.0 / 511) * 0.017453292519943295, 1e-6);
    cv::Rect2d box;
    ASSERT_TRUE(t.boxFromDimensions(frame, box));
    // The way back is held only to one range line and one beam, not to the exact box.
    EXPECT_NEAR(box.y + box.height / 2, 600.0, 1.0);
    EXPECT_NEAR(box.x + box.width / 2, 256.0, 1.0);

    // The centre is column 604, while the last beam is 511.
    EXPECT_FALSE(t.setDimensionsFromBox(frame, cv::Rect2d(600, 10, 8, 8)));   // centre past the last beam
    // A copy with its bearings removed: the very box that converted above must now be refused.
    CTgtImg noTable = frame;
    noTable.m_header.setBearingCount(0);
    EXPECT_FALSE(t.setDimensionsFromBox(noTable, cv::Rect2d(252, 595, 8, 10)));
}

TEST(TrackerFramework, RegionCoordinatesFollowTheTransform)
{
    Recorder recorder;
    BasicTargetTracking tracker(recorder.sink(), true);
    double x = 0, y = 0;
    // Before any transform is set, x and y pass through unchanged and z has no effect on them.
    tracker.toRegionCoordinates({3.5, -2.0, 9.0}, x, y);
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(y, -2.0);
    // A quarter turn and a shift, column-major.
    tracker.setRegionTransform({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1});
    tracker.toRegionCoordinates({3.5, -2.0, 0.0}, x, y);
    // The first two columns are (0, 1) and (-1, 0) and the shift is (10, 20): x = -1 * -2 + 10 =
    // 12 and y = 1 * 3.5 + 20 = 23.5.
    EXPECT_DOUBLE_EQ(x, 12.0);
    EXPECT_DOUBLE_EQ(y, 23.5);
}

} // namespace
