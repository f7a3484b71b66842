#pragma once
// Date-time values as the node messages carry them: a double counting days
// since 30 December 1899, the fraction being the time of day.

#include <chrono>
#include <ctime>
#include <optional>

namespace navlog {

struct CivilTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

double toDateTime(const CivilTime& civil);
std::optional<CivilTime> fromDateTime(double value);

// The wall clock as a local or a UTC date-time value.
double localDateTime(std::chrono::system_clock::time_point when);
double utcDateTime(std::chrono::system_clock::time_point when);
// A local date-time value moved to UTC by the zone rules in force at that
// local time (not by the computer's current offset); unchanged when the
// value is no real date.
double localToUtc(double localValue);

} // namespace navlog
