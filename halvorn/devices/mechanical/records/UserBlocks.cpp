/*
 * Supplies the starting bytes shared by both user blocks and translates aux-port baud codes into
 * rates.
 */
#include "devices/mechanical/records/UserBlocks.h"

namespace mechsonar {

// Writes bytes 0 to 45, so the block must hold at least 46. Both constructors call it on zeroed
// storage.
void putCommonUserDefaults(std::uint8_t* b)
{
    b[0] = 0xFF;
    b[1] = 0;
    putAt<std::uint16_t>(b, 2, 0x1234);
    putAt<std::uint16_t>(b, 4, 0);
    putAt<std::uint32_t>(b, 6, 15);
    putAt<std::uint32_t>(b, 10, 0x00050000);
    putAt<std::uint32_t>(b, 14, 0x00020004);
    putAt<std::uint32_t>(b, 18, 0x00030002);
    putAt<std::uint32_t>(b, 22, 0x00070003);
    putAt<std::uint32_t>(b, 26, 0);
    putAt<std::uint32_t>(b, 30, 0);
    // The upper half lands at byte 36, where auxBaud() reads code 3, which is 9600.
    putAt<std::uint32_t>(b, 34, 0x00030003);
    putAt<std::uint32_t>(b, 38, 0);
    putAt<std::uint32_t>(b, 42, 0);
}

// Code 3 has no case of its own and shares the 9600 default with unknown codes.
std::int32_t auxBaudOfCode(std::uint16_t code)
{
    switch (code) {
    case 2: return 4800;
    case 4: return 19200;
    case 5: return 38400;
    case 6:
    case 7: return 115200;
    default: return 9600;
    }
}

} // namespace mechsonar
