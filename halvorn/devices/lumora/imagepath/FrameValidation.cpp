/*
 * Decides whether a frame's counts, tables and buffers agree well enough to be indexed.
 * FrameValidator::accept runs validateFrame, which returns the first fault it meets, then counts
 * the rejection and sometimes logs it. The order of tests matters: the main image's sizes are
 * bounded before they are multiplied, and the zoom check comes last because it builds on a main
 * image and bearing table that have passed. The atomic counters are the only state kept between
 * frames.
 */
#include "devices/lumora/imagepath/FrameValidation.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"

#include <cmath>

namespace lumora {

namespace {

bool finite(double v) { return std::isfinite(v); }

FrameFault checkZoom(const CTgtImg& f)
{
    if (f.m_header.m_zoomEnabled == 0)
        return FrameFault::None;
    // Formed in 64 bits so that large counts do not wrap to a size that happens to match.
    const std::uint64_t bytes = std::uint64_t(f.m_bytesPerPixel) * f.m_zoomRangeCount * f.m_zoomBeamCount;
    if (f.m_zoomBeamCount > kMaxBeams || f.m_zoomRangeCount > kMaxRangeLines || f.m_zoomPixels.size() != bytes)
        return FrameFault::ZoomBlock;
    if (f.m_zoomFirstRange < 0 || f.m_zoomLastRange < f.m_zoomFirstRange)
        return FrameFault::ZoomBlock;
    // No zoom beams and no end beam leave no bearing span to test.
    if (f.m_zoomBeamCount == 0 && f.m_zoomLastBeam == 0)
        return FrameFault::None;
    // The zoom bearings are read from the main table: its span must lie inside it.
    const std::int64_t first = f.m_zoomFirstBeam;
    const std::int64_t last = f.m_zoomLastBeam;
    // Without a table the length is 0, so the test below refuses any zoom span.
    const std::int64_t table = f.m_header.m_bearingCount > 0 ? std::int64_t(f.m_header.m_bearings.size()) : 0;
    // The span's end and the first beam plus the zoom beam count must both fit: with 512 bearings,
    // a first beam of 500 and 20 zoom beams reach 520 and fail.
    if (first < 0 || last <= first || last > std::int64_t(f.m_beamCount) || last > table
        || first + std::int64_t(f.m_zoomBeamCount) > table)
        return FrameFault::ZoomBlock;
    return FrameFault::None;
}

} // namespace

const char* frameFaultName(FrameFault fault)
{
    switch (fault) {
    case FrameFault::None: return "none";
    case FrameFault::EmptyImage: return "empty image";
    case FrameFault::TooLarge: return "too large";
    case FrameFault::PixelBlockSize: return "pixel block size";
    case FrameFault::BearingTable: return "bearing table";
    case FrameFault::SampleRate: return "sample rate";
    case FrameFault::SpeedOfSound: return "speed of sound";
    case FrameFault::RangeLines: return "range lines";
    case FrameFault::ZoomBlock: return "zoom block";
    case FrameFault::PingTime: return "ping time";
    case FrameFault::Count: break;
    }
    return "unknown";
}

FrameFault validateFrame(const CTgtImg& f)
{
    if (f.m_beamCount == 0 || f.m_rangeCount == 0)
        return FrameFault::EmptyImage;
    if (f.m_beamCount > kMaxBeams || f.m_rangeCount > kMaxRangeLines)
        return FrameFault::TooLarge;
    // The display filters and the renderers take one byte per pixel.
    if (f.m_bytesPerPixel != 1 || f.m_pixels.size() != std::size_t(f.m_rangeCount) * f.m_beamCount)
        return FrameFault::PixelBlockSize;
    const CPingHeader& h = f.m_header;
    // The table is optional, but a count without entries or entries without a count is a fault. It
    // may hold more bearings than the image has beams.
    if (h.m_bearingCount > 0 || !h.m_bearings.empty()) {
        if (h.m_bearingCount <= 0 || h.m_bearings.size() != std::size_t(h.m_bearingCount)
            || std::uint32_t(h.m_bearingCount) < f.m_beamCount)
            return FrameFault::BearingTable;
        for (double b : h.m_bearings)
            if (!finite(b))
                return FrameFault::BearingTable;
    }
    // The cast keeps the value because the tests before it leave m_lastRange non-negative.
    if (f.m_firstRange < 0 || f.m_lastRange < f.m_firstRange || std::uint32_t(f.m_lastRange) > 16u * kMaxRangeLines)
        return FrameFault::RangeLines;
    if (h.m_sampleRate == 0)
        return FrameFault::SampleRate;
    // The negated comparison refuses NaN, the second test infinity.
    if (!(h.m_speedOfSound > 0.0f) || !std::isfinite(h.m_speedOfSound))
        return FrameFault::SpeedOfSound;
    if (!finite(h.m_pingTime))
        return FrameFault::PingTime;
    return checkZoom(f);
}

bool FrameValidator::accept(const CTgtImg& frame)
{
    const FrameFault fault = validateFrame(frame);
    if (fault == FrameFault::None)
        return true;
    // The atomic increment returns the new value, so threads dropping frames at once get different
    // counts and the first is logged once.
    const std::uint64_t count = ++m_dropped[std::size_t(fault)];
    // The first of a kind and then every thousandth: a broken stream must not flood the log.
    if (count == 1 || count % 1000 == 0) {
        SYS_LOG(warning) << "Sonar frame dropped (" << frameFaultName(fault) << "), " << count << " so far";
    }
    return false;
}

std::uint64_t FrameValidator::dropped(FrameFault fault) const
{
    // Count would index one past the array's end, and accept never counts None.
    if (fault == FrameFault::None || fault == FrameFault::Count)
        return 0;
    return m_dropped[std::size_t(fault)].load();
}

std::uint64_t FrameValidator::droppedTotal() const
{
    std::uint64_t total = 0;
    // The counters are read one after another, so drops made meanwhile may be only partly
    // included.
    for (const auto& count : m_dropped)
        total += count.load();
    return total;
}

} // namespace lumora
