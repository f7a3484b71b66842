#include "devices/lumora/imagepath/LatestFrame.h"

#include <utility>
#include <vector>

namespace lumora {

bool LatestFrame::put(const CTgtImg& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wasEmpty = m_count == 0;
    if (m_count == kWaiting) {
        // The oldest waiting gives way; its slot takes the new frame.
        m_first = (m_first + 1) % kWaiting;
        --m_count;
        ++m_replaced;
        ++m_replacedTotal;
        m_behind = true;
        m_keptUpTakes = 0;
    }
    // Copy-assigned: the pixel vector keeps its capacity when the frame fits.
    m_frames[(m_first + m_count) % kWaiting] = frame;
    ++m_count;
    return wasEmpty;
}

bool LatestFrame::take(CTgtImg& out, std::uint64_t& replaced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == 0)
        return false;
    if (m_behind) {
        m_keptUpTakes = m_count <= 1 ? m_keptUpTakes + 1 : 0;
        if (m_keptUpTakes >= kCaughtUpTakes)
            m_behind = false;
        // The older ones give way to the newest.
        const std::size_t older = m_count - 1;
        m_first = (m_first + older) % kWaiting;
        m_count -= older;
        m_replaced += older;
        m_replacedTotal += older;
    }
    CTgtImg& frame = m_frames[m_first];
    // The frame's record has no move of its own: its two large buffers change
    // hands, the rest (a few hundred bytes) is copied.
    std::vector<std::uint8_t> pixels = std::move(frame.m_pixels);
    std::vector<std::uint8_t> zoomPixels = std::move(frame.m_zoomPixels);
    std::vector<std::uint8_t> spare = std::move(out.m_pixels);
    std::vector<std::uint8_t> spareZoom = std::move(out.m_zoomPixels);
    out = frame;
    out.m_pixels = std::move(pixels);
    out.m_zoomPixels = std::move(zoomPixels);
    frame.m_pixels = std::move(spare);
    frame.m_zoomPixels = std::move(spareZoom);
    m_first = (m_first + 1) % kWaiting;
    --m_count;
    replaced = m_replaced;
    m_replaced = 0;
    return true;
}

bool LatestFrame::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count > 0;
}

std::uint64_t LatestFrame::replacedTotal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replacedTotal;
}

} // namespace lumora
