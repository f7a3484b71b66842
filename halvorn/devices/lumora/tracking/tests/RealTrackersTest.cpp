// The model's tracking control running the program's real trackers: a
// click on a blob in a sonar frame starts a tracker on the worker, and the
// followed target comes back through the control's status hook; the
// Korrant tracker's classes come back as the model's counts.

#include "devices/lumora/tracking/LumoraTrackers.h"
#include "devices/lumora/tracking/LumoraTrackingControl.h"

#include "tracking/framework/TargetTracking.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace gui::lumora;

// Builds a synthetic ping: background level 8 with an 8 by 8 block of 250 at rows row to row + 7
// and beams 60 to 67. The row must be at most 192, or the block would run past the 200 rows of the
// pixel buffer.
CTgtImg blobFrameAtRow(int row, double time)
{
    CTgtImg frame;
    const int rows = 200;
    const int beams = 128;
    // This comes to 750 * 200 / 100 = 1500. The geometry must agree with the pixels, because the
    // trackers report world positions, which the tests compare.
    frame.m_header.m_sampleRate = static_cast<std::uint32_t>(750.0 * rows / 100.0);
    frame.m_header.m_pingTime = time;
    frame.m_header.setBearingCount(beams);
    // Bearings run from +60 degrees at beam 0 to -60 at beam 127, in radians; dividing by beams -
    // 1 puts both ends exactly on the limits.
    for (int i = 0; i < beams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (beams - 1)) * 0.017453292519943295;
    frame.m_rangeCount = rows;
    frame.m_beamCount = beams;
    frame.m_lastRange = rows;
    frame.m_lastBeam = beams;
    frame.m_pixels.assign(std::size_t(rows) * beams, 8);
    for (int r = row; r < row + 8; ++r)
        for (int b = 60; b < 68; ++b)
            frame.m_pixels[std::size_t(r) * beams + std::size_t(b)] = 250;
    return frame;
}

// Filled by the hooks on the tracker's thread and read by the test, so both lists are touched only
// under the mutex.
struct Results {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TargetTracking::TargetTrackingStatus> statuses;
    std::vector<KorrantTargetCount> counts;

    template <typename Predicate>
    bool waitUntil(Predicate holds)
    {
        // The predicate runs with the mutex held and so must not lock it again. A false return
        // means 60 seconds went by without it holding.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return holds(); });
    }
};

class RealTrackers : public ::testing::Test {
protected:
    RealTrackers()
    {
        setDefaultTargetTrackingFactory(&makeLumoraTracker);
        LumoraTrackingControl::Hooks hooks;   // no factory of its own: the program's trackers run
        hooks.setTargetTrackingStatus = [this](const TargetTracking::TargetTrackingStatus& s) {
            std::lock_guard<std::mutex> lock(results.mutex);
            results.statuses.push_back(s);
            results.changed.notify_all();
        };
        hooks.sendKorrantCount = [this](const KorrantTargetCount& c) {
            std::lock_guard<std::mutex> lock(results.mutex);
            results.counts.push_back(c);
            results.changed.notify_all();
        };
        control = std::make_unique<LumoraTrackingControl>(std::move(hooks));
    }
    ~RealTrackers() override
    {
        // The hooks capture this fixture, so the control holding them goes first; the default
        // factory is then cleared so that it does not carry over to other tests.
        control.reset();
        setDefaultTargetTrackingFactory(nullptr);
    }
    // Feeds frames one at a time: each is answered before the next goes.
    void feed(int count, int firstRow)
    {
        for (int i = 0; i < count; ++i) {
            // The count is taken before the frame is handed over. Taken afterwards, it could
            // already include a quick answer, and the wait would run to its timeout.
            std::size_t before = 0;
            {
                std::lock_guard<std::mutex> lock(results.mutex);
                before = results.statuses.size();
            }
            control->onHandleImage(blobFrameAtRow(firstRow + i, 1.0e9 + 0.05 * i));
            ASSERT_TRUE(results.waitUntil([&] { return results.statuses.size() > before; }));
        }
    }

    Results results;
    std::unique_ptr<LumoraTrackingControl> control;
};

TEST_F(RealTrackers, AClickedBlobIsFollowedOnTheWorkerAndReportedAsDetected)
{
    TrackerParameters p;
    p.detectionMethod = 2;
    control->onSetClickAndTrackParameters(p);
    control->onSetTargetTrackingMode(4);
    control->onSetTargetTrackingState(true);
    ASSERT_TRUE(control->hasTracker());

    const CTgtImg first = blobFrameAtRow(100, 1.0e9);
    // Cell (64, 104) is the middle of the blob at rows 100 to 107; the conversion turns it into
    // the world position that a click would carry.
    tracking::TargetTracking::Target centre;
    ASSERT_TRUE(centre.setDimensionsFromBox(first, cv::Rect2d(64, 104, 1, 1)));
    control->onSetSelectTarget(first, QPointF(centre.position.x, centre.position.y));
    feed(4, 100);

    // Held to the end of the test, because last refers into a vector that the status hook may
    // still grow.
    std::lock_guard<std::mutex> lock(results.mutex);
    const auto& last = results.statuses.back();
    ASSERT_EQ(last.targets.size(), 1u);
    EXPECT_EQ(last.targets[0].detected, 1);
    tracking::TargetTracking::Target moved;
    // feed(4, 100) ends with the blob at row 103, so its middle is row 107. That is 3 rows or
    // about 1.5 m from the click, so a target left at the start would miss the 1.0 tolerance.
    ASSERT_TRUE(moved.setDimensionsFromBox(first, cv::Rect2d(64, 107, 1, 1)));
    EXPECT_NEAR(last.targets[0].position.y, moved.position.y, 1.0);
    EXPECT_NEAR(last.targets[0].position.x, moved.position.x, 1.0);
}

TEST_F(RealTrackers, KorrantClassesReachTheModelsCounts)
{
    TrackerParameters p;
    p.further.insert(QStringLiteral("korrant_max_target_width"), 10000);   // the blob spans 4 m each way
    p.further.insert(QStringLiteral("korrant_max_target_height"), 10000);
    control->onSetKorrantParameters(p);
    control->onSetTargetTrackingType(KorrantTracking);
    control->onSetTargetTrackingState(true);
    ASSERT_TRUE(control->hasTracker());
    feed(3, 100);
    std::lock_guard<std::mutex> lock(results.mutex);
    ASSERT_FALSE(results.counts.empty());
    // One in-range target of the possible class (bit 0x10) on the last frame.
    EXPECT_EQ(results.counts.back()[2], 1u);
    ASSERT_FALSE(results.statuses.back().targets.empty());
    // The mask demands both bits, 0x01 for in range and 0x10 for the class, and ignores whatever
    // other flags the tracker sets.
    EXPECT_EQ(results.statuses.back().targets[0].flags & 0x11u, 0x11u);
}

} // namespace
