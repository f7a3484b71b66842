/*
 * Turns a wrapping millisecond counter into the time of day by adding an offset taken from the
 * local clock. calibrate() sets the offset, the constructor runs it once, and msOfDay() repeats it
 * when the counter steps back.
 */
#include "timers/TimeNow.h"

#include <chrono>
#include <ctime>

namespace zephalnav {

namespace {
constexpr int64_t DayMs = 86400000;
}

uint32_t TimeNow::systemTicks()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalClockReading TimeNow::systemLocalClock()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalClockReading reading{};
    reading.msOfDay = static_cast<uint32_t>(local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000 + ms);
    // Days from 1899-12-30 to the local date: shift the local calendar date to UTC midnight.
    std::tm midnight = local;
    // timegm reads the local date as UTC, and noon lies well inside that day, so the division
    // gives its whole day number: 2 January 1970 gives 129600 / 86400 = 1, then 25570.
    midnight.tm_hour = 12;
    midnight.tm_min = midnight.tm_sec = 0;
    const std::time_t noonUtc = timegm(&midnight);
    reading.dateDays = static_cast<double>((noonUtc / 86400)) + 25569.0;
    return reading;
}

TimeNow::TimeNow() : TimeNow(&TimeNow::systemTicks, &TimeNow::systemLocalClock) {}

TimeNow::TimeNow(TickSource ticks, LocalClock clock) : m_ticks(std::move(ticks)), m_clock(std::move(clock))
{
    calibrate();
}

void TimeNow::calibrate()
{
    const int64_t local = m_clock().msOfDay;
    const uint32_t tick = m_ticks();
    m_lastTick = tick;
    const int64_t t = tick;
    // Keeps the offset from going negative: tick 90000000 at local 1000000 gives 86400000 -
    // 2600000 = 83800000, and msOfDay() then returns 173800000 % 86400000 = 1000000.
    if (t > local)
        m_offset = DayMs - ((t - local) % DayMs);
    else
        m_offset = local - t;
}

uint32_t TimeNow::msOfDay()
{
    const uint32_t tick = m_ticks();
    // 2^32 ms is not a whole number of days, so the old offset no longer fits after a wrap.
    if (tick < m_lastTick)
        calibrate();
    m_lastTick = tick;
    return static_cast<uint32_t>((static_cast<int64_t>(tick) + m_offset) % DayMs);
}

double TimeNow::nowDateTime()
{
    const double date = m_clock().dateDays;
    return date + static_cast<double>(msOfDay()) / static_cast<double>(DayMs);
}

} // namespace zephalnav
