#pragma once
// What the back-end device type of a generic sensor device decides: the
// device ids it accepts, the string kind its chunks are fed with, and the
// class and node of its status header.

#include <cstdint>

namespace console {

struct GenericDeviceTraits {
    uint32_t deviceId;          // the id given, or the type's default when outside its range
    uint32_t stringKind;
    uint8_t statusClass;
    uint16_t statusNode;
};

GenericDeviceTraits genericTraits(int32_t deviceType, uint32_t requestedId);

} // namespace console
