#pragma once
// A frame as the detector's network takes it: resized to the network's
// size (bilinear) unless it has that size already, turned into three BGR
// planes of floats, each 8-bit sample divided by 255.

#include "tracking/model/ModelDetector.h"

#include <opencv2/core.hpp>

#include <memory>

namespace tracking {

// Owns the image record and its planes. A frame of another channel count
// than 1, 3 or 4 gives an image without pixels.
std::shared_ptr<DetectorImage> toDetectorImage(const cv::Mat& frame, int networkWidth, int networkHeight);

} // namespace tracking
