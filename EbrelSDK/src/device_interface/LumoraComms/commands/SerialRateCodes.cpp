/*
 * Finds the code of a baud rate in a fixed table.
 */
#include "commands/SerialRateCodes.h"

namespace lmr::commands {

namespace {

struct RateCode {
    uint32_t baud;
    uint32_t code;
};

// For 9600, 50 MHz / 38400 is about 1302, or 0x0516.
constexpr RateCode RateCodes[] = {
    {300, 0xC350A2C3},    {600, 0xC3505161},    {1200, 0xC35028B1},   {2400, 0xC3501458},   {4800, 0xC3500A2C},
    {9600, 0xC3500516},   {14400, 0xC3500364},  {19200, 0xC350028B},  {28800, 0xC35001B2},  {38400, 0x61A80145},
    {57600, 0x30D400D9},  {115200, 0x186A006C}, {230400, 0x0C350036},
};

} // namespace

uint32_t serialPortRateCode(uint32_t baud)
{
    for (const RateCode& r : RateCodes)
        if (r.baud == baud)
            return r.code;
    // The recursion ends because FallbackBaud is itself in the table; without that row it would
    // not stop.
    return serialPortRateCode(FallbackBaud);
}

uint32_t networkRateCode(uint32_t baud)
{
    return serialPortRateCode(baud == 14400 ? FallbackBaud : baud);
}

} // namespace lmr::commands
