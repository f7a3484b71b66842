#pragma once
// Camera frames on the bus. Both live only inside the process: the image is
// a cv::Mat that shares its pixels by reference count, so a receiver that
// keeps the frame copies the cv::Mat (one more reference), never the bytes
// of the record.

#include "console/CommonInterfaceHeader.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>

namespace console {

// Property 11 of both recorders: a camera's newest frame.
struct VideoFrameRecord {
    CommonInterfaceHeader header;
    uint32_t cameraNode = 0;   // 149 + the camera's device ID
    cv::Mat image;
    uint32_t last = 0;
};

// Message 14 of both recorders: a replayed frame.
struct ReplayedVideoFrameMessage {
    CommonInterfaceHeader header;
    uint32_t deviceId = 0;     // the camera's device ID
    cv::Mat image;
    uint32_t recordIndex = 0;
};

// The first node id of the cameras: camera N is node 149 + N.
constexpr uint32_t kCameraNodeBase = 149;

} // namespace console
