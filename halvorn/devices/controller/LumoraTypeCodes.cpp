/*
 * Maps a sonar's reported type code to a device type id, with 0 for codes it does not list.
 */
#include "devices/controller/LumoraTypeCodes.h"

namespace gui {

int lumoraDeviceTypeFromSonarType(std::int16_t typeCode, std::uint16_t flagWord)
{
    switch (typeCode) {
    case 0:
        return 11;
    case 1:
        return 13;
    case 2:
        return 17;
    case 28:
        // Either bit is enough: 0x4 gives 50, while 0x1 gives 0.
        return (flagWord & 0x6) ? 50 : 0;
    case 29:
        return 41;
    case 30:
        return 14;
    case 31:
        return 15;
    case 33:
        return 16;
    case 39:
        return 56;
    case 40:
        return 60;
    case 41:
        return 64;
    case 49:
        return 65;
    default:
        return 0;
    }
}

} // namespace gui
