#include "survey/PingRateAverage.h"

namespace lmr::survey {

void PingRateAverage::add(double rateHz)
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    m_values[m_next] = rateHz;
    m_next = (m_next + 1) % Window;
    if (m_count < Window)
        ++m_count;
    // Summed again rather than kept running, so no rounding error builds up.
    m_sum = 0;
    for (double v : m_values)
        m_sum += v;
}

double PingRateAverage::average() const
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    return m_count == 0 ? m_sum : m_sum / static_cast<double>(m_count);
}

size_t PingRateAverage::count() const
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    return m_count;
}

} // namespace lmr::survey
