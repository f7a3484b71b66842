#pragma once
// Text helpers of the sentence decoders: comma splitting, strict number
// reading with '.' as the separator, case-insensitive affix tests and the
// date-time value (days since 30 December 1899).

#include <string>
#include <vector>

namespace zephalnav {

std::vector<std::string> splitFields(const std::string& text, char separator = ',');
// Whole text (blanks and line ends around it ignored) as a decimal number.
bool parseNumber(const std::string& text, double& out);
bool parseInteger(const std::string& text, long& out);
bool endsWithNoCase(const std::string& text, const std::string& suffix);
bool startsWithNoCase(const std::string& text, const std::string& prefix);
std::string upperCase(std::string text);

// Days since 1899-12-30 for a civil date (no validity check).
double dateValue(int year, int month, int day);
bool validDate(int year, int month, int day);

} // namespace zephalnav
