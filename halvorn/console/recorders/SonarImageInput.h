#pragma once
// How the recorders read the sonar's image message (type 32). The message's
// payload type belongs to the sonar's device family; it is plugged in here.

#include <cstdint>

class CTgtImg;
namespace VQF {
class GLogTargetImage;
}

namespace console {

class SonarImageInput {
public:
    virtual ~SonarImageInput() = default;
    // The message (header included, `length` bytes) as a frame; false when it is not one.
    virtual bool toFrame(const uint8_t* message, uint32_t length, CTgtImg& frame) const = 0;
    // The message as a log record, its header a copy of the message's; false when it is not one.
    virtual bool toRecord(const uint8_t* message, uint32_t length, VQF::GLogTargetImage& record) const = 0;
};

} // namespace console
