#pragma once
// What crosses the boundary of the detector library: one detected object,
// the network's input image, and the detector object that the library's
// entry point `create_detector` makes from a model's network description
// (.cfg) and weights (.weights). The library is built by this project with
// the same compiler and standard library as the program, so lists and
// strings cross as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tracking {

struct DetectionBox {
    std::uint32_t x = 0;   // left edge, pixels
    std::uint32_t y = 0;   // top edge
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    float prob = 0.0f;     // 0..1
    std::uint32_t classId = 0;
    std::uint32_t trackId = 0;
    std::uint32_t framesCounter = 0;   // the tracker's persistence counter
    float x3d = 0.0f;
    float y3d = 0.0f;
    float z3d = 0.0f;
};
static_assert(sizeof(DetectionBox) == 44, "DetectionBox is 44 bytes");
static_assert(offsetof(DetectionBox, prob) == 16 && offsetof(DetectionBox, classId) == 20
                  && offsetof(DetectionBox, trackId) == 24 && offsetof(DetectionBox, framesCounter) == 28
                  && offsetof(DetectionBox, x3d) == 32,
              "DetectionBox fields at their offsets");

// Channel planes one after the other, each row-major; pixel (y, x) of plane
// k at data[k * w * h + y * w + x], the 8-bit sample divided by 255.
struct DetectorImage {
    int h = 0;
    int w = 0;
    int c = 0;
    float* data = nullptr;
};

class ModelDetector {
public:
    // The object destroys itself; nothing of it is used afterwards.
    virtual void release() = 0;
    // The boxes with their track ids: a box that continues an object of the
    // earlier calls (within `historyLength` calls and `maxDistance` pixels)
    // carries that object's id again. Class and persistence counter come back as given.
    virtual std::vector<DetectionBox> trackIds(std::vector<DetectionBox> boxes, bool history, int historyLength,
                                               int maxDistance) = 0;
    // The objects found in the image, in the pixels of a frame of that size.
    virtual std::vector<DetectionBox> detectResized(DetectorImage image, int frameWidth, int frameHeight, float threshold,
                                                    bool mean) = 0;
    virtual int networkWidth() = 0;
    virtual int networkHeight() = 0;

protected:
    virtual ~ModelDetector() = default;
};

// The library's entry point, by name "create_detector"; null on failure.
using CreateDetectorFunction = ModelDetector* (*)(std::string cfg, std::string weights, int device);

} // namespace tracking
