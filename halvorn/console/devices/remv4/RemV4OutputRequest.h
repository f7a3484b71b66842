#pragma once
// Property 40 of the RemV4 imaging-sonar device: the four data outputs as
// the GUI keeps them, and which one of them to (re)configure now.

#include "console/devices/remote/RemV4SlotConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

struct RemV4OutputRequest {
    uint16_t size = 296;
    uint16_t spare = 0;
    std::array<RemV4SlotConfig, 4> slots {};
    uint32_t slotIndex = 0;   // 0-3; any other value configures nothing

    // The image mode travels in the last word of the first output's record.
    uint32_t imageMode() const { return slots[0].imageCompression; }
};

static_assert(sizeof(RemV4OutputRequest) == 296, "data output request layout");
static_assert(offsetof(RemV4OutputRequest, slots) == 4 && offsetof(RemV4OutputRequest, slotIndex) == 292,
              "data output request layout");

} // namespace console
