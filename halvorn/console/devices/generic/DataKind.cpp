/*
 * Translates a decoded item type into the one-byte kind carried by V4 blocks through a fixed table
 * without shared state; a type that has no row yields kUnknownDataKind.
 */
#include "console/devices/generic/DataKind.h"

namespace console {

uint8_t dataKindOf(uint32_t decodedType)
{
    switch (decodedType) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 7: return 0x64;
    case 8: return 0x65;
    case 9: return 9;
    case 10: return 0x66;
    case 12: return 0x67;
    case 13: return 0x0D;
    case 14: return 0x68;
    case 16: return 0x10;
    case 18: return 0x69;
    case 22: return 5;
    case 23: return 7;
    case 24: return 6;
    case 26: return 8;
    case 27: return 0x0A;
    case 28: return 0x11;
    case 30: return 0x12;
    case 31: return 0x13;
    // Same kind as type 12, so the kind alone does not tell the two apart.
    case 33: return 0x67;
    case 501: return 0x6A;
    case 502: return 0x6B;
    case 503: return 0x6C;
    case 504: return 0x6D;
    case 505: return 0x6E;
    default: return kUnknownDataKind;
    }
}

} // namespace console
