/*
 * Takes one ping at a time through a fixed chain of checks and copies its samples into the image
 * row of its bearing. process() returns at the first check that fails, so the flags in the result
 * tell how far a ping got. Image size comes from the pings themselves: limits and step give the
 * line count, the ping gives the bins. placeLine() and outsideSector() are plain arithmetic on
 * head steps and rely on process() having validated the values first.
 */
#include "devices/mechanical/scan/ScanLineProcessor.h"

#include "devices/mechanical/scan/SampleStatistics.h"
#include "devices/mechanical/scan/ScanGeometry.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include <QString>

#include <algorithm>

namespace mechsonar {

LinePlace placeLine(std::uint32_t m, std::uint32_t o, std::uint32_t w, std::uint32_t step)
{
    LinePlace place;
    std::uint32_t end = o;
    if (m > o) {
        end = o + kStepsPerTurn;
        place.index = w < m ? (kStepsPerTurn - m) / step + w / step : (w - m) / step;
    } else {
        place.index = (w - m) / step;
    }
    place.lines = (end - m) / step;
    return place;
}

QString bearingDiagnostic(double bearing) { return QString("<< Ping Reply (Brg = %1°)").arg(bearing); }

// Both limits count as inside. In 6000..400 step 3000 is outside, while 6100 and 100 are inside;
// equal limits exclude nothing.
bool outsideSector(std::uint32_t m, std::uint32_t o, std::uint32_t w)
{
    if (m < o)
        return w < m || w > o;
    if (m > o)
        return w < m && w > o;
    return false;
}

// With both sizes 0 the next accepted ping allocates the image anew. The dropped count and the
// last bearing stay.
void ScanLineProcessor::clear()
{
    m_image.clear();
    m_lines = 0;
    m_bins = 0;
}

PingResult ScanLineProcessor::process(const SonarDataReplyMsg& ping, PingContext& ctx)
{
    PingResult result;
    if (!ctx.userBlockReceived && !ctx.busy && !ctx.passive) {
        result.rebootRequested = true;
        return result;
    }
    const std::uint32_t step = ping.stepSize();
    // The step is a divisor in placeLine(), so zero must leave here.
    if (step == 0) {
        if (!ctx.sonUserReceived)
            result.diagnostics.push_back("<< Ping Reply (Error: steps is 0)");
        return result;
    }
    const std::uint32_t b = ping.bearing();
    result.bearing = bearingFromSteps(b);
    result.bearingKnown = true;

    std::uint32_t m = ping.leftLimit();
    std::uint32_t o = ping.rightLimit();
    // A passive model adopts the head's sector, and of the head controls only the bit 0x2. Doing
    // this first keeps the limit comparison further down from asking for a re-send.
    if (ctx.passive && ctx.leftLimit && ctx.rightLimit && (m != *ctx.leftLimit || o != *ctx.rightLimit)) {
        *ctx.leftLimit = static_cast<std::uint16_t>(m);
        *ctx.rightLimit = static_cast<std::uint16_t>(o);
        if (ctx.headControls)
            *ctx.headControls = static_cast<std::uint16_t>((*ctx.headControls & ~0x2u) | (ping.headControls() & 0x2u));
    }
    if (m >= kStepsPerTurn || o >= kStepsPerTurn)
        return result;
    const std::uint32_t w = b == kStepsPerTurn ? 0 : b;
    if (w >= kStepsPerTurn)
        return result;
    // Equal limits are an error except 0 and 0, which stand for the whole circle and become
    // 0..6399.
    if (m == o) {
        if (m != 0) {
            result.diagnostics.push_back("<< Ping Reply (Error: sector size is 0)");
            return result;
        }
        o = kStepsPerTurn - 1;
    }
    if (outsideSector(m, o, w))
        ++result.parameterResends;
    // Compares the ping's raw limits, because o may have been replaced above. Together with the
    // sector test this can add two re-sends for one ping.
    if (ctx.leftLimit && ctx.rightLimit && !ctx.sonUserReceived &&
        (ping.leftLimit() != *ctx.leftLimit || ping.rightLimit() != *ctx.rightLimit))
        ++result.parameterResends;

    const LinePlace place = placeLine(m, o, w, step);
    const std::uint32_t bins = ping.binCount();
    if (place.lines == 0 || bins == 0)
        return result;
    // copy_n below reads `bins` bytes, so the samples must number exactly that.
    if (bins > kMaxBins || ping.samples.size() != bins) {
        ++m_dropped;
        return result;
    }
    result.processed = true;
    if (place.lines != m_lines || bins != m_bins) {
        m_lines = place.lines;
        m_bins = bins;
        m_image.assign(std::size_t(m_lines) * m_bins, 0);
    }
    // A step left of a non-wrapping sector makes w - m wrap to a huge index. Such a ping counts as
    // processed, but this test keeps the copy inside the image.
    if (place.index < m_lines) {
        m_increasing = result.bearing >= m_currentBearing;
        m_currentBearing = result.bearing;
        m_stepAngle = step * 0.0625 * 0.9;
        const std::uint8_t* samples = ping.samples.data();
        std::copy_n(samples, bins, m_image.begin() + std::ptrdiff_t(std::size_t(place.index) * bins));
        result.stored = true;
        result.lineIndex = static_cast<int>(place.index);
        // With five bins or fewer, mean and peak stay empty and the division by zero is avoided.
        if (bins > kSkippedSamples) {
            const SampleStatistics levels = sampleStatistics(samples + kSkippedSamples, bins - kSkippedSamples);
            result.mean = levels.sum / (bins - kSkippedSamples);
            result.peak = levels.peak;
        }
    }
    return result;
}

} // namespace mechsonar
