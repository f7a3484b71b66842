#pragma once
// The back end's monotonic time, moved only by the test, for as long as the
// object lives. Declare it before anything that may read the time from
// another thread (the fixture's worker is joined in TearDown, before members
// are destroyed).

#include "console/MonotonicTime.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace consoletest {

class ManualTime {
public:
    ManualTime() : m_source(std::make_shared<Source>()) { console::setTimeSource(m_source); }
    ~ManualTime() { console::setTimeSource(nullptr); }
    ManualTime(const ManualTime&) = delete;
    ManualTime& operator=(const ManualTime&) = delete;

    void advance(std::chrono::nanoseconds step) { m_source->offsetNs += step.count(); }
    // How often the time was read so far, to see that a waiting thread looked at it.
    unsigned reads() const { return m_source->reads.load(); }

private:
    struct Source : console::TimeSource {
        const console::MonotonicTime start = std::chrono::steady_clock::now();
        std::atomic<int64_t> offsetNs { 0 };
        mutable std::atomic<unsigned> reads { 0 };
        console::MonotonicTime now() const override
        {
            ++reads;
            return start + std::chrono::nanoseconds(offsetNs.load());
        }
    };
    std::shared_ptr<Source> m_source;
};

} // namespace consoletest
