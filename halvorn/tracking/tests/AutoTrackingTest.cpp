// The automatic tracker: its match threshold, finding a turned template,
// dropping a track that hardly moved, its stored size limits, and a
// threshold of 0 that must still end.

#include "SyntheticFrames.h"

#include "support/ScopedEnv.h"

#include "tracking/trackers/AutoTargetTracking.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

namespace {

using tracking::AutoTargetTracking;
using tracking::TargetTracking;
using Status = TargetTracking::TargetTrackingStatus;

// An L: a bar along the rows and a foot to the right.
cv::Mat letterL()
{
    cv::Mat l(15, 15, CV_8UC1, cv::Scalar(8));
    l(cv::Rect(3, 2, 3, 11)).setTo(250);
    l(cv::Rect(3, 10, 9, 3)).setTo(250);
    return l;
}

class AutoTracking : public ::testing::Test {
protected:
    AutoTracking() : tracker([this](const Status& s) { statuses.push_back(s); }, true)
    {
        templateFile = folder.file("template.png");
        cv::imwrite(templateFile, letterL());
    }
    // The L turned a quarter, pasted at (row, beam) of a dark frame.
    CTgtImg frameWithTurnedL(int row, int beam)
    {
        CTgtImg frame = trackingtest::darkFrame(200, 128, 100.0);
        cv::Mat pixels(200, 128, CV_8UC1, frame.m_pixels.data());
        cv::Mat turned;
        cv::rotate(letterL(), turned, cv::ROTATE_90_COUNTERCLOCKWISE);
        turned.copyTo(pixels(cv::Rect(beam, row, turned.cols, turned.rows)));
        return frame;
    }
    void configure(unsigned sensitivity, bool withFile = true)
    {
        AutoTargetTracking::Parameters p;
        p.sensitivity = sensitivity;
        p.templateFile = withFile ? templateFile : folder.file("missing.png");
        tracker.setParameters(p);
    }

    testsupport::TempDir folder;
    std::string templateFile;
    std::vector<Status> statuses;
    AutoTargetTracking tracker;
};

TEST_F(AutoTracking, ThresholdFollowsSensitivity)
{
    EXPECT_DOUBLE_EQ(AutoTargetTracking::matchThreshold(23), 0.77);
    EXPECT_DOUBLE_EQ(AutoTargetTracking::matchThreshold(0), 1.0);
    EXPECT_DOUBLE_EQ(AutoTargetTracking::matchThreshold(30), 0.7);
    EXPECT_EQ(AutoTargetTracking::Parameters().sensitivity, 23u);
}

TEST_F(AutoTracking, ATurnedTemplateIsFoundWhereItLies)
{
    configure(23);
    const CTgtImg frame = frameWithTurnedL(90, 50);
    Status detections;
    tracker.detectInImage(frame, detections);
    ASSERT_FALSE(detections.targets.empty());
    TargetTracking::Target where;
    ASSERT_TRUE(where.setDimensionsFromBox(frame, cv::Rect2d(50, 90, 15, 15)));
    EXPECT_NEAR(detections.targets[0].position.x, where.position.x, 2.0);
    EXPECT_NEAR(detections.targets[0].position.y, where.position.y, 2.0);

    // A detection starts a track; it is reported once confirmed, after five updates.
    tracker.setTrackingMode(4);
    for (int i = 0; i < 7; ++i)
        tracker.post(frameWithTurnedL(90 + i, 50), 1);
    ASSERT_EQ(statuses.size(), 7u);
    EXPECT_TRUE(statuses[4].targets.empty());
    ASSERT_FALSE(statuses[6].targets.empty()) << (statuses[5].messages.empty() ? std::string() : statuses[5].messages[0]);
    EXPECT_TRUE(statuses[6].targets[0].confirmed);
    EXPECT_TRUE(statuses[6].targets[0].tracked);
}

// A template stored with 16 bits a sample, grey or colour, is found as its 8-bit picture is.
TEST_F(AutoTracking, ASixteenBitTemplateIsFoundLikeItsEightBitPicture)
{
    cv::Mat wide;
    letterL().convertTo(wide, CV_16UC1, 257.0);
    cv::Mat colour;
    cv::cvtColor(wide, colour, cv::COLOR_GRAY2BGR);
    for (const cv::Mat& picture : {wide, colour}) {
        ASSERT_TRUE(cv::imwrite(templateFile, picture));
        ASSERT_EQ(cv::imread(templateFile, cv::IMREAD_UNCHANGED).depth(), CV_16U) << "the file keeps its 16 bits";
        configure(23);
        const CTgtImg frame = frameWithTurnedL(90, 50);
        Status detections;
        tracker.detectInImage(frame, detections);
        ASSERT_FALSE(detections.targets.empty()) << picture.channels();
        TargetTracking::Target where;
        ASSERT_TRUE(where.setDimensionsFromBox(frame, cv::Rect2d(50, 90, 15, 15)));
        EXPECT_NEAR(detections.targets[0].position.x, where.position.x, 2.0);
        EXPECT_NEAR(detections.targets[0].position.y, where.position.y, 2.0);
    }
}

// A template that does not move: its track is dropped on its fifth update,
// before it is confirmed, with the distance it moved written to six decimals.
TEST_F(AutoTracking, ATrackThatHardlyMovedIsDroppedWithItsDistance)
{
    configure(23);
    tracker.setTrackingMode(4);
    for (int i = 0; i < 6; ++i)
        tracker.post(frameWithTurnedL(90, 50), 1);
    ASSERT_EQ(statuses.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(statuses[i].messages.empty()) << i;
    ASSERT_EQ(statuses[5].messages.size(), 1u);
    const std::string& message = statuses[5].messages[0];
    const std::string prefix = "Target lost distance";
    ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
    const std::string number = message.substr(prefix.size());
    const std::size_t point = number.find('.');
    ASSERT_NE(point, std::string::npos) << message;
    EXPECT_EQ(number.size() - point - 1, 6u) << message;
    EXPECT_LT(std::stod(number), AutoTargetTracking::Parameters().minMovement) << message;
    EXPECT_TRUE(statuses[5].targets.empty());
}

// The four size limits come back each into its own field; the fields that
// are not stored keep what the loading record held.
TEST(AutoTrackingParameters, SizeLimitsComeBackIntoTheirOwnFields)
{
    AutoTargetTracking::Parameters saved;
    saved.sensitivity = 61;
    saved.minLength = 0.11;
    saved.minHeight = 0.22;
    saved.maxLength = 0.33;
    saved.maxHeight = 0.44;
    saved.useTemplate = false;
    saved.confirmFrames = 9;
    saved.minMovement = 0.5;
    boost::property_tree::ptree tree;
    saved.save(tree);

    AutoTargetTracking::Parameters loaded;
    loaded.load(tree);
    EXPECT_EQ(loaded.sensitivity, 61u);
    EXPECT_DOUBLE_EQ(loaded.minLength, 0.11);
    EXPECT_DOUBLE_EQ(loaded.minHeight, 0.22);
    EXPECT_DOUBLE_EQ(loaded.maxLength, 0.33);
    EXPECT_DOUBLE_EQ(loaded.maxHeight, 0.44);
    const AutoTargetTracking::Parameters defaults;
    EXPECT_EQ(loaded.useTemplate, defaults.useTemplate);
    EXPECT_EQ(loaded.confirmFrames, defaults.confirmFrames);
    EXPECT_DOUBLE_EQ(loaded.minMovement, defaults.minMovement);
}

TEST_F(AutoTracking, WithoutATemplateFileNothingIsDetected)
{
    configure(23, false);
    Status detections;
    tracker.detectInImage(frameWithTurnedL(90, 50), detections);
    EXPECT_TRUE(detections.targets.empty());
}

TEST_F(AutoTracking, SensitivityHundredEndsWithABoundedResult)
{
    configure(100);
    Status detections;
    tracker.detectInImage(frameWithTurnedL(90, 50), detections);
    EXPECT_LE(detections.targets.size(), std::size_t(3 * 12 * AutoTargetTracking::kMaxPeaksPerMatch));
    EXPECT_FALSE(detections.targets.empty());
}

} // namespace
