#pragma once
// Texts the positioning system's and the acoustic modem's panels show: run
// times, serial numbers, version lines.

#include <QString>

#include <cstdint>
#include <optional>

namespace positioning {

// "7200s (0d2h)" up to 168 hours, "1000000s (1w4d)" beyond.
QString runTimeText(std::uint32_t seconds);
// Two upper-case hexadecimal digits without leading zeros (0 gives "").
QString hexNoLeadingZeros(std::uint8_t value);
// Eight lower-case hexadecimal digits.
QString hex8(std::uint32_t value);
// The attitude sensor's serial: plain below 999999, else "12345-67".
QString attitudeSerialText(std::uint32_t serial);
// The serial a text in the second form stands for ("12345-67" or "12345.67":
// 1234567); nothing for any other text or a serial the sensor's 32-bit field
// cannot hold.
std::optional<std::uint32_t> attitudeSerialFromText(const QString& text);

} // namespace positioning
