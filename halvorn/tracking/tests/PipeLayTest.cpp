// The pipe-lay tracker: template acquisition of the pipe's cross-section
// and the persistence of its guide size.

#include "SyntheticFrames.h"

#include "tracking/trackers/ObjectTracking.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

namespace {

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

} // namespace
