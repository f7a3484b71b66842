#pragma once
// Checks and conversions of short texts typed into settings or read from devices.
// Hexadecimal text is handled by v4utils (isHexString, toHexString, hexTo).

#include <string>
#include <string_view>
#include <vector>

#include "v4utils/HexText.h"

namespace console {

using v4utils::isHexString;
using v4utils::toHexString;

// Non-empty and every character a digit, '.' or '-'.
bool isNumericString(std::string_view text);

// As isNumericString, and a '.' is present exactly when withDecimalPoint is set.
bool isNumberString(std::string_view text, bool withDecimalPoint);

std::string intToString(int value);

// The fields between commas; an empty line gives none, and a trailing comma
// adds no empty field.
std::vector<std::string> splitCommaSeparated(std::string_view line);

} // namespace console
