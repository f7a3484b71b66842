// The pipe-lay tracker: template acquisition of the pipe's cross-section
// and the persistence of its guide size.

#include "SyntheticFrames.h"

#include "tracking/trackers/ObjectTracking.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <opencv2/tracking/tracking_legacy.hpp>

namespace {

using tracking::BasicTargetTracking;
using tracking::ObjectTracking;
using tracking::TargetTracking;
using Status = TargetTracking::TargetTrackingStatus;

TEST(PipeLay, TemplateOfTheRightWidthIsAcquiredAndFollowedWithoutAClick)
{
    std::vector<Status> statuses;
    ObjectTracking tracker([&](const Status& s) { statuses.push_back(s); }, true);
    CTgtImg frame = trackingtest::darkFrame(200, 128, 100.0);
    trackingtest::addBlob(frame, 100, 60, 8, 8);
    cv::Mat templ(12, 12, CV_8UC1, cv::Scalar(8));
    templ(cv::Rect(2, 2, 8, 8)).setTo(250);

    // The guide width is that of the template's box at scale 1.0 (12 beams at 50 m).
    TargetTracking::Target atScaleOne;
    ASSERT_TRUE(atScaleOne.setDimensionsFromBox(frame, cv::Rect2d(58, 98, 12, 12)));
    ObjectTracking::Parameters p;
    p.detectionMethod = 1;
    p.guideSize = {atScaleOne.width, atScaleOne.height, 0.0};
    tracker.setParameters(p);
    tracker.setTemplateImage(templ);
    tracker.setTrackingMode(4);

    Status detections;
    tracker.detectInImage(frame, detections);
    ASSERT_EQ(detections.targets.size(), 1u);
    EXPECT_NEAR(detections.targets[0].width, atScaleOne.width, 0.15 * atScaleOne.width);
    EXPECT_NEAR(detections.targets[0].range, atScaleOne.range, 1.0);

    tracker.selectTarget(frame, atScaleOne.position);   // takes no clicks
    EXPECT_EQ(tracker.trackedObjectCount(), 0u);
    tracker.post(frame, 1);
    EXPECT_EQ(tracker.trackedObjectCount(), 1u);
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_EQ(statuses[0].targets.size(), 1u);
    EXPECT_TRUE(statuses[0].targets[0].confirmed);
}

TEST(PipeLay, TooWideAMatchIsNoCandidate)
{
    ObjectTracking tracker([](const Status&) {}, true);
    CTgtImg frame = trackingtest::darkFrame(200, 128, 100.0);
    trackingtest::addBlob(frame, 100, 60, 8, 8);
    cv::Mat templ(12, 12, CV_8UC1, cv::Scalar(8));
    templ(cv::Rect(2, 2, 8, 8)).setTo(250);
    ObjectTracking::Parameters p;
    p.detectionMethod = 1;
    p.guideSize = {0.1, 0.1, 0.0};   // far narrower than any scale's box
    tracker.setParameters(p);
    tracker.setTemplateImage(templ);
    Status detections;
    tracker.detectInImage(frame, detections);
    EXPECT_TRUE(detections.targets.empty());
}

TEST(PipeLay, GuideSizeSurvivesSaveAndLoadAndBadTextKeepsIt)
{
    ObjectTracking::Parameters p;
    p.guideSize = {0.5, 0.25, 0.0};
    boost::property_tree::ptree tree;
    p.save(tree);
    EXPECT_EQ(tree.get<std::string>("object_tracking_parameters.object_tracking_guide_size"), "0.5 0.25 0");
    EXPECT_TRUE(tree.get_child_optional("object_tracking_parameters.basic_target_tracking_parameters"));
    ObjectTracking::Parameters q;
    q.load(tree);
    EXPECT_EQ(q.guideSize.x, 0.5);
    EXPECT_EQ(q.guideSize.y, 0.25);
    for (const char* bad : {"0.7 0.8", "0.7 0.8 0 extra", "wide"}) {
        tree.put("object_tracking_parameters.object_tracking_guide_size", bad);
        ObjectTracking::Parameters r;
        r.load(tree);
        EXPECT_EQ(r.guideSize.x, 0.36) << bad;
        EXPECT_EQ(r.guideSize.y, 0.36) << bad;
    }
}

// A tracker whose box is set by the test: it grows or shrinks the followed
// object on the next update.
class ScriptedTracker : public cv::legacy::Tracker {
public:
    cv::Rect2d next;
    void read(const cv::FileNode&) override {}
    void write(cv::FileStorage&) const override {}

protected:
    bool initImpl(const cv::Mat&, const cv::Rect2d& box) override
    {
        next = box;
        return true;
    }
    bool updateImpl(const cv::Mat&, cv::Rect2d& box) override
    {
        box = next;
        return true;
    }
};

struct PipeLayProbe : ObjectTracking {
    using ObjectTracking::ObjectTracking;
    using BasicTargetTracking::trackedObjects;
};

// The followed box starts 100 beams wide on range line 100; on the next
// frame its tracker reports it wider or narrower about the same centre,
// where a blob lies (or none). Beyond 1.3 or below 0.7 times the first
// width the object restarts on the candidate holding its centre.
TEST(PipeLay, AWidthBeyondItsLimitsRestartsOnTheCandidateAtItsCentre)
{
    const struct {
        double x;
        double width;
        bool blob;
        bool restarts;
    } cases[] = {
        {35, 131, true, true},    // 1.31 times
        {35, 130, true, false},   // 1.3 times
        {35, 131, false, false},  // 1.31 times, no candidate: the object stays
        {66, 69, true, true},     // 0.69 times
        {65, 70, true, false},    // 0.7 times
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " beams, blob " << c.blob);
        CTgtImg frame = trackingtest::darkFrame(200, 256, 100.0);
        for (int i = 0; i < 256; ++i)   // bearings whose differences are exact
            frame.m_header.m_bearings[std::size_t(i)] = (128 - i) / 256.0;
        if (c.blob)
            trackingtest::addBlob(frame, 96, 96, 8, 8);
        PipeLayProbe tracker([](const Status&) {}, true);
        ObjectTracking::Parameters p;
        p.detectionMethod = 2;
        tracker.setParameters(p);
        tracker.setTrackingMode(4);

        const cv::Rect2d first(50, 95, 100, 10);
        auto scripted = cv::makePtr<ScriptedTracker>();
        ASSERT_TRUE(scripted->init(cv::Mat(200, 256, CV_8UC1, frame.m_pixels.data()), first));
        scripted->next = cv::Rect2d(c.x, 95, c.width, 10);
        BasicTargetTracking::TrackedObject object;
        object.tracker = scripted;
        object.box = first;
        object.initialBox = first;
        tracker.trackedObjects.push_back(object);

        tracker.post(frame, 1);
        ASSERT_EQ(tracker.trackedObjectCount(), 1u);
        const BasicTargetTracking::TrackedObject& now = tracker.trackedObjects[0];
        if (c.restarts) {
            EXPECT_NE(now.tracker.get(), scripted.get());
            // Started on the blob's own box, about its centre.
            EXPECT_LT(now.initialBox.width, 20.0);
            EXPECT_NEAR(now.initialBox.x + now.initialBox.width / 2, 100.0, 2.0);
            EXPECT_NEAR(now.initialBox.y + now.initialBox.height / 2, 100.0, 2.0);
        } else {
            EXPECT_EQ(now.tracker.get(), scripted.get());
            EXPECT_EQ(now.initialBox, first);
        }
    }
}

} // namespace
