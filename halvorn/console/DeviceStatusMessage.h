#pragma once
// Message type 2: a device's state, published on every state change.

#include "console/CommonInterfaceHeader.h"

#include <cstddef>
#include <cstdint>

namespace console {

struct DeviceStatusMessage {
    CommonInterfaceHeader header;
    uint8_t padding1[3] = {0, 0, 0};
    uint32_t state = 0;        // 1 alive, 0 not alive
    int32_t deviceType = 0;
    uint8_t availability = 0;
    uint8_t padding2[3] = {0, 0, 0};
};

static_assert(sizeof(DeviceStatusMessage) == 36, "device status layout");
static_assert(offsetof(DeviceStatusMessage, state) == 24, "device status layout");
static_assert(offsetof(DeviceStatusMessage, deviceType) == 28, "device status layout");
static_assert(offsetof(DeviceStatusMessage, availability) == 32, "device status layout");

} // namespace console
