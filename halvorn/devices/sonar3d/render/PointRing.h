#pragma once
// The staging list and ring bookkeeping of a point-cloud chunk or a sprite
// cloud. Any thread may append; the GUI thread takes the staged points once
// per frame together with the one or two copies that place them in the
// preallocated GPU buffer. Only the newest `capacity` staged points are
// kept: older ones would be overwritten in the ring anyway, and the write
// position still advances past them, so the buffer ends up as if every
// point had been written.

#include "devices/sonar3d/render/GpuPoint.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace sonar3d {

// `count` staged points from index `source` go to ring slot `slot` onwards.
struct RingCopy {
    std::size_t source = 0;
    std::size_t slot = 0;
    std::size_t count = 0;
};

struct RingUpload {
    std::vector<GpuPoint> points;
    RingCopy copies[2];
    int copyCount = 0;
};

class PointRing {
public:
    // 64 MiB of GPU points per chunk or cloud.
    static constexpr std::size_t kMaxCapacity = 4u * 1024u * 1024u;

    // A capacity of 0 or above kMaxCapacity gives a ring that refuses every point.
    explicit PointRing(std::size_t capacity);

    bool valid() const { return m_capacity != 0; }
    std::size_t capacity() const { return m_capacity; }

    // Any thread. Points with a non-finite value are refused; returns how many were taken.
    std::size_t append(const GpuPoint* points, std::size_t count);
    std::size_t stagedCount() const;

    // GUI thread: moves the staged points into `upload` with their copies and
    // advances the write index and drawn count. Without `keepOlder` the
    // points drawn so far are forgotten and the staged ones start again at
    // slot 0. False when nothing was staged (nothing is forgotten then).
    bool takeUpload(RingUpload& upload, bool keepOlder = true);

    std::size_t writeIndex() const { return m_writeIndex; }
    std::size_t drawnCount() const { return m_drawnCount; }

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::vector<GpuPoint> m_staged;
    std::size_t m_skipped = 0; // staged points dropped since the last upload
    // Touched by the GUI thread only.
    std::size_t m_writeIndex = 0;
    std::size_t m_drawnCount = 0;
};

} // namespace sonar3d
