#include "devices/lumora/PingLossCount.h"

namespace console {

void PingLossCount::add(int64_t pings)
{
    const int64_t now = static_cast<int64_t>(m_lost.load(std::memory_order_relaxed)) + pings;
    m_lost.store(static_cast<uint32_t>(now < 0 ? 0 : now), std::memory_order_relaxed);
}

void PingLossCount::restart()
{
    m_started = false;
    m_missing.reset();
    m_seen.reset();
    m_strayHeld = false;
}

void PingLossCount::startAt(uint8_t pingId, bool damaged)
{
    restart();
    m_started = true;
    m_newest = pingId;
    m_seen.set(pingId);
    add(damaged ? 1 : 0);
}

void PingLossCount::arrived(uint8_t pingId, bool damaged)
{
    if (pingId >= kIdModulus) {
        // Not an id a sonar sends: nothing to measure by, only the damage.
        add(damaged ? 1 : 0);
        return;
    }
    if (!m_started)
        return startAt(pingId, damaged);
    const unsigned step = ahead(m_newest, pingId);
    if (step == 0)
        return;   // the newest ping again
    if (step > kAhead) {
        if (m_missing.test(pingId)) {
            // Counted lost, and came after all.
            m_missing.reset(pingId);
            m_seen.set(pingId);
            add(damaged ? 0 : -1);
            m_strayHeld = false;
        } else if (m_seen.test(pingId)) {
            // Seen before.
        } else if (m_strayHeld && ahead(m_stray, pingId) == 1) {
            // Two in a row from beyond what the ids measure: the sonar goes
            // on from there, and what lay between cannot be told.
            startAt(pingId, damaged);
        } else {
            m_strayHeld = true;
            m_stray = pingId;
        }
        return;
    }
    m_strayHeld = false;
    for (unsigned k = 1; k <= step; ++k) {
        // The id that falls out of the remembered range behind the newest.
        const unsigned out = (m_newest + k + kIdModulus - kAhead - 1) % kIdModulus;
        m_missing.reset(out);
        m_seen.reset(out);
        if (k < step)
            m_missing.set((m_newest + k) % kIdModulus);
    }
    m_missing.reset(pingId);
    m_seen.set(pingId);
    m_newest = pingId;
    add(static_cast<int64_t>(step) - 1 + (damaged ? 1 : 0));
}

} // namespace console
