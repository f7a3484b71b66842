#pragma once
// The back end's monotonic time, on which device time-outs and the reset
// pause are measured. It is the steady clock unless another source is
// installed, as tests do to drive time-outs without waiting for them.

#include <chrono>
#include <memory>

namespace console {

using MonotonicTime = std::chrono::steady_clock::time_point;

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual MonotonicTime now() const = 0;
};

MonotonicTime monotonicNow();

// Makes `source` the back end's time; nullptr returns to the steady clock.
void setTimeSource(std::shared_ptr<const TimeSource> source);

} // namespace console
