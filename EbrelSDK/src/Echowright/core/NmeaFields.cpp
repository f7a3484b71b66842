/*
 * Turns the text of single NMEA fields into numbers, angles, times and dates, and strips a
 * sentence down to its body. The readers clear their output first, then return true with present
 * unset for an empty field, or false for a malformed one, so a caller must look at both the result
 * and the flag. Angles, times and signed numbers go through readNumber, which sets the accepted
 * number syntax for them.
 */
#include "core/NmeaFields.h"

#include "v4utils/HexText.h"

#include <charconv>
#include <cmath>

namespace echowright {

namespace {

// Accepts one optional leading sign, digits and at most one point. This keeps out the exponents,
// "inf" and "nan" that from_chars would otherwise take; a lone "-" or "." fails for want of a
// digit.
bool plainDecimal(std::string_view text)
{
    bool digit = false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if ((c == '-' || c == '+') && i == 0)
            continue;
        else
            return false;
    }
    return digit;
}

bool readAngle(std::string_view text, std::string_view hemisphere, char positive, char negative, double limit,
               FieldValue& out)
{
    out = {};
    // Both parts blank means no position; a number without its letter, or a letter without its
    // number, is malformed.
    if (text.empty() && hemisphere.empty())
        return true;
    FieldValue raw;
    if (text.empty() || !readNumber(text, raw) || raw.value < 0 || hemisphere.size() != 1)
        return false;
    // The last two digits before the point are whole minutes: 4807.038 gives 48 degrees and 7.038
    // minutes, so 48.1173 degrees.
    const double degrees = std::floor(raw.value / 100);
    const double minutes = raw.value - degrees * 100;
    if (minutes >= 60)
        return false;
    double value = degrees + minutes / 60;
    // Tested before the sign is applied, so one positive limit serves both hemispheres.
    if (value > limit)
        return false;
    if (hemisphere[0] == negative)
        value = -value;
    else if (hemisphere[0] != positive)
        return false;
    out = {true, value};
    return true;
}

} // namespace

bool readNumber(std::string_view text, FieldValue& out)
{
    out = {};
    if (text.empty())
        return true;
    if (!plainDecimal(text))
        return false;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
    // read.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = {true, value};
    return true;
}

bool readLatitude(std::string_view text, std::string_view hemisphere, FieldValue& out)
{
    return readAngle(text, hemisphere, 'N', 'S', 90, out);
}

bool readLongitude(std::string_view text, std::string_view hemisphere, FieldValue& out)
{
    return readAngle(text, hemisphere, 'E', 'W', 180, out);
}

bool readTime(std::string_view text, FieldValue& out)
{
    out = {};
    if (text.empty())
        return true;
    FieldValue raw;
    // At least six characters are needed, so a time with its leading zeros dropped is refused
    // rather than read as a different hour.
    if (text.size() < 6 || !readNumber(text, raw) || raw.value < 0)
        return false;
    // For 123519 this gives 12, 35 and 19, which makes 45319 seconds of the day.
    const double hours = std::floor(raw.value / 10000);
    const double minutes = std::floor((raw.value - hours * 10000) / 100);
    const double seconds = raw.value - hours * 10000 - minutes * 100;
    // Seconds may run up to just below 61, which leaves room for a leap second.
    if (hours > 23 || minutes > 59 || seconds >= 61)
        return false;
    out = {true, hours * 3600 + minutes * 60 + seconds};
    return true;
}

bool readDate(std::string_view text, FieldValue& out)
{
    out = {};
    if (text.empty())
        return true;
    if (text.size() != 6)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const int day = (text[0] - '0') * 10 + (text[1] - '0');
    const int month = (text[2] - '0') * 10 + (text[3] - '0');
    const int year = (text[4] - '0') * 10 + (text[5] - '0');
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return false;
    // The result is one decimal number: "230394" becomes 19940323, while a year of 79 would become
    // 2079.
    const int fullYear = year >= 80 ? 1900 + year : 2000 + year;
    out = {true, static_cast<double>(fullYear * 10000 + month * 100 + day)};
    return true;
}

bool readSignedByLetter(std::string_view number, std::string_view letter, FieldValue& out)
{
    if (!readNumber(number, out))
        return false;
    // With no number the letter is not looked at, so a stray letter does not make the field
    // malformed.
    if (!out.present)
        return true;
    if (letter == "W")
        out.value = -out.value;
    else if (letter != "E")
        return false;
    return true;
}

std::optional<std::string_view> checkedSentenceBody(std::string_view line, bool verifyChecksum)
{
    if (line.empty())
        return std::nullopt;
    std::string_view body = line.substr(1);
    const size_t star = body.rfind('*');
    if (star != std::string_view::npos) {
        // Exactly two characters must follow the star.
        if (star + 3 != body.size())
            return std::nullopt;
        const auto checksum = v4utils::hexTo(body.substr(star + 1, 2));
        body = body.substr(0, star);
        unsigned sum = 0;
        for (const char c : body)
            sum ^= static_cast<unsigned char>(c);
        // With verification off the two digits must still be hexadecimal, but their value is not
        // compared.
        if (!checksum || (verifyChecksum && sum != *checksum))
            return std::nullopt;
    } else if (verifyChecksum) {
        return std::nullopt;
    }
    return body;
}

} // namespace echowright
