// The program's own test pattern: named by the system's list of capture
// devices, last and without a node, only while the environment asks for it
// (a list over a table never names it), and opened by the program's opener
// with the pattern the variable's value chooses.
#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/views/CameraCapture.h"
#include "devices/camera/views/TestPatternCapture.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

using gui::CameraCapture;
using gui::CaptureDeviceList;
using gui::TestPatternCapture;
using gui::TestPatternSource;

namespace {

// No node at all: what a table's list names is its own business.
class NoNodes : public gui::V4l2Io {
public:
    std::vector<int> nodeNumbers() const override { return {}; }
    int open(int) override { return -1; }
    int ioctl(int, unsigned long, void*) override { return -1; }
    void close(int) override {}
};

long namedTimes(const std::vector<std::string>& names)
{
    return std::count(names.begin(), names.end(), std::string(TestPatternSource::kName));
}

} // namespace

TEST(TestPatternSource, TheSystemsListNamesItOnlyWhileTheVariableIsSet)
{
    struct Case {
        std::optional<std::string> value;
        bool listed;
        std::string pattern;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, "ball"},
        {"", true, "ball"},
        {"1", true, "ball"},
        {"smpte", true, "smpte"},
        {"checkers-8", true, "checkers-8"},
        {"18", true, "ball"},
        {"no-such-pattern", true, "ball"},
        {"Snow", true, "ball"},
        {"ball ! filesink location=/tmp/x", true, "ball"},
    };
    ::unsetenv(TestPatternSource::kEnvironmentSwitch);
    const CaptureDeviceList table(std::make_shared<NoNodes>());
    for (const Case& c : cases) {
        const std::string what = c.value ? "\"" + *c.value + "\"" : std::string("unset");
        std::optional<testsupport::ScopedEnv> set;
        if (c.value)
            set.emplace(TestPatternSource::kEnvironmentSwitch, *c.value);
        EXPECT_EQ(TestPatternSource::requested(), c.listed) << what;
        EXPECT_EQ(TestPatternSource::pattern(), c.pattern) << what;
        std::vector<std::string> names;
        CaptureDeviceList::system().listVideoInputDevices(names);
        ASSERT_EQ(namedTimes(names), c.listed ? 1 : 0) << what;
        if (c.listed)
            EXPECT_EQ(names.back(), TestPatternSource::kName) << what;
        EXPECT_EQ(CaptureDeviceList::system().findVideoInputDevice(TestPatternSource::kName), -1) << what;
        names.clear();
        EXPECT_TRUE(table.listVideoInputDevices(names));
        EXPECT_TRUE(names.empty()) << what;
    }
}

TEST(TestPatternSource, TheProgramsOpenerCapturesThePatternTheVariableNames)
{
    struct Case {
        std::optional<std::string> value;
        bool opens;
        bool brightCorner;   // smpte starts with a grey bar; the ball moves over black
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, false},
        {"1", true, false},
        {"smpte", true, true},
        {"no-such-pattern", true, false},   // the default: an unknown pattern would never open
    };
    ::unsetenv(TestPatternSource::kEnvironmentSwitch);
    const CameraCapture::Opener opener = CameraCapture::programOpener();
    for (const Case& c : cases) {
        const std::string what = c.value ? "\"" + *c.value + "\"" : std::string("unset");
        std::optional<testsupport::ScopedEnv> set;
        if (c.value)
            set.emplace(TestPatternSource::kEnvironmentSwitch, *c.value);
        auto capture = std::make_unique<cv::VideoCapture>();
        ASSERT_EQ(opener(capture, TestPatternSource::kName, cv::CAP_ANY), c.opens) << what;
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->isOpened(), c.opens) << what;
        if (!c.opens)
            continue;
        cv::Mat frame;
        ASSERT_TRUE(capture->read(frame)) << what;
        EXPECT_EQ(frame.cols, TestPatternSource::kWidth) << what;
        EXPECT_EQ(frame.rows, TestPatternSource::kHeight) << what;
        ASSERT_EQ(frame.type(), CV_8UC3) << what;
        const cv::Vec3b corner = frame.at<cv::Vec3b>(0, 0);
        EXPECT_EQ(corner[0] > 150 && corner[1] > 150 && corner[2] > 150, c.brightCorner) << what;
        EXPECT_EQ(corner[0] < 30 && corner[1] < 30 && corner[2] < 30, !c.brightCorner) << what;
        // Another name is no test pattern, whatever the variable says.
        auto other = std::make_unique<cv::VideoCapture>();
        EXPECT_FALSE(opener(other, "Deck Camera", cv::CAP_ANY)) << what;
    }
}

// The test pattern as a camera with frame sizes: it opens at 640 x 480, takes
// sizes up to 1280 x 720 as a driver takes its nearest, reports what it
// delivers, and refuses what no camera could be set to.
TEST(TestPatternCapture, TakesFrameSizesUpToItsLargestAndReportsThem)
{
    TestPatternCapture closed("smpte");
    EXPECT_FALSE(closed.set(cv::CAP_PROP_FRAME_WIDTH, 320)) << "closed";
    EXPECT_EQ(closed.get(cv::CAP_PROP_FRAME_WIDTH), 0.0);

    TestPatternCapture capture("smpte");
    ASSERT_TRUE(capture.openPattern());
    const auto frameSize = [&capture] {
        cv::Mat frame;
        return capture.read(frame) ? cv::Size(frame.cols, frame.rows) : cv::Size();
    };
    EXPECT_EQ(frameSize(), cv::Size(TestPatternSource::kWidth, TestPatternSource::kHeight));
    const struct {
        int property;
        double value;
        bool taken;
        cv::Size size;
    } cases[] = {
        {cv::CAP_PROP_FRAME_WIDTH, 3840, true, {1280, 480}},
        {cv::CAP_PROP_FRAME_HEIGHT, 2160, true, {1280, 720}},
        {cv::CAP_PROP_FRAME_WIDTH, 320, true, {320, 720}},
        {cv::CAP_PROP_FRAME_HEIGHT, 240, true, {320, 240}},
        {cv::CAP_PROP_FRAME_WIDTH, 0, false, {320, 240}},
        {cv::CAP_PROP_FRAME_HEIGHT, -5, false, {320, 240}},
        {cv::CAP_PROP_FRAME_WIDTH, std::nan(""), false, {320, 240}},
        {cv::CAP_PROP_FRAME_WIDTH, 4, true, {TestPatternCapture::kMinSide, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.property << " " << c.value);
        EXPECT_EQ(capture.set(c.property, c.value), c.taken);
        EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), c.size.width);
        EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_HEIGHT), c.size.height);
        EXPECT_EQ(frameSize(), c.size);
    }
}
