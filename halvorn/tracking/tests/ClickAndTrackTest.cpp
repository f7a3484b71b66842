// The click-and-track tracker on synthetic frames: candidates, clicks,
// following a moving blob, the gate, and the bound on followed objects.

#include "SyntheticFrames.h"

#include "tracking/trackers/BasicTargetTracking.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using tracking::BasicTargetTracking;
using tracking::TargetTracking;
using Status = TargetTracking::TargetTrackingStatus;

class ClickAndTrack : public ::testing::Test {
protected:
    ClickAndTrack() : tracker([this](const Status& s) { statuses.push_back(s); }, true)
    {
        BasicTargetTracking::Parameters p;
        p.detectionMethod = 2;   // blobs
        tracker.setParameters(p);
        tracker.setTrackingMode(4);   // Median Flow follows a rigid blob closely
    }
    // A blob of 8 x 8 pixels at range line `row`, beam `beam`.
    CTgtImg frameWithBlob(int row, int beam, double time = 1.0e9)
    {
        CTgtImg frame = trackingtest::darkFrame(200, 128, 100.0, 120.0, time);
        trackingtest::addBlob(frame, row, beam, 8, 8);
        return frame;
    }
    // The sonar point of a pixel's centre.
    static tracking::CV3 pointAt(const CTgtImg& frame, int row, int beam)
    {
        TargetTracking::Target t;
        EXPECT_TRUE(t.setDimensionsFromBox(frame, cv::Rect2d(beam, row, 1, 1)));
        return t.position;
    }

    std::vector<Status> statuses;
    BasicTargetTracking tracker;
};

TEST_F(ClickAndTrack, ThresholdFollowsSensitivity)
{
    EXPECT_EQ(BasicTargetTracking::thresholdOf(92), 10);
    EXPECT_EQ(BasicTargetTracking::thresholdOf(0), 128);
    EXPECT_EQ(BasicTargetTracking::thresholdOf(100), 0);
}

TEST_F(ClickAndTrack, EdgeRectanglesAreFilteredByAreaAndSmallOnesGrown)
{
    const struct {
        cv::Rect bounding;
        bool kept;
        cv::Rect result;
    } cases[] = {
        {{10, 10, 5, 1}, false, {}},                 // area 5
        {{10, 10, 6, 1}, true, {10, 8, 6, 5}},       // area 6; one row grows to 5 around it
        {{10, 10, 2, 3}, true, {8, 10, 6, 3}},       // two columns grow to 6
        {{10, 10, 25, 20}, true, {10, 10, 25, 20}},  // area 500, large enough already
        {{10, 10, 3, 167}, false, {}},               // area 501
        {{10, 10, 1, 6}, true, {8, 10, 5, 6}},       // one column grows once, to 5
    };
    for (const auto& c : cases) {
        cv::Rect kept;
        ASSERT_EQ(BasicTargetTracking::edgeRectangle(c.bounding, kept), c.kept) << c.bounding;
        if (c.kept) {
            EXPECT_EQ(kept, c.result) << c.bounding;
        }
    }
}

TEST_F(ClickAndTrack, CandidateBoxSitsOnTheBlob)
{
    const CTgtImg frame = frameWithBlob(100, 60);
    Status detections;
    tracker.detectInImage(frame, detections);
    ASSERT_EQ(detections.targets.size(), 1u);
    const TargetTracking::Target& d = detections.targets[0];
    const tracking::CV3 centre = pointAt(frame, 104, 64);
    EXPECT_NEAR(d.position.x, centre.x, 1.0);
    EXPECT_NEAR(d.position.y, centre.y, 1.0);
    EXPECT_NEAR(d.range, 52.0, 1.5);
    EXPECT_FALSE(d.confirmed);
    // Detection worked on its own copy: the frame is as the sonar sent it.
    EXPECT_EQ(frame.m_pixels[100 * 128 + 60], 250);
    EXPECT_EQ(frame.m_pixels[0], 8);
}

TEST_F(ClickAndTrack, AClickInsideACandidateFollowsItAndOutsideDoesNothing)
{
    const CTgtImg first = frameWithBlob(100, 60);
    tracker.selectTarget(first, pointAt(first, 10, 10));
    EXPECT_EQ(tracker.trackedObjectCount(), 0u);
    tracker.selectTarget(first, pointAt(first, 104, 64));
    ASSERT_EQ(tracker.trackedObjectCount(), 1u);

    // The blob moves two range lines a frame; the status follows it.
    for (int i = 1; i <= 5; ++i)
        tracker.post(frameWithBlob(100 + 2 * i, 60, 1.0e9 + i), static_cast<tracking::FrameId>(i));
    ASSERT_EQ(statuses.size(), 5u);
    const Status& last = statuses.back();
    EXPECT_EQ(last.frameId, 5u);
    ASSERT_EQ(last.targets.size(), 1u);
    EXPECT_TRUE(last.targets[0].confirmed);
    const tracking::CV3 centre = pointAt(first, 114, 64);
    EXPECT_NEAR(last.targets[0].position.y, centre.y, 1.0);
}

// Every mode with an OpenCV tracker follows a 16 x 16 blob that moves two
// range lines and one beam a frame: each frame reports one followed target
// whose box covers the blob's centre. MIL learns nothing from a blob on a
// flat floor, so each mode runs on the floor it can follow. TLD is left
// out: its detector draws from OpenCV's shared random generator and jumps
// between the blob and the floor on these small frames.
TEST_F(ClickAndTrack, EachModeFollowsAMovingBlob)
{
    const struct {
        int mode;
        const char* name;
        bool speckle;
    } modes[] = {{0, "Boosting", true}, {1, "MIL", true},          {2, "KCF", true},
                 {4, "Median Flow", true}, {5, "Boosting (5)", false}, {6, "CSRT", true}};
    const int size = 16;
    BasicTargetTracking::Parameters p;
    p.detectionMethod = 2;
    p.sensitivity = 50;   // candidates above 64: the blob, not the speckle
    tracker.setParameters(p);
    auto frameAt = [&](int i, bool speckled) {
        CTgtImg frame = trackingtest::darkFrame(200, 128, 100.0, 120.0, 1.0e9 + i);
        std::uint32_t speckle = 12345;   // the same faint speckle in every frame
        for (auto& pixel : frame.m_pixels) {
            if (!speckled)
                break;
            speckle = speckle * 1664525u + 1013904223u;
            pixel = static_cast<std::uint8_t>(pixel + (speckle >> 28));
        }
        trackingtest::addBlob(frame, 80 + 2 * i, 50 + i, size, size);
        return frame;
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        statuses.clear();
        tracker.setTrackingMode(m.mode);
        tracker.reset();
        const CTgtImg first = frameAt(0, m.speckle);
        tracker.selectTarget(first, pointAt(first, 80 + size / 2, 50 + size / 2));
        ASSERT_EQ(tracker.trackedObjectCount(), 1u);
        const int frames = 10;
        for (int i = 1; i <= frames; ++i)
            tracker.post(frameAt(i, m.speckle), static_cast<tracking::FrameId>(i));
        ASSERT_EQ(statuses.size(), std::size_t(frames));
        for (int i = 1; i <= frames; ++i) {
            const Status& s = statuses[std::size_t(i - 1)];
            ASSERT_EQ(s.targets.size(), 1u) << "frame " << i;
            const TargetTracking::Target& t = s.targets[0];
            const tracking::CV3 centre = pointAt(first, 80 + 2 * i + size / 2, 50 + i + size / 2);
            EXPECT_TRUE(t.confirmed);
            EXPECT_LT(std::fabs(t.position.x - centre.x), t.width / 2) << "frame " << i;
            EXPECT_LT(std::fabs(t.position.y - centre.y), t.height / 2) << "frame " << i;
        }
    }
}

TEST_F(ClickAndTrack, ShownCandidatesFollowTheFollowedTargetsUnconfirmed)
{
    const CTgtImg frame = frameWithBlob(100, 60);
    tracker.selectTarget(frame, pointAt(frame, 104, 64));
    tracker.setShowDetectedTargets(true);
    tracker.post(frame, 1);
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_EQ(statuses[0].targets.size(), 2u);
    EXPECT_TRUE(statuses[0].targets[0].confirmed);
    EXPECT_FALSE(statuses[0].targets[1].confirmed);
}

TEST_F(ClickAndTrack, ModeChangeDropsObjectsAndTheSameModeKeepsThem)
{
    const CTgtImg frame = frameWithBlob(100, 60);
    tracker.selectTarget(frame, pointAt(frame, 104, 64));
    tracker.setTrackingMode(4);
    EXPECT_EQ(tracker.trackedObjectCount(), 1u);
    tracker.setTrackingMode(1);
    EXPECT_EQ(tracker.trackedObjectCount(), 0u);
}

TEST_F(ClickAndTrack, RepeatedClicksStopAtTheBound)
{
    const CTgtImg frame = frameWithBlob(100, 60);
    for (std::size_t i = 0; i < BasicTargetTracking::kMaxTrackedObjects + 5; ++i)
        tracker.selectTarget(frame, pointAt(frame, 104, 64));
    EXPECT_EQ(tracker.trackedObjectCount(), BasicTargetTracking::kMaxTrackedObjects);
}

TEST_F(ClickAndTrack, GateKeepsOnlyCandidatesInside)
{
    const CTgtImg frame = frameWithBlob(100, 60);
    const tracking::CV3 c = pointAt(frame, 104, 64);
    struct Case {
        tracking::CV3List polygon;
        std::size_t expected;
    } cases[] = {
        {{{c.x - 5, c.y - 5, 0}, {c.x + 5, c.y + 5, 0}}, 0},   // two points: no gate
        {{{c.x - 5, c.y - 5, 0}, {c.x + 5, c.y - 5, 0}, {c.x + 5, c.y + 5, 0}, {c.x - 5, c.y + 5, 0}}, 1},
        {{{c.x + 5, c.y - 5, 0}, {c.x + 15, c.y - 5, 0}, {c.x + 15, c.y + 5, 0}}, 0},
    };
    for (const Case& k : cases) {
        BasicTargetTracking::Parameters p;
        p.detectionMethod = 2;
        p.applyGate = true;
        p.setRegion(k.polygon);
        tracker.setParameters(p);
        Status detections;
        tracker.detectInImage(frame, detections);
        EXPECT_EQ(detections.targets.size(), k.expected);
    }
}

TEST_F(ClickAndTrack, OverlapNeedsPositiveArea)
{
    struct Probe : BasicTargetTracking {
        using BasicTargetTracking::BasicTargetTracking;
        using BasicTargetTracking::overlapsAny;
    };
    TargetTracking::Target t;
    t.height = 2.0;
    t.width = 1.0;
    Status status;
    status.targets.resize(1);
    status.targets[0].width = 1.0;
    status.targets[0].height = 0.5;
    status.targets[0].position.y = -1.0;
    EXPECT_TRUE(Probe::overlapsAny(t, status));
    status.targets[0].position.y = -1.25;
    EXPECT_FALSE(Probe::overlapsAny(t, status));
}

TEST_F(ClickAndTrack, ParametersSurviveSaveAndLoad)
{
    BasicTargetTracking::Parameters p;
    p.sensitivity = 40;
    p.applyGate = true;
    p.detectionMethod = 1;
    boost::property_tree::ptree tree;
    p.save(tree);
    EXPECT_EQ(tree.get<std::string>("basic_target_tracking_parameters.basic_target_tracking_apply_gate"), "true");
    BasicTargetTracking::Parameters q;
    q.load(tree);
    EXPECT_EQ(q.sensitivity, 40u);
    EXPECT_TRUE(q.applyGate);
    EXPECT_EQ(q.detectionMethod, 1);
    BasicTargetTracking::Parameters untouched;
    untouched.load(boost::property_tree::ptree());
    EXPECT_EQ(untouched.sensitivity, 92u);
}

} // namespace
