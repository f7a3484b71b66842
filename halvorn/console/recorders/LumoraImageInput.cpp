/*
 * Checks an image message and hands on its payload, converted to a frame or copied whole as a log
 * record. Both methods go through imageOf and turn its null into false.
 */
#include "console/recorders/LumoraImageInput.h"

#include "console/recorders/TargetImageRecord.h"
#include "console/devices/lumora/VqfTargetImage.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <limits>

namespace console {

namespace {

const SonarImageMessage* imageOf(const uint8_t* message, uint32_t length)
{
    // The cast below would make a length above 2147483647 negative, so it is refused first.
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    return sonarImageOf(static_cast<int32_t>(length), message);
}

} // namespace

bool LumoraImageInput::toFrame(const uint8_t* message, uint32_t length, CTgtImg& frame) const
{
    const SonarImageMessage* image = imageOf(message, length);
    return image && targetImageFromRecord(*image, frame);
}

bool LumoraImageInput::toRecord(const uint8_t* message, uint32_t length, VQF::GLogTargetImage& record) const
{
    const SonarImageMessage* image = imageOf(message, length);
    if (!image)
        return false;
    record = *image;
    return true;
}

} // namespace console
