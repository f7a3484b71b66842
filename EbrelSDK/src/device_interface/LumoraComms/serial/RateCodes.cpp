/*
 * Looks up the code of a baud rate in a fixed table, with the network variant differing at one
 * rate.
 */
#include "serial/RateCodes.h"

#include <utility>

namespace rdx {

namespace {

constexpr uint32_t Code9600 = 0xC3500516;

constexpr std::pair<uint32_t, uint32_t> Codes[] = {
    {300, 0xC350A2C3},   {600, 0xC3505161},   {1200, 0xC35028B1},  {2400, 0xC3501458},  {4800, 0xC3500A2C},
    {9600, 0xC3500516},  {14400, 0xC3500364}, {19200, 0xC350028B}, {28800, 0xC35001B2}, {38400, 0x61A80145},
    {57600, 0x30D400D9}, {115200, 0x186A006C}, {230400, 0x0C350036},
};

} // namespace

uint32_t serialPortRateCode(uint32_t baud)
{
    for (const auto& [rate, code] : Codes)
        if (rate == baud)
            return code;
    return Code9600;
}

// 14400 gives 0xC3500364 for a serial port but 0xC3500516, the 9600 code, here.
uint32_t networkRateCode(uint32_t baud) { return baud == 14400 ? Code9600 : serialPortRateCode(baud); }

} // namespace rdx
