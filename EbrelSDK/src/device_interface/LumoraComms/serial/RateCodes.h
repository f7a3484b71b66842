#pragma once
// Rate codes of a network sonar's own serial ports: the low 16 bits divide
// the port's 50 MHz clock (round(50e6 / (4 x baud))), the high 16 bits are a
// second per-rate value. Rates not listed take the 9600-baud code.

#include <cstdint>

namespace rdx {

// The code for a serial port's configuration.
uint32_t serialPortRateCode(uint32_t baud);
// The code for the network configuration, which has no 14400-baud code.
uint32_t networkRateCode(uint32_t baud);

} // namespace rdx
