#pragma once
// Texts the positioning system's and the acoustic modem's panels show: run
// times, serial numbers, version lines.

#include <QString>

#include <cstdint>

namespace positioning {

// "7200s (0d2h)" up to 168 hours, "1000000s (1w4d)" beyond.
QString runTimeText(std::uint32_t seconds);
// Two upper-case hexadecimal digits without leading zeros (0 gives "").
QString hexNoLeadingZeros(std::uint8_t value);
// Eight lower-case hexadecimal digits.
QString hex8(std::uint32_t value);
// The attitude sensor's serial: plain below 999999, else "12345-67".
QString attitudeSerialText(std::uint32_t serial);

} // namespace positioning
