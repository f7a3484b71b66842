/*
 * Writes the 46 default bytes that both user blocks begin with, and maps a stored baud code to its
 * rate. Constructing a digital block or asking for the default analog one runs the same writer, so
 * the two agree over those bytes.
 */
#include "devices/profiler/records/ProfilerUserBlock.h"

#include <algorithm>

namespace sbp {

void putProfilerUserDefaults(std::uint8_t* block)
{
    std::fill(block, block + 46, std::uint8_t(0));
    block[0] = 0xFF;
    mechsonar::putAt<std::uint32_t>(block, 2, 0x1234);
    mechsonar::putAt<std::uint32_t>(block, 6, 15);
    const std::uint16_t pairs[][2] = {{0, 5}, {4, 2}, {2, 3}, {3, 7}};
    // Pair i goes to 10 + 4i and 12 + 4i: the last pair puts 3 at 22 and 7 at 24.
    for (std::size_t i = 0; i < 4; ++i) {
        mechsonar::putAt<std::uint16_t>(block, 10 + 4 * i, pairs[i][0]);
        mechsonar::putAt<std::uint16_t>(block, 12 + 4 * i, pairs[i][1]);
    }
    mechsonar::putAt<std::uint16_t>(block, 34, 3);
    mechsonar::putAt<std::uint16_t>(block, 36, 3);
}

DigSonPsbpUserCfg::DigSonPsbpUserCfg() { putProfilerUserDefaults(bytes.data()); }

mechsonar::SonUserCfg defaultAnalogUserBlock()
{
    mechsonar::SonUserCfg block;
    // Zeroed in full, because the defaults reach no further than byte 45.
    std::fill(block.bytes.begin(), block.bytes.end(), std::uint8_t(0));
    putProfilerUserDefaults(block.bytes.data());
    return block;
}

std::int32_t auxBaudOfProfilerCode(std::uint16_t code)
{
    switch (code) {
    case 2: return 4800;
    case 3: return 9600;
    case 4: return 19200;
    case 5: return 38400;
    case 6: return 57600;
    case 7: return 115200;
    default: return 9600;
    }
}

} // namespace sbp
