#pragma once
// The live inset's staging list. The inset's GPU buffer holds one frame of
// 163,840 points; a larger batch is cut here into buffer-sized frames that
// the inset shows one after the other, so the upload never writes past the
// buffer. Only a bounded number of frames waits: the oldest go first.
// GUI thread only.

#include "devices/sonar3d/render/GpuPoint.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace sonar3d {

class LiveStream {
public:
    static constexpr std::size_t kCapacity = 163840;
    static constexpr std::size_t kBufferBytes = kCapacity * sizeof(GpuPoint);
    static constexpr std::size_t kMaxWaitingFrames = 8;

    // Points with a non-finite value are refused; returns how many were taken.
    std::size_t append(const GpuPoint* points, std::size_t count);

    // The next frame's points (at most kCapacity), or false when nothing waits.
    bool takeFrame(std::vector<GpuPoint>& frame);

    std::size_t waitingFrames() const { return m_frames.size(); }
    std::size_t waitingPoints() const;

private:
    std::deque<std::vector<GpuPoint>> m_frames;
};

} // namespace sonar3d
