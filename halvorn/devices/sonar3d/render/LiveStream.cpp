/*
 * Queues finite points in frames: append fills the newest frame and takeFrame removes the oldest.
 */
#include "devices/sonar3d/render/LiveStream.h"

namespace sonar3d {

std::size_t LiveStream::append(const GpuPoint* points, std::size_t count)
{
    if (!points)
        return 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isFinitePoint(points[i]))
            continue;
        // The last frame is topped up before another starts: 200,000 finite points on an empty
        // list give frames of 163,840 and 36,160.
        if (m_frames.empty() || m_frames.back().size() >= kCapacity) {
            if (m_frames.size() >= kMaxWaitingFrames)
                m_frames.pop_front();
            m_frames.emplace_back();
        }
        m_frames.back().push_back(points[i]);
        ++taken;
    }
    return taken;
}

bool LiveStream::takeFrame(std::vector<GpuPoint>& frame)
{
    frame.clear();
    if (m_frames.empty())
        return false;
    // Swapping hands over the storage without copying points.
    frame.swap(m_frames.front());
    m_frames.pop_front();
    return true;
}

std::size_t LiveStream::waitingPoints() const
{
    std::size_t total = 0;
    for (const auto& f : m_frames)
        total += f.size();
    return total;
}

} // namespace sonar3d
