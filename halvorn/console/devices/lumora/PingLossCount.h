#pragma once
// The pings a sonar sent that never reached the host whole, counted from the
// ping ids of those that did. A sonar numbers its pings 0..254 and starts
// again at 0; every id skipped between two pings handed on is a ping lost on
// the way, and a ping handed on with lines that never arrived is damaged and
// counted as well. A ping that turns up late (behind the newest one) takes
// back the loss counted for its id; a ping seen again is not counted twice.
//
// What the ids cannot tell is not counted: a jump of more than half the id
// range ahead reads the same as a ping from behind, so such a ping counts as
// a late one, and when the next ping follows it the count goes on from there
// (a sonar restarted or silent for longer than its ids can measure).
//
// One thread feeds it (the sonar library's receive thread); `lost` may be
// read from any thread.

#include <atomic>
#include <bitset>
#include <cstdint>

namespace console {

class PingLossCount {
public:
    static constexpr unsigned kIdModulus = 255;
    // How far ahead of the newest ping an id still counts as ahead; ids
    // counted lost are remembered this far behind it.
    static constexpr unsigned kAhead = kIdModulus / 2;

    // A ping handed on: `damaged` when some of its lines never arrived.
    void arrived(uint8_t pingId, bool damaged = false);
    // The next ping starts the count afresh: nothing before it is counted
    // lost (the host was not taking the sonar's pings for a while).
    void restart();
    uint32_t lost() const { return m_lost.load(std::memory_order_relaxed); }

private:
    static unsigned ahead(uint8_t from, uint8_t to) { return (to + kIdModulus - from) % kIdModulus; }
    void add(int64_t pings);
    void startAt(uint8_t pingId, bool damaged);

    bool m_started = false;
    uint8_t m_newest = 0;
    // Within kAhead behind the newest: the ids counted lost and the ids that
    // arrived. An id behind it that is neither lies before the count began
    // or beyond what the ids measure.
    std::bitset<kIdModulus> m_missing;
    std::bitset<kIdModulus> m_seen;
    // The last such ping: when the next ping follows it, the count goes on
    // from there.
    bool m_strayHeld = false;
    uint8_t m_stray = 0;
    std::atomic<uint32_t> m_lost{0};
};

} // namespace console
