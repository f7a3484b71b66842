#include "console/devices/generic/GenericDeviceTraits.h"

namespace console {

namespace {

GenericDeviceTraits ranged(uint32_t id, uint32_t first, uint32_t last)
{
    const uint32_t accepted = id >= first && id <= last ? id : first;
    return {accepted, 1, 1, static_cast<uint16_t>(accepted)};
}

} // namespace

GenericDeviceTraits genericTraits(int32_t deviceType, uint32_t id)
{
    switch (deviceType) {
    case 3: return ranged(id, 2, 9);
    case 5: return ranged(id, 15, 19);
    case 7: return ranged(id, 40, 44);
    case 10: return ranged(id, 85, 89);
    case 35: return {45, 6, 1, 45};
    case 11:
    case 29: return {id, 1, 99, 0};
    case 17:
    case 25: return {id, 0, 99, 0};
    case 19: return {id, 0, 99, 230};
    case 33:
    case 34: return {id, 8, 99, 0};
    default: return {id, 0, 99, 0};
    }
}

} // namespace console
