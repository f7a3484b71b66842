#pragma once
// Time of day derived from a millisecond tick counter, calibrated against
// the local clock. Both sources are injectable so that tests decide time.

#include <cstdint>
#include <functional>

namespace zephalnav {

struct LocalClockReading {
    double dateDays;         // whole days since 30 December 1899 (local date)
    uint32_t msOfDay;        // milliseconds since local midnight
};

class TimeNow {
public:
    using TickSource = std::function<uint32_t()>;
    using LocalClock = std::function<LocalClockReading()>;

    // Default sources: a monotonic millisecond counter that wraps at 2^32,
    // and the system's local time.
    TimeNow();
    TimeNow(TickSource ticks, LocalClock clock);

    void calibrate();
    uint32_t msOfDay();
    double nowDateTime();

    int64_t offsetMs() const { return m_offset; }

    static uint32_t systemTicks();
    static LocalClockReading systemLocalClock();

private:
    TickSource m_ticks;
    LocalClock m_clock;
    uint32_t m_lastTick = 0;
    int64_t m_offset = 0;
};

} // namespace zephalnav
