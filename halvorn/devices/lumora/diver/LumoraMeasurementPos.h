#pragma once
// A measurement made in one side's sonar view, sent to the other side
// (diver display and surface computer) so both show it: 72 bytes, the
// common interface header, the tool type and mode and two points in the
// sonar plane.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumora {

constexpr std::uint8_t kMeasurementPosMagic = 0x2A;
constexpr std::uint8_t kMeasurementPosVersion = 2;

#pragma pack(push, 1)
struct LumoraMeasurementPos {
    std::uint8_t header[21] = {kMeasurementPosMagic, kMeasurementPosVersion};
    std::uint8_t toolType = 0;
    std::uint8_t toolMode = 0;
    std::uint8_t padding = 0;
    double first[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
};
#pragma pack(pop)
static_assert(sizeof(LumoraMeasurementPos) == 72, "the measurement record is 72 bytes");
static_assert(offsetof(LumoraMeasurementPos, toolType) == 21 && offsetof(LumoraMeasurementPos, first) == 24
                  && offsetof(LumoraMeasurementPos, second) == 48,
              "measurement record layout");

std::array<std::uint8_t, sizeof(LumoraMeasurementPos)> encodeMeasurementPos(const LumoraMeasurementPos& pos);
// False for a block of another size or without the header's magic and version.
bool decodeMeasurementPos(const std::uint8_t* data, std::size_t size, LumoraMeasurementPos& pos);

} // namespace lumora
