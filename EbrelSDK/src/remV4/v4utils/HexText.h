#pragma once
// Hexadecimal text of the RemV4 headers and the back end's helpers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace v4utils {

// Non-empty and every character 0-9, A-F or a-f.
bool isHexString(std::string_view text);

// Upper-case hexadecimal of the value, zero-padded to at least `width` digits.
std::string toHexString(uint32_t value, unsigned width);

// Strict read: the whole text must be hexadecimal and fit 32 bits.
std::optional<uint32_t> hexTo(std::string_view text);

// A header field: the value when every character is a hex digit, else 0.
uint32_t hexFieldOrZero(std::string_view text);

} // namespace v4utils
