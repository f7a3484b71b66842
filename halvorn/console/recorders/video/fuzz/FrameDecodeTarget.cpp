// Fuzz target: a camera frame's stream as a recording stores it. A stream
// that decodes must name a frame within the limit whose pixels fill it, and
// must survive a second round through the encoder unchanged.

#include "console/recorders/video/VideoFrameCodec.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cv::Mat image;
    if (!console::decompressVideoFrame(data, size, image))
        return 0;
    if (image.empty() || image.total() * image.elemSize() > console::kMaxVideoFrameBytes)
        std::abort();
    const std::vector<uint8_t> again = console::compressVideoFrame(image, 1);
    cv::Mat back;
    if (!console::decompressVideoFrame(again.data(), again.size(), back) || back.type() != image.type() ||
        back.size() != image.size() || std::memcmp(back.data, image.data, image.total() * image.elemSize()) != 0)
        std::abort();
    cv::Mat raw;
    console::readUncompressedVideoFrame(data, size, raw);
    return 0;
}
