/*
 * Splits sentence text into fields and turns single fields into numbers or dates, keeping no state
 * between calls. splitFields leaves blanks in place and the two parsers strip them, so a field can
 * be handed on as it is. The parsers report failure by returning false and leave their output
 * argument untouched. dateValue computes with whatever it is given, so validDate has to come first
 * for dates that may be wrong.
 */
#include "parsers/TextFields.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zephalnav {

// A separator closes a field even when it is empty, so "a,,b" gives three fields and empty text
// gives one empty field. Field positions therefore hold when a value is absent.
std::vector<std::string> splitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.push_back(current);
    return fields;
}

namespace {
std::string stripped(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
} // namespace

bool parseNumber(const std::string& textIn, double& out)
{
    const std::string text = stripped(textIn);
    if (text.empty())
        return false;
    // strtod would also accept nan, inf and hexadecimal forms; this test keeps them out.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Trailing characters fail the end test, as in 1.2.3, and overflow such as 1e999 fails the
    // finite test.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool parseInteger(const std::string& textIn, long& out)
{
    const std::string text = stripped(textIn);
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol returns the limit of long on overflow, so ERANGE, cleared beforehand, is what tells
    // it from a real value.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    out = v;
    return true;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    // Without this test the unsigned subtraction below would wrap for a short text.
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            std::toupper(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

double dateValue(int year, int month, int day)
{
    // Days from civil (proleptic Gregorian), then shifted to 1899-12-30.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long daysSince1970 = static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;
    return static_cast<double>(daysSince1970) + 25569.0;
}

bool validDate(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int limit = Days[month - 1];
    // Century years need the 400 rule: 1900 has 28 days in February, 2000 has 29.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap)
        limit = 29;
    return day <= limit;
}

} // namespace zephalnav
