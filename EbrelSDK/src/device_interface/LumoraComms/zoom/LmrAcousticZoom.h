#pragma once
// The acoustic zoom of one sonar: keeps the caller's zoom request and turns
// it into the zoom messages of the rows the sonar pings, each time the ping
// configuration is sent.
//
// Each row keeps its own message, so that on two-sector heads the window of
// one sector never goes out with the other sector's row or beams, and a
// window cut by the range lines comes back when the range lines grow again.
//
// Thread safety: every operation may be called from any thread. The object
// has one private mutex, a component lock of the sonar: nothing else is
// locked and no host operation is called while it is held. Apply asks the host what it needs
// first, then builds the messages under the mutex and returns them; the
// caller sends them (sendAll) once it has released its own locks.

#include "zoom/AcousticZoomRequest.h"
#include "zoom/ILmrZoomHost.h"
#include "zoom/ZoomMessage.h"
#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lmr {

// What the ping path needs of the request.
struct ZoomPingView {
    uint8_t on = 0;
    double startAngle = 0.0;   // degrees
    double endAngle = 0.0;
};

using ZoomMessages = std::vector<ZoomMessage::Wire>;

class LmrAcousticZoom {
public:
    static constexpr uint8_t RowCount = 4;

    // No host until the sonar sets one; Apply does nothing without it.
    void setHost(ILmrZoomHost* host) { m_host.store(host); }

    // Stores the request with its angles clamped to -60..+60 when its force
    // byte is set or it differs from the stored one, and marks it changed.
    // Returns whether it was stored.
    bool SetConfig(const AcousticZoomRequest& request);
    AcousticZoomRequest GetConfig() const;
    // The next Apply computes every row it touches again.
    void MarkChanged();
    bool isChanged() const;
    // The stored request's on flag and angle span, read under the mutex only.
    ZoomPingView pingView() const;

    // Called with the ping configuration's speed of sound, its decimation
    // flag (bit 8 of the range-compression word) and its range lines.
    // Returns the messages to send, in order. Clears the changed mark.
    ZoomMessages Apply(double speedOfSound, bool flag, uint16_t rangeLines);
    // Hands each message to the host's send. Call with no lock held.
    void sendAll(const ZoomMessages& messages);

    // The last message built for a row (the construction message for a row
    // never built, and for rows past the last).
    ZoomMessage message(uint8_t row) const;
    bool twoSectorState() const;

private:
    struct RowAngles {
        bool fetched = false;   // asked of the host for this Apply
        std::vector<float> buffer;
        size_t reported = 0;
    };
    struct Inputs {
        AcousticZoomRequest request;
        uint16_t startSample = 0;
        uint16_t endSample = 0;
        bool flag = false;
        uint16_t rangeLines = 0;
        std::array<RowAngles, RowCount> angles;
    };

    // All three run under m_mutex.
    bool update(uint8_t row, const Inputs& in, ZoomMessages& out);
    void disable(uint8_t row, ZoomMessages& out);
    void applyTwoSector(uint8_t choice, const Inputs& in, ZoomMessages& out);

    std::atomic<ILmrZoomHost*> m_host{nullptr};

    mutable OrderedMutex m_mutex{LockLevel::Component};
    AcousticZoomRequest m_request;
    uint64_t m_generation = 0;                      // grows with every change and mark
    bool m_changed = false;
    bool m_twoSectorState = false;
    std::array<ZoomMessage, RowCount> m_sent{};     // as last built, range lines applied
    std::array<ZoomMessage, RowCount> m_computed{}; // the whole window, before the range lines
    std::array<bool, RowCount> m_stale{true, true, true, true};   // never computed, or disabled since
};

} // namespace lmr
