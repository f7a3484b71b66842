/*
 * Lends a frame's pixel block to OpenCV without copying, and writes a result back through the same
 * view.
 */
#include "tracking/framework/FramePixels.h"

#include <algorithm>

namespace tracking {

namespace {
// Both sides fit an int, and with a 64-bit size_t their product stays at or below 2^40.
constexpr std::size_t kMaxSide = 1u << 20;
} // namespace

cv::Mat framePixels(const CTgtImg& frame)
{
    const std::size_t rows = frame.m_rangeCount;
    const std::size_t columns = frame.m_beamCount;
    if (frame.m_bytesPerPixel != 1 || rows == 0 || columns == 0 || rows > kMaxSide || columns > kMaxSide
        || frame.m_pixels.size() < rows * columns)
        return cv::Mat();
    return cv::Mat(static_cast<int>(rows), static_cast<int>(columns), CV_8UC1,
                   const_cast<std::uint8_t*>(frame.m_pixels.data()));
}

bool copyIntoFrame(const cv::Mat& image, CTgtImg& frame)
{
    cv::Mat target = framePixels(frame);
    if (target.empty() || image.empty() || image.type() != CV_8UC1)
        return false;
    const cv::Rect common(0, 0, std::min(image.cols, target.cols), std::min(image.rows, target.rows));
    // Both regions have the same size and type, so copyTo() writes into the frame's own memory and
    // allocates nothing.
    image(common).copyTo(target(common));
    return true;
}

} // namespace tracking
