#pragma once
// A captured BGR frame as the image the camera's view shows: converted once,
// on the thread that calls it, into the form the display draws (32-bit
// 0xffRRGGBB, as QImage::Format_RGB32), so that the GUI thread makes its
// pixmap from the pixels as they are and converts nothing itself.

#include <opencv2/core/mat.hpp>

#include <QImage>

namespace gui {

// The frame's pixels in an image that owns them; a null image unless the
// frame is 8-bit, three-channel and not empty.
QImage displayImageOf(const cv::Mat& bgr);

} // namespace gui
