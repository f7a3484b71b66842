#pragma once
// The few fields the sonar model reads from other devices' messages: an
// acoustic navigation unit's fix, a vehicle's attitude and a hand
// controller's buttons and axes. Each is read by byte position from the
// message as it came, and refused when the message is too short.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace gui::lumora {

// ZeRavQXNavDataMsg: 199 bytes.
struct NavUnitFix {
    static constexpr std::size_t kMessageBytes = 199;
    std::uint16_t unitId = 0;
    double longitude = 0.0;
    double latitude = 0.0;
    double depth = 0.0;
};
std::optional<NavUnitFix> readNavDataMsg(const void* bytes, std::size_t size);

// VQF::VLBVControlsRecord: flags at 188.
struct VehicleAttitude {
    static constexpr std::size_t kBytesRead = 189;
    double heading = 0.0;
    double attitude16 = 0.0;
    double attitude24 = 0.0;
    std::uint8_t flags = 0;   // bit 0 heading valid, bit 1 attitude valid
};
std::optional<VehicleAttitude> readVLBVRecord(const void* bytes, std::size_t size);

// RatDataMsg: 32 bytes.
struct HandController {
    static constexpr std::size_t kMessageBytes = 32;
    std::uint8_t buttons = 0;
    std::array<std::int16_t, 5> axes {};
};
std::optional<HandController> readRatDataMsg(const void* bytes, std::size_t size);

} // namespace gui::lumora
