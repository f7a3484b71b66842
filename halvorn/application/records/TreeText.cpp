/*
 * Converts numbers and flags to text and back for the settings tree. Writing goes through a
 * classic-locale stream with a chosen precision. Integers are parsed by hand into a sign and a
 * 64-bit magnitude, which toSigned and toUnsigned then fit to the field's range, while reals use a
 * classic-locale stream. A parser sets its output only on success and rejects text with anything
 * but blanks left over.
 */
#include "application/records/TreeText.h"

#include <limits>
#include <locale>
#include <sstream>

namespace devset {
namespace text {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits "  -123 " into sign and magnitude; false unless the whole text is one integer.
bool parseMagnitude(const std::string& text, bool& negative, std::uint64_t& magnitude)
{
    std::size_t at = 0;
    const std::size_t end = text.size();
    while (at < end && isBlank(text[at]))
        ++at;
    negative = false;
    if (at < end && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t firstDigit = at;
    magnitude = 0;
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    while (at < end && text[at] >= '0' && text[at] <= '9') {
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next
        // digit of 5 just reaches the 64-bit maximum and a 6 is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        ++at;
    }
    // Empty text, blanks alone or a bare sign have no digits.
    if (at == firstDigit)
        return false;
    while (at < end && isBlank(text[at]))
        ++at;
    return at == end;
}

template <typename T>
std::string formatted(T value, int precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (precision > 0)
        out.precision(precision);
    out << value;
    return out.str();
}

template <typename T>
bool parsedReal(const std::string& text, T& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.fail())
        return false;
    in >> std::ws;
    if (!in.eof())
        return false;
    out = value;
    return true;
}

} // namespace

std::string fromSigned(std::int64_t value)
{
    return formatted(value, 0);
}

std::string fromUnsigned(std::uint64_t value)
{
    return formatted(value, 0);
}

std::string fromBool(bool value)
{
    return value ? "true" : "false";
}

std::string fromFloat(float value)
{
    // Nine digits are enough to get the same float back; 0.1f is written as "0.100000001".
    return formatted(static_cast<double>(value), std::numeric_limits<float>::max_digits10);
}

std::string fromDouble(double value)
{
    return formatted(value, std::numeric_limits<double>::max_digits10);
}

std::string fromShortDouble(double value)
{
    return formatted(value, 6);
}

bool toSigned(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!parseMagnitude(text, negative, magnitude))
        return false;
    if (negative) {
        const std::uint64_t lowest = static_cast<std::uint64_t>(-(min + 1)) + 1;   // |min| without overflow
        // With a positive minimum, only "-0" gets past this test, and the comparison with min
        // below then rejects it.
        if (min > 0 ? magnitude != 0 : magnitude > lowest)
            return false;
        // Subtracting one before the cast and again after negating reaches the lowest 64-bit
        // value, whose magnitude 2^63 does not fit a signed integer.
        const std::int64_t value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
        if (value < min)
            return false;
        out = value;
        return true;
    }
    if (max < 0 || magnitude > static_cast<std::uint64_t>(max))
        return false;
    out = static_cast<std::int64_t>(magnitude);
    return true;
}

bool toUnsigned(const std::string& text, std::uint64_t widthMask, std::uint64_t& out)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!parseMagnitude(text, negative, magnitude) || magnitude > widthMask)
        return false;
    // Unsigned subtraction wraps, and the mask cuts the result to the field's width: with 0xFFFF,
    // "-1" gives 65535 and "-65535" gives 1.
    out = negative ? (0 - magnitude) & widthMask : magnitude;
    return true;
}

bool toBool(const std::string& text, bool& out)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    const std::string word = text.substr(first, last - first);
    // The match is case-sensitive, so "True" is refused and the caller's value stays.
    if (word == "1" || word == "true") {
        out = true;
        return true;
    }
    if (word == "0" || word == "false") {
        out = false;
        return true;
    }
    return false;
}

bool toFloat(const std::string& text, float& out)
{
    return parsedReal(text, out);
}

bool toDouble(const std::string& text, double& out)
{
    return parsedReal(text, out);
}

} // namespace text
} // namespace devset
