/*
 * Copies the packed record to and from raw bytes in the machine's own byte order; a refused block
 * leaves pos untouched.
 */
#include "devices/lumora/diver/LumoraMeasurementPos.h"

#include <cstring>

namespace lumora {

std::array<std::uint8_t, sizeof(LumoraMeasurementPos)> encodeMeasurementPos(const LumoraMeasurementPos& pos)
{
    std::array<std::uint8_t, sizeof(LumoraMeasurementPos)> bytes{};
    std::memcpy(bytes.data(), &pos, sizeof pos);
    return bytes;
}

bool decodeMeasurementPos(const std::uint8_t* data, std::size_t size, LumoraMeasurementPos& pos)
{
    // The null and size tests come first, so the header bytes are read only from a complete block.
    if (!data || size != sizeof(LumoraMeasurementPos) || data[0] != kMeasurementPosMagic
        || data[1] != kMeasurementPosVersion)
        return false;
    std::memcpy(&pos, data, sizeof pos);
    return true;
}

} // namespace lumora
