/*
 * Keeps the latest frame times in a ring and derives a rate by walking back from the newest until
 * a second is covered. add writes at m_next, while m_valid grows to the window size and stays
 * there. The mutex is not recursive, so no method may call another locking one while holding it.
 */
#include "devices/lumora/imagepath/MovingAverage.h"

namespace lumora {

MovingAverage::MovingAverage(std::size_t windowSize) { setWindowSize(windowSize); }

void MovingAverage::add(double sample)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_samples.empty()) {
        m_sum = sample;
        return;
    }
    m_sum -= m_samples[m_next];
    m_samples[m_next] = sample;
    m_sum += sample;
    if (m_valid < m_samples.size())
        ++m_valid;
    m_next = (m_next + 1) % m_samples.size();
}

void MovingAverage::setWindowSize(std::size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (size == m_samples.size())
        return;
    m_samples.assign(size, 0.0);
    m_next = 0;
    m_valid = 0;
    m_sum = 0.0;
}

void MovingAverage::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_samples.assign(m_samples.size(), 0.0);
    m_next = 0;
    m_valid = 0;
    m_sum = 0.0;
}

std::size_t MovingAverage::validCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_valid;
}

double MovingAverage::ratePerSecond() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_valid == 0 || m_samples.empty())
        return 0.0;
    const bool full = m_valid >= m_samples.size();
    // m_next is 0 here just after a wrap, when the newest time sits in the last slot.
    const std::size_t newest = m_next == 0 ? m_valid - 1 : m_next - 1;
    const double newestTime = m_samples[newest];
    std::size_t walked = newest == 0 ? m_valid - 1 : newest - 1;
    std::size_t steps = 0;
    // Walk back until the span reaches one second, never past the oldest
    // sample of a window that is still filling, never round to the newest.
    while (newestTime - m_samples[walked] < 1.0) {
        if (!full && walked == 0)
            break;
        const std::size_t before = walked == 0 ? m_valid - 1 : walked - 1;
        if (before == newest)
            break;
        walked = before;
        ++steps;
    }
    // The walk starts one interval behind the newest, hence the extra one: times 0, 0.4, 0.8 and
    // 1.2 take two steps and give 3 / 1.2 = 2.5.
    const std::size_t intervals = steps + (m_valid > 1 ? 1 : 0);
    const double span = newestTime - m_samples[walked];
    // A span of zero or less gives 0, not an infinite or negative rate.
    if (intervals == 0 || !(span > 0.0))
        return 0.0;
    return double(intervals) / span;
}

} // namespace lumora
