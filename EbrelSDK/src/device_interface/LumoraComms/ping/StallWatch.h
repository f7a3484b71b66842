#pragma once
// What the network worker needs to see of the ping being received: whether
// one is in progress and when its last line came. The receive path writes
// it, the worker decides on it; both through atomics, so neither waits.

#include <atomic>
#include <cstdint>

namespace lmr {

class StallWatch {
public:
    // A head started a ping: in progress, no line yet.
    void onHead() { m_state = HeadTaken; }
    void onLine(int64_t nowNs)
    {
        m_lastLineNs.store(nowNs, std::memory_order_release);
        int32_t expected = HeadTaken;
        m_state.compare_exchange_strong(expected, LinesArriving);
    }
    // Completed, or forgotten.
    void stop() { m_state = Idle; }

    bool inProgress() const { return m_state != Idle; }
    // True once for a ping whose lines stopped for stallMs: the ping is no
    // longer watched, and the caller asks for it again.
    bool takeStalled(int64_t nowNs, int64_t stallMs)
    {
        if (m_state != LinesArriving)
            return false;
        if ((nowNs - m_lastLineNs.load(std::memory_order_acquire)) / 1000000 < stallMs)
            return false;
        int32_t expected = LinesArriving;
        return m_state.compare_exchange_strong(expected, Idle);
    }

private:
    enum : int32_t { Idle = 0, HeadTaken = 1, LinesArriving = 2 };
    std::atomic<int32_t> m_state{Idle};
    std::atomic<int64_t> m_lastLineNs{0};
};

} // namespace lmr
