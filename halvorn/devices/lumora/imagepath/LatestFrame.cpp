#include "devices/lumora/imagepath/LatestFrame.h"

#include <utility>
#include <vector>

namespace lumora {

LatestFrame::LatestFrame(std::function<Clock::time_point()> now) : m_now(std::move(now)) {}

void LatestFrame::dropOldest()
{
    // Its slot is the next to take a frame; its buffers stay for that one.
    m_first = (m_first + 1) % kWaiting;
    --m_count;
    ++m_replaced;
    ++m_replacedTotal;
}

bool LatestFrame::put(const CTgtImg& frame)
{
    const Clock::time_point now = m_now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wasEmpty = m_count == 0;
    if (m_count == kWaiting)
        dropOldest();
    // Copy-assigned: the pixel vector keeps its capacity when the frame fits.
    const std::size_t slot = (m_first + m_count) % kWaiting;
    m_frames[slot] = frame;
    m_putAt[slot] = now;
    ++m_count;
    return wasEmpty;
}

bool LatestFrame::take(CTgtImg& out, std::uint64_t& replaced)
{
    const Clock::time_point now = m_now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count == 0)
        return false;
    while (m_count > 1 && now - m_putAt[m_first] > kStale)
        dropOldest();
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
