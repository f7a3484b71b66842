/*
 * Puts the zoom samples of each ping into a row chosen by its bearing within the zoom sector.
 * Pings without a zoom part are passed over silently, while a malformed zoom part is counted as
 * dropped and gives a diagnostic. The image is reallocated and zeroed when the line or bin count
 * changes.
 */
#include "devices/mechanical/scan/ZoomImage.h"

#include "devices/mechanical/scan/ScanTiming.h"

#include <algorithm>

namespace mechsonar {

void ZoomImage::clear()
{
    m_image.clear();
    m_lines = 0;
    m_bins = 0;
}

void ZoomImage::zero() { std::fill(m_image.begin(), m_image.end(), std::uint8_t(0)); }

ZoomPingResult ZoomImage::process(const SonarDataReplyMsg& ping, devset::ZoomParamsInfo& zoom, std::uint16_t numBins,
                                  bool passive)
{
    ZoomPingResult result;
    const std::uint32_t step = ping.stepSize();
    if (step == 0 || !ping.zoomPresent)
        return result;
    const ZoomHeader& header = ping.zoomHeader;
    if (header.marker() != kZoomMarker)
        return result;
    // Must come before the limits are read below, so that the checks and the row use the head's
    // own window.
    if (passive) {
        zoom.leftLimit = header.leftLimit();
        zoom.rightLimit = header.rightLimit();
        zoom.startBin = header.startBin();
        zoom.endBin = std::min(header.endBin(), numBins);
    }
    std::uint32_t zl = zoom.leftLimit;
    std::uint32_t zr = zoom.rightLimit;
    if (zl >= kStepsPerTurn || zr >= kStepsPerTurn) {
        result.diagnostics.push_back("<< Ping Reply (Error: zoom limits invalid)");
        ++m_dropped;
        return result;
    }
    if (zl == zr) {
        if (zl != 0) {
            result.diagnostics.push_back("<< Ping Reply (Error: zoom sector size is 0)");
            ++m_dropped;
            return result;
        }
        // Limits 0 and 0 stand for the whole circle.
        zr = kStepsPerTurn - 1;
    }
    // Unwraps a sector through step 0: 6000..400 ends at 6800, which makes 50 lines at step 16.
    const std::uint32_t end = zl <= zr ? zr : zr + kStepsPerTurn;
    const std::uint32_t lines = (end - zl) / step;
    const std::uint32_t n = header.binCount();
    // The bins must also all be present: a zoom part cut short is not believed.
    if (lines == 0 || n == 0 || n > kMaxBins || lines > kStepsPerTurn / step || ping.zoomSamples.size() != n) {
        result.diagnostics.push_back("<< Ping Reply (Error: zoom data invalid)");
        ++m_dropped;
        return result;
    }
    if (lines != m_lines || n != m_bins) {
        m_lines = lines;
        m_bins = n;
        // One row more than the line count, because a ping on the right limit lands there: bearing
        // 400 in 6000..400 gives row 800 / 16 = 50.
        m_image.assign(std::size_t(lines + 1) * n, 0);
    }
    const std::uint32_t b = ping.bearing();
    const std::uint32_t row = ((b >= zl ? b : b + kStepsPerTurn) - zl) / step;
    // Bearings beyond the sector give rows past the end and are skipped, for example 500 in that
    // sector with row 56.
    if (std::size_t(row) * n < m_image.size()) {
        std::copy(ping.zoomSamples.begin(), ping.zoomSamples.end(),
                  m_image.begin() + std::ptrdiff_t(std::size_t(row) * n));
        result.stored = true;
    }
    // Reported even when the row was not stored.
    if (passive)
        result.area = ZoomRect{header.x(), header.y(), header.widthCm() / 100.0, header.heightCm() / 100.0};
    return result;
}

} // namespace mechsonar
