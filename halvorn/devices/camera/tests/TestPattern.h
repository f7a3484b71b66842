#pragma once
// GStreamer's test source as the capture device named "Test Pattern": 640 x
// 480 BGR frames at 25 a second, opened through OpenCV as the view opens a camera.
#include "devices/camera/views/CameraCapture.h"

#include <opencv2/videoio.hpp>

#include <string>

namespace cameratest {

// `pattern` is one of videotestsrc's patterns ("ball", "smpte", ...).
inline gui::CameraCapture::Opener testPatternOpener(std::string pattern)
{
    return [pattern](cv::VideoCapture& capture, const std::string& name, int) {
        return name == "Test Pattern" &&
               capture.open("videotestsrc pattern=" + pattern +
                                " ! video/x-raw,width=640,height=480,framerate=25/1 ! videoconvert ! "
                                "video/x-raw,format=BGR ! appsink",
                            cv::CAP_GSTREAMER) &&
               capture.isOpened();
    };
}

} // namespace cameratest
