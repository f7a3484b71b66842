#pragma once
// How many times a captured frame goes into the video: once for each frame
// slot of the target interval that has passed since the previous frame, at
// most kMaxRepeats, the remainder carried to the next frame. This keeps the
// file's time base in step with real time when capturing runs slower than
// the requested rate.

#include <algorithm>
#include <cstdint>

namespace capture {

class FrameSlots {
public:
    static constexpr std::int64_t kMaxRepeats = 15;

    // A zero interval would divide by zero; the shortest slot is 1 ms.
    void setTargetInterval(std::int64_t ms) { m_target = std::max<std::int64_t>(ms, 1); }
    std::int64_t targetInterval() const { return m_target; }
    void reset() { m_accumulated = 0; }
    std::int64_t carried() const { return m_accumulated; }

    // The number of writes for a frame that arrives elapsedMs after the last.
    std::int64_t take(std::int64_t elapsedMs)
    {
        const std::int64_t count = std::min((m_accumulated + elapsedMs) / m_target, kMaxRepeats);
        m_accumulated += elapsedMs - count * m_target;
        return count;
    }

private:
    std::int64_t m_target = 1;
    std::int64_t m_accumulated = 0;
};

} // namespace capture
