#pragma once
// The writer's view of time: the system clock for report intervals and the
// local calendar for file and folder names. Tests inject their own.

#include <cstdint>
#include <ctime>
#include <memory>

namespace VQF {

class WriterClock {
public:
    virtual ~WriterClock() = default;
    // 100 ns ticks since 1970-01-01 UTC.
    virtual int64_t nowTicks() const = 0;
    // Calendar fields of a moment (seconds since 1970) in local time.
    virtual std::tm localCalendar(int64_t seconds) const = 0;
};

std::shared_ptr<WriterClock> systemWriterClock();

constexpr int64_t kTicksPerSecond = 10000000;

} // namespace VQF
