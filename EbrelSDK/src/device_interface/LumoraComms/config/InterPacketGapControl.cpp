/*
 * Adjusts two transmission gaps from the counters of each ping and reports only those that
 * changed. The frame gap moves here by one step at most, while the packet gap is left to a
 * controller fed with the losses. One mutex covers both and the restart.
 */
#include "config/InterPacketGapControl.h"

namespace lmr {

InterPacketGapControl::Change InterPacketGapControl::onPing(const PingCounters& counters, int64_t nowNs,
                                                            uint16_t interPacketGap)
{
    std::lock_guard lock(m_mutex);
    Change change;
    uint32_t frameGap = m_interFrameGap;
    // 3 to 6 requests hold the gap steady.
    if (counters.wholePingRequests < 3 && frameGap > MinFrameGap)
        --frameGap;
    else if (counters.wholePingRequests > 6 && frameGap < MaxFrameGap)
        ++frameGap;
    if (frameGap != m_interFrameGap) {
        m_interFrameGap = frameGap;
        change.frameGapChanged = true;
        change.frameGap = static_cast<uint8_t>(frameGap);
    }
    uint32_t gap = interPacketGap;
    const uint32_t lost = uint32_t{counters.gapCount} + counters.reRequestCount;
    if (m_controller.update(nowNs, lost, counters.lineCount, gap)) {
        change.interPacketGapChanged = true;
        change.interPacketGap = static_cast<uint16_t>(gap);
    }
    return change;
}

void InterPacketGapControl::restart()
{
    std::lock_guard lock(m_mutex);
    // The frame gap keeps its value over a restart.
    m_controller.reset();
}

} // namespace lmr
