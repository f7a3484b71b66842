/*
 * Converts between calendar fields and a double of days by way of a day number counted from 1970,
 * which both directions share. Encoding adds the time of day as a fraction, and decoding splits
 * the value with floor so that the fraction is never negative. The wall-clock functions break a
 * time point into fields with the C library and encode those. The move from local time to UTC
 * decodes the value, lets mktime apply the zone rules and encodes the result.
 */
#include "DateTimeValue.h"

#include <cmath>

namespace navlog {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March, so that January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Works out to -25569, so 1 January 1970 is encoded as 25569.0.
const long long Epoch1899 = daysFromCivil(1899, 12, 30);

CivilTime civilOf(const std::tm& tm, int millisecond)
{
    return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millisecond};
}

} // namespace

double toDateTime(const CivilTime& c)
{
    const long long days = daysFromCivil(c.year, unsigned(c.month), unsigned(c.day)) - Epoch1899;
    const double ms = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
    return double(days) + ms / 86400000.0;
}

std::optional<CivilTime> fromDateTime(double value)
{
    // Years 1 to 9999, as a date-time value can name them.
    if (!std::isfinite(value) || value < -693593.0 || value > 2958466.0)
        return std::nullopt;
    // Floor, not truncation: -0.25 becomes day -1 with 0.75 of a day, which is 18:00 on 29
    // December 1899.
    long long days = (long long)std::floor(value);
    long long ms = std::llround((value - double(days)) * 86400000.0);
    // Rounding can reach a full day: a fraction of 0.999999999 gives 86400000 ms, which must carry
    // into the next day or the hour would read 24.
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    CivilTime c;
    civilFromDays(days + Epoch1899, c.year, c.month, c.day);
    c.hour = int(ms / 3600000);
    c.minute = int(ms / 60000 % 60);
    c.second = int(ms / 1000 % 60);
    c.millisecond = int(ms % 1000);
    return c;
}

double localDateTime(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return toDateTime(civilOf(tm, int(ms % 1000)));
}

double utcDateTime(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return toDateTime(civilOf(tm, int(ms % 1000)));
}

double localToUtc(double localValue)
{
    const auto civil = fromDateTime(localValue);
    if (!civil || localValue == 0.0)
        return localValue;
    std::tm tm{};
    tm.tm_year = civil->year - 1900;
    tm.tm_mon = civil->month - 1;
    tm.tm_mday = civil->day;
    tm.tm_hour = civil->hour;
    tm.tm_min = civil->minute;
    tm.tm_sec = civil->second;
    // With -1 mktime itself decides whether summer time applied on that date.
    tm.tm_isdst = -1;
    const std::time_t seconds = mktime(&tm);
    if (seconds == std::time_t(-1))
        return localValue;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The C time fields hold no milliseconds, so they are carried over from the decoded value.
    return toDateTime(civilOf(utc, civil->millisecond));
}

} // namespace navlog
