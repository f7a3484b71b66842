#pragma once
// The moving average of the last 50 measured ping rates.

#include "transport/LockOrder.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace lmr::survey {

class PingRateAverage {
public:
    static constexpr size_t Window = 50;

    void add(double rateHz);
    // The sum itself while nothing was added (0).
    double average() const;
    size_t count() const;

private:
    mutable OrderedMutex m_mutex{LockLevel::Leaf};
    std::array<double, Window> m_values{};
    double m_sum = 0;
    size_t m_next = 0;
    size_t m_count = 0;
};

} // namespace lmr::survey
