/*
 * Dims the weaker pixels of range-line segments that have both a high maximum and a high mean,
 * working in place on the image. Each segment is measured in one pass and dimmed in a second,
 * since the threshold depends on its maximum. The report takes its maximum and mean from the
 * values before dimming, and includes segments that are left as they were.
 */
#include "devices/lumora/imagepath/SaturationFilter.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"

#include <algorithm>

namespace lumora {

namespace {

constexpr int kBrightPixel = 20;
constexpr int kSaturatedMaximum = 128;
constexpr float kSaturatedMean = 30.0f;
constexpr int kReportedDistribution = 60;

} // namespace

int saturationSegments(std::uint32_t beams, int pingMode)
{
    if ((beams == 1024 && (pingMode == 4 || pingMode == 9)) || (beams == 160 && pingMode == 10))
        return 2;
    return 1;
}

SaturationReport applySaturationFilter(CTgtImg& image, const SaturationFilterSettings& settings, int pingMode)
{
    SaturationReport report;
    const std::size_t beams = image.m_beamCount;
    if (beams == 0 || image.m_bytesPerPixel != 1)
        return report;
    // Counts no more lines than the pixel buffer holds whole, so a short buffer is not overrun.
    const std::size_t lines = std::min<std::size_t>(image.m_rangeCount, image.m_pixels.size() / beams);
    const std::size_t segments = std::size_t(saturationSegments(image.m_beamCount, pingMode));
    // Cannot be 0: two segments are chosen just for 1024 or 160 beams, giving 512 or 80.
    const std::size_t length = beams / segments;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t s = 0; s < segments; ++s) {
            std::uint8_t* segment = image.m_pixels.data() + line * beams + s * length;
            long sum = 0;
            long bright = 0;
            int maximum = 0;
            for (std::size_t i = 0; i < length; ++i) {
                sum += segment[i];
                bright += segment[i] > kBrightPixel;
                maximum = std::max<int>(maximum, segment[i]);
            }
            // Whole percent of bright pixels; it feeds the log, not the decision to dim.
            const long distribution = bright * 100 / long(length);
            const float mean = std::max(0.0f, float(sum) / float(length));
            if (distribution > kReportedDistribution) {
                SYS_LOG(debug) << "Distribution % = " << distribution;
            }
            report.largestMaximum = std::max(report.largestMaximum, maximum);
            report.largestMean = std::max(report.largestMean, mean);
            if (maximum <= kSaturatedMaximum || !(mean > kSaturatedMean))
                continue;
            // With sensitivity 5 and a maximum of 200 the threshold is 100; at level 3 a pixel of
            // 80 then becomes 7 x 80 / 10 = 56.
            const int threshold = settings.sensitivity * maximum / 10;
            for (std::size_t i = 0; i < length; ++i)
                if (segment[i] < threshold)
                    segment[i] = std::uint8_t(std::clamp((10 - settings.level) * int(segment[i]) / 10, 0, 255));
            ++report.segmentsDimmed;
        }
    }
    SYS_LOG(debug) << "Max = " << report.largestMaximum;
    SYS_LOG(debug) << "Intensity = " << report.largestMean;
    return report;
}

} // namespace lumora
