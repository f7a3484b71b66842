#pragma once
// The text forms of the values stored in a project tree. Every conversion uses
// the classic "C" locale, so the user's locale never changes what is written or
// what is accepted.

#include <cstdint>
#include <string>

namespace devset {
namespace text {

std::string fromSigned(std::int64_t value);
std::string fromUnsigned(std::uint64_t value);
std::string fromBool(bool value);                // "true" / "false"
std::string fromFloat(float value);              // 9 significant digits, printf %g style
std::string fromDouble(double value);            // 17 significant digits, printf %g style
std::string fromShortDouble(double value);       // 6 significant digits, printf %g style

// Blanks around the digits are allowed, nothing else; the value must fit [min, max].
bool toSigned(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out);
// A leading "-" gives the two's complement of the magnitude in the field's width;
// widthMask is the all-ones value of that width (0xFFFF for 16 bits). The magnitude
// must not exceed widthMask.
bool toUnsigned(const std::string& text, std::uint64_t widthMask, std::uint64_t& out);
// "1"/"true" and "0"/"false", blanks around them allowed.
bool toBool(const std::string& text, bool& out);
// Any decimal or exponent form, blanks after it allowed; the whole text must be used.
bool toFloat(const std::string& text, float& out);
bool toDouble(const std::string& text, double& out);

} // namespace text
} // namespace devset
