#include "console/helpers/TextChecks.h"

#include <algorithm>

namespace console {

namespace {
bool isNumericChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}
} // namespace

bool isNumericString(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isNumericChar);
}

bool isNumberString(std::string_view text, bool withDecimalPoint)
{
    if (!isNumericString(text))
        return false;
    const bool hasPoint = text.find('.') != std::string_view::npos;
    return hasPoint == withDecimalPoint;
}

std::string intToString(int value)
{
    return std::to_string(value);
}

std::vector<std::string> splitCommaSeparated(std::string_view line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', start)) {
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < line.size())
        fields.emplace_back(line.substr(start));
    return fields;
}

} // namespace console
