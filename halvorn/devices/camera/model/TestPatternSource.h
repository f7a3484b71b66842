#pragma once
// The capture source the program offers of itself where no camera is
// attached (the suite's run on a machine without a V4L2 loopback device):
// GStreamer's videotestsrc, listed among the capture devices as "Test
// Pattern" while the program's environment has HALVORN_CAMERA_TEST_PATTERN.
// The variable's value names one of videotestsrc's patterns ("ball",
// "smpte", "snow", ...); empty, "1" or any other value gives the moving
// ball. The frames are BGR at 25 a second, 640 x 480 unless the capture
// asks for another size (TestPatternCapture).

#include <string>

namespace gui {

struct TestPatternSource {
    static constexpr const char* kName = "Test Pattern";
    static constexpr const char* kEnvironmentSwitch = "HALVORN_CAMERA_TEST_PATTERN";
    static constexpr const char* kDefaultPattern = "ball";
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFramesPerSecond = 25;

    // Whether the program's environment asks for the source.
    static bool requested();
    // The pattern the variable names, or the default.
    static std::string pattern();
    // The pipeline OpenCV's GStreamer back end opens for a pattern, at 640 x 480 or the size given.
    static std::string pipeline(const std::string& pattern);
    static std::string pipeline(const std::string& pattern, int width, int height);
};

} // namespace gui
