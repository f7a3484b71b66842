#pragma once
// A sonar frame's pixel block seen as an 8-bit OpenCV matrix (one row per
// range line, one column per beam), and a matrix copied back into a frame.

#include "ECDLogDataTypes/TgtImg.h"

#include <opencv2/core.hpp>

namespace tracking {

// A header over the frame's own pixels, never a copy; empty unless the
// frame has one byte a pixel and all the pixels its geometry names.
cv::Mat framePixels(const CTgtImg& frame);

// Copies `image` into the frame's pixel block, clipped to both sizes:
// pixels outside the image keep their values. False when the frame has no
// pixel block of its geometry or the image is not 8-bit single-channel.
bool copyIntoFrame(const cv::Mat& image, CTgtImg& frame);

} // namespace tracking
