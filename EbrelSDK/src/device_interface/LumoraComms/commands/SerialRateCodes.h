#pragma once
// Rate codes of the sonar's serial ports: the low 16 bits are the divisor
// round(50 MHz / (4 x baud)), the high 16 bits a per-rate value.

#include <cstdint>

namespace lmr::commands {

constexpr uint32_t FallbackBaud = 9600;

// The code for a serial configuration message; rates not listed give 9600's.
uint32_t serialPortRateCode(uint32_t baud);
// The code for the network configuration, which does not take 14400 either.
uint32_t networkRateCode(uint32_t baud);

} // namespace lmr::commands
