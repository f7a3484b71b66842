/*
 * Converts between 32-bit numbers and bare hexadecimal text, writing upper case and reading either
 * case.
 */
#include "v4utils/HexText.h"

#include <cctype>

namespace v4utils {

namespace {
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool isHexString(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (hexDigitValue(c) < 0)
            return false;
    return true;
}

std::string toHexString(uint32_t value, unsigned width)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The body runs at least once, so zero gives "0" and not an empty text.
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // Padding only lengthens: 0x12345 with width 4 keeps its five digits.
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::optional<uint32_t> hexTo(std::string_view text)
{
    if (!isHexString(text))
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        value = (value << 4) | static_cast<uint64_t>(hexDigitValue(c));
        // Checking after each digit keeps value within 36 bits, so long input cannot overflow it.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

uint32_t hexFieldOrZero(std::string_view text)
{
    // Unreadable text and a real zero look the same to the caller.
    return hexTo(text).value_or(0);
}

} // namespace v4utils
