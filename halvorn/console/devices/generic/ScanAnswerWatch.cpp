#include "console/devices/generic/ScanAnswerWatch.h"

namespace console {

namespace {

int64_t ticksOf(MonotonicTime time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

void ScanAnswerWatch::watch(int32_t port, MonotonicTime now)
{
    if (port >= 0)
        arm(port, now + kAnswerLimit);
}

void ScanAnswerWatch::reportAtOnce(MonotonicTime now) { arm(kNoLine, now); }

void ScanAnswerWatch::arm(int32_t port, MonotonicTime deadline)
{
    // The deadline is in place before the port makes the scan visible.
    m_deadlineNs.store(ticksOf(deadline), std::memory_order_relaxed);
    m_port.store(port, std::memory_order_release);
}

void ScanAnswerWatch::heard(int32_t port)
{
    if (port < 0)
        return;
    int32_t watched = m_port.load(std::memory_order_acquire);
    if (watched == port)
        m_port.compare_exchange_strong(watched, kNone, std::memory_order_acq_rel);
}

bool ScanAnswerWatch::expired(MonotonicTime now)
{
    int32_t watched = m_port.load(std::memory_order_acquire);
    if (watched == kNone || ticksOf(now) < m_deadlineNs.load(std::memory_order_relaxed))
        return false;
    return m_port.compare_exchange_strong(watched, kNone, std::memory_order_acq_rel);
}

} // namespace console
