/*
 * Provides the steady LmrClock, one instance shared by all callers and built at the first call;
 * its readings have meaning only as differences.
 */
#include "platform/LmrClock.h"

#include <chrono>

namespace lmr {

namespace {
class SteadyClock final : public LmrClock {
public:
    int64_t nowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};
} // namespace

std::shared_ptr<LmrClock> LmrClock::steady()
{
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

} // namespace lmr
