#pragma once
// Steady time in nanoseconds, replaceable so that timing rules can be
// tested on a clock the test drives.

#include <cstdint>
#include <memory>

namespace lmr {

class LmrClock {
public:
    virtual ~LmrClock() = default;
    virtual int64_t nowNs() const = 0;

    static std::shared_ptr<LmrClock> steady();
};

inline int64_t elapsedMs(int64_t sinceNs, int64_t nowNs) { return (nowNs - sinceNs) / 1000000; }

} // namespace lmr
