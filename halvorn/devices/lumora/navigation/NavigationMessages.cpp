/*
 * Copies a few fixed-offset fields out of raw messages into small structs. Each reader checks the
 * pointer and size once, and that single check covers all the offsets it then uses.
 */
#include "devices/lumora/navigation/NavigationMessages.h"

#include <cstring>

namespace gui::lumora {

namespace {
template <typename T>
T at(const void* bytes, std::size_t offset)
{
    // The offsets, such as 85 and 167, need not be aligned for T, so the bytes are copied instead
    // of read through a cast pointer. The value keeps the host's byte order.
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(bytes) + offset, sizeof value);
    return value;
}
} // namespace

std::optional<NavUnitFix> readNavDataMsg(const void* bytes, std::size_t size)
{
    if (!bytes || size < NavUnitFix::kMessageBytes)
        return std::nullopt;
    NavUnitFix fix;
    fix.unitId = at<std::uint16_t>(bytes, 85);
    fix.longitude = at<double>(bytes, 167);
    fix.latitude = at<double>(bytes, 175);
    fix.depth = at<double>(bytes, 183);
    return fix;
}

std::optional<VehicleAttitude> readVLBVRecord(const void* bytes, std::size_t size)
{
    if (!bytes || size < VehicleAttitude::kBytesRead)
        return std::nullopt;
    VehicleAttitude v;
    v.heading = at<double>(bytes, 8);
    v.attitude16 = at<double>(bytes, 16);
    v.attitude24 = at<double>(bytes, 24);
    v.flags = at<std::uint8_t>(bytes, 188);
    return v;
}

std::optional<HandController> readRatDataMsg(const void* bytes, std::size_t size)
{
    if (!bytes || size < HandController::kMessageBytes)
        return std::nullopt;
    HandController h;
    h.buttons = at<std::uint8_t>(bytes, 12);
    // The five axes start at bytes 16, 18, 20, 22 and 24, so the last ends at 26, inside the 32
    // required.
    for (std::size_t i = 0; i < h.axes.size(); ++i)
        h.axes[i] = at<std::int16_t>(bytes, 16 + 2 * i);
    return h;
}

} // namespace gui::lumora
