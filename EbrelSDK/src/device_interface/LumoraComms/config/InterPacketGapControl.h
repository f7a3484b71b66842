#pragma once
// The inter-frame and inter-packet gaps that the completed pings adjust,
// behind a lock of their own. The caller writes the result into the
// device's network configuration and sends it, after this lock is gone.

#include "config/InterPacketGapController.h"

#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace lmr {

// Counters of one completed ping.
struct PingCounters {
    uint16_t gapCount = 0;
    uint16_t reRequestCount = 0;
    uint16_t wholePingRequests = 0;
    uint16_t lineCount = 0;
};

class InterPacketGapControl {
public:
    static constexpr uint32_t MinFrameGap = 15;
    static constexpr uint32_t MaxFrameGap = 255;

    struct Change {
        bool frameGapChanged = false;
        uint8_t frameGap = 0;
        // Only a changed inter-packet gap sends the network configuration.
        bool interPacketGapChanged = false;
        uint16_t interPacketGap = 0;
    };

    // interPacketGap: the gap the network configuration holds now.
    Change onPing(const PingCounters& counters, int64_t nowNs, uint16_t interPacketGap);
    // The controller forgets what it learnt (a new end range).
    void restart();

    uint32_t interFrameGap() const { return m_interFrameGap; }

private:
    mutable OrderedMutex m_mutex{LockLevel::Component};
    InterPacketGapController m_controller;
    std::atomic<uint32_t> m_interFrameGap{MinFrameGap};
};

} // namespace lmr
