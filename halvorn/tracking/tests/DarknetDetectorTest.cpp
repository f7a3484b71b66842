// The detector library itself, loaded through the binding: a Darknet
// network written here (a max-pool to a 4 x 4 grid and one 1 x 1
// convolution into a YOLO layer whose objectness follows the brightness of
// its cell) finds a bright square where it lies, in the frame's pixels, and
// keeps its track id while it moves a little.

#include "support/ScopedEnv.h"

#include "tracking/model/DetectorInput.h"
#include "tracking/model/DetectorLibrary.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <fstream>

#include <sys/stat.h>

namespace {

using namespace tracking;

void writeModel(const std::string& cfg, const std::string& weights)
{
    std::ofstream(cfg) << "[net]\nwidth=32\nheight=32\nchannels=3\n\n"
                          "[maxpool]\nsize=8\nstride=8\npadding=0\n\n"
                          "[convolutional]\nfilters=6\nsize=1\nstride=1\npad=0\nactivation=linear\n\n"
                          "[yolo]\nmask=0\nanchors=8,8\nclasses=1\nnum=1\n";
    std::ofstream out(weights, std::ios::binary);
    const std::int32_t version[3] = {0, 2, 0};
    const std::uint64_t seen = 0;
    out.write(reinterpret_cast<const char*>(version), sizeof version);
    out.write(reinterpret_cast<const char*>(&seen), sizeof seen);
    // x, y, w, h at 0 (the cell's centre, the anchor's size); objectness
    // 20 x the cell's mean brightness - 10; the one class certain.
    const float biases[6] = {0, 0, 0, 0, -10, 10};
    float kernel[6][3] = {};
    for (float& w : kernel[4])
        w = 20.0f / 3.0f;
    out.write(reinterpret_cast<const char*>(biases), sizeof biases);
    out.write(reinterpret_cast<const char*>(kernel), sizeof kernel);
}

// 128 x 128 pixels: four frame pixels to a network pixel.
cv::Mat frameWithSquare(int x, int y)
{
    cv::Mat frame(128, 128, CV_8UC1, cv::Scalar(0));
    frame(cv::Rect(x, y, 32, 32)).setTo(255);
    return frame;
}

TEST(DarknetDetector, FindsTheBrightSquareInTheFramesPixelsAndKeepsItsTrack)
{
    testsupport::TempDir dir;
    writeModel(dir.file("square.cfg"), dir.file("square.weights"));
    std::string failure;
    DetectorPtr detector = libraryDetectorFactory(DARK_CPU_PATH)(dir.file("square.cfg"), dir.file("square.weights"),
                                                                 true, failure);
    ASSERT_TRUE(detector) << failure;
    EXPECT_EQ(detector->networkWidth(), 32);
    EXPECT_EQ(detector->networkHeight(), 32);

    // Cell (1, 2) of the 4 x 4 grid: the anchor's 8 x 8 network pixels around its centre, 32 x 32 in the frame.
    auto image = toDetectorImage(frameWithSquare(32, 64), 32, 32);
    auto found = detector->detectResized(*image, 128, 128, 0.6f, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].x, 32u);
    EXPECT_EQ(found[0].y, 64u);
    EXPECT_EQ(found[0].w, 32u);
    EXPECT_EQ(found[0].h, 32u);
    EXPECT_EQ(found[0].classId, 0u);
    EXPECT_GT(found[0].prob, 0.99f);
    EXPECT_EQ(found[0].framesCounter, 0u);
    const auto first = detector->trackIds(found, true, 5, 40);

    // The next cell to the right: 32 frame pixels on, within 40 of the last box, so the same track.
    image = toDetectorImage(frameWithSquare(64, 64), 32, 32);
    auto next = detector->trackIds(detector->detectResized(*image, 128, 128, 0.6f, false), true, 5, 40);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].x, 64u);
    EXPECT_EQ(next[0].trackId, first[0].trackId);
    // The far corner, 72 pixels away: a new track.
    image = toDetectorImage(frameWithSquare(96, 0), 32, 32);
    auto far = detector->trackIds(detector->detectResized(*image, 128, 128, 0.6f, false), true, 5, 40);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_NE(far[0].trackId, first[0].trackId);

    // A dark frame: nothing above the threshold.
    image = toDetectorImage(cv::Mat(128, 128, CV_8UC1, cv::Scalar(0)), 32, 32);
    EXPECT_TRUE(detector->detectResized(*image, 128, 128, 0.6f, false).empty());
}

TEST(DarknetDetector, FilesThatMakeNoNetworkGiveNoDetector)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("broken.cfg")) << "[net]\nwidth=32\n[nonsense]\n";
    std::ofstream(dir.file("broken.weights")) << "x";
    std::string failure;
    EXPECT_FALSE(libraryDetectorFactory(DARK_CPU_PATH)(dir.file("broken.cfg"), dir.file("broken.weights"), false,
                                                       failure));
    EXPECT_FALSE(failure.empty());
    failure.clear();
    EXPECT_FALSE(libraryDetectorFactory(dir.file("missing.so"))(dir.file("broken.cfg"), dir.file("broken.weights"),
                                                                false, failure));
    EXPECT_NE(failure.find("no detector library"), std::string::npos) << failure;
}

TEST(DetectorInput, AGreyFrameBecomesThreeEqualPlanesOfSamplesOver255)
{
    cv::Mat frame(2, 3, CV_8UC1);
    for (int i = 0; i < 6; ++i)
        frame.data[i] = std::uint8_t(i * 51);
    const auto image = toDetectorImage(frame, 3, 2);
    ASSERT_EQ(image->c, 3);
    ASSERT_EQ(image->w, 3);
    ASSERT_EQ(image->h, 2);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(image->data[k * 6 + i], float(i * 51) / 255.0f);
    // Four channels lose the fourth; two are refused.
    EXPECT_EQ(toDetectorImage(cv::Mat(2, 3, CV_8UC4, cv::Scalar(1, 2, 3, 4)), 3, 2)->c, 3);
    EXPECT_EQ(toDetectorImage(cv::Mat(2, 3, CV_8UC2, cv::Scalar(1, 2)), 3, 2)->data, nullptr);
}

TEST(DetectorLibrary, ALibraryOthersMayWriteIsNotLoaded)
{
    testsupport::TempDir dir;
    const std::string copy = dir.file("libdark_cpu.so");
    std::ifstream in(DARK_CPU_PATH, std::ios::binary);
    std::ofstream(copy, std::ios::binary) << in.rdbuf();
    ASSERT_EQ(::chmod(copy.c_str(), 0777), 0);
    std::string failure;
    EXPECT_FALSE(libraryDetectorFactory(copy)("a.cfg", "a.weights", false, failure));
    EXPECT_NE(failure.find("may be written by others"), std::string::npos) << failure;
}

} // namespace
