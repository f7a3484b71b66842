#pragma once
// What the sonar's status messages ('@') taught its object: restarts, node
// versions, link rates and state, the re-arm count and the gain-boost table.
// Only the receive path writes it; the exports and tests read the atomics,
// and the gain-boost table behind its own lock (a leaf: nothing is called
// while it is held).

#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace lmr {

class GainBoostTable {
public:
    using Row = std::array<double, 4>;
    static constexpr size_t Rows = 10;

    GainBoostTable();
    Row row(size_t index) const;
    // Runs fn on the rows under the table's lock.
    template <typename Fn>
    void edit(Fn&& fn)
    {
        std::lock_guard lock(m_mutex);
        fn(m_rows);
    }

private:
    mutable OrderedMutex m_mutex{LockLevel::Leaf};
    std::array<Row, Rows> m_rows;
};

struct SonarStatusState {
    explicit SonarStatusState(int64_t nowNs) : lastNodeStatusNs(nowNs) {}

    // Receive path only.
    int64_t lastNodeStatusNs;
    uint16_t lastLinkStateBits = 0;
    int32_t zeroStateCounter = 0;

    // Written on the receive path (a few also by setters), read anywhere.
    std::atomic<bool> restartSeen{true};
    std::atomic<bool> port1TagConfigured{false};
    std::atomic<bool> daBoardPowerOffSent{false};
    std::atomic<uint16_t> lastEndRangeSent{0};
    std::atomic<int64_t> lastNode2Uptime{0};
    std::atomic<uint16_t> node2Version{0};
    std::atomic<uint16_t> nodeVersion{0};
    std::atomic<uint8_t> serialDataSpread{0};
    std::atomic<double> upstreamRate{0};
    std::atomic<double> downstreamRate{0};
    std::atomic<uint32_t> rearms{0};

    GainBoostTable gainBoost;
    std::atomic<bool> gainBoostApplied{false};
};

} // namespace lmr
