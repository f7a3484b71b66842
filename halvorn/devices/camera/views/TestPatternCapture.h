#pragma once
// The program's test pattern as a camera with frame sizes: GStreamer's
// videotestsrc opened through OpenCV at the source's 640 x 480, taking any
// width and height from 16 up to 1280 x 720 as a camera's driver takes the
// nearest size it has (its pipeline reopened at the new size), and reporting
// the size it delivers. OpenCV's own GStreamer capture does neither: a set
// size is applied but reported as refused, and the old size is reported.
// Used on the capture's thread only.

#include <opencv2/videoio.hpp>

#include <string>

namespace gui {

class TestPatternCapture : public cv::VideoCapture {
public:
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 720;
    static constexpr int kMinSide = 16;

    explicit TestPatternCapture(std::string pattern);

    // Opens the pattern at the current size.
    bool openPattern();
    // The frame width and height are taken within the limits above (false
    // while closed or for a size below one pixel); other properties as OpenCV's.
    bool set(int propId, double value) override;
    double get(int propId) const override;

private:
    bool resize(int width, int height);

    std::string m_pattern;
    int m_width;
    int m_height;
};

} // namespace gui
