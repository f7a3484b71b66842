#pragma once
// A device's data-output routing: four output entries (the back end's slot
// record) and the slot last edited.

#include "application/records/DeviceRecords.h"

#include <array>
#include <cstdint>

namespace devset {

using OutputSlot = RuzI4Viz::RemV4OutputConfig;

struct OutputRouting {
    static constexpr std::uint8_t kLeadByte = 100;

    std::uint8_t leadByte = kLeadByte;   // not stored
    std::array<OutputSlot, 4> entries;
    std::int32_t activeSlot = -1;
};

} // namespace devset
