#include "devices/lumora/imagepath/LatestFrame.h"

#include <utility>
#include <vector>

namespace lumora {

bool LatestFrame::put(const CTgtImg& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copy-assigned: the pixel vector keeps its capacity when the frame fits.
    m_frame = frame;
    const bool wasEmpty = !m_full;
    if (m_full) {
        ++m_replaced;
        ++m_replacedTotal;
    }
    m_full = true;
    return wasEmpty;
}

bool LatestFrame::take(CTgtImg& out, std::uint64_t& replaced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_full)
        return false;
    // The frame's record has no move of its own: its two large buffers change
    // hands, the rest (a few hundred bytes) is copied.
    std::vector<std::uint8_t> pixels = std::move(m_frame.m_pixels);
    std::vector<std::uint8_t> zoomPixels = std::move(m_frame.m_zoomPixels);
    std::vector<std::uint8_t> spare = std::move(out.m_pixels);
    std::vector<std::uint8_t> spareZoom = std::move(out.m_zoomPixels);
    out = m_frame;
    out.m_pixels = std::move(pixels);
    out.m_zoomPixels = std::move(zoomPixels);
    m_frame.m_pixels = std::move(spare);
    m_frame.m_zoomPixels = std::move(spareZoom);
    m_full = false;
    replaced = m_replaced;
    m_replaced = 0;
    return true;
}

bool LatestFrame::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_full;
}

std::uint64_t LatestFrame::replacedTotal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replacedTotal;
}

} // namespace lumora
