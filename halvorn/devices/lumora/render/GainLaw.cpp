/*
 * Works out brightness corrections for sonar samples. rescaleToGainLaw asks lineTargetGain for the
 * gain of a range line and rescales a copy, leaving the frame untouched. sumSamples measures
 * whichever bytes it is handed, and gainRatio yields a single factor. The functions share no
 * state.
 */
#include "devices/lumora/render/GainLaw.h"

#include "devices/lumora/render/LumoraFrame.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>
#include <cmath>

namespace opengl {

float gainRatio(double recordedGain, double displayValue)
{
    if (recordedGain == 0.0 || displayValue == 0.0)
        return 1.0f;
    return static_cast<float>(displayValue / recordedGain);
}

std::uint32_t lineTargetGain(const CTgtImg& frame, std::uint32_t line)
{
    const std::int16_t value = lumora_frame::gainValue(frame);
    switch (lumora_frame::gainMode(frame)) {
    case 0: {
        // Unsigned 32-bit arithmetic throughout, as the sonar computes it.
        const std::uint32_t base = static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 8;
        const std::uint32_t slope =
            std::uint32_t(lumora_frame::gainSlope(frame)) * std::uint32_t(lumora_frame::rangeScaleQ(frame)) * line;
        return (base + (slope >> 2)) >> 8;
    }
    case 2:
        if (value < 0 || value > 96)
            return 0;
        // A value of 40 gives 100; the top of the accepted range, 96, gives 63096, still within 16
        // bits.
        return static_cast<std::uint32_t>(std::min(65535.0, std::floor(std::pow(10.0, value / 20.0) + 0.5)));
    default:
        return 0;
    }
}

void rescaleToGainLaw(const CTgtImg& frame, std::vector<std::uint8_t>& copy)
{
    const std::size_t beams = frame.m_beamCount;
    const std::size_t count = lumora_frame::pixelCount(frame);
    copy.assign(frame.m_pixels.begin(), frame.m_pixels.begin() + static_cast<std::ptrdiff_t>(count));
    const std::size_t lines = std::min<std::size_t>(frame.m_rangeCount, frame.m_rangeExtras.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const SRangeExtra& pair = frame.m_rangeExtras[i];
        if (pair.first == 0 || pair.second == 0)
            continue;
        const std::uint32_t target = lineTargetGain(frame, static_cast<std::uint32_t>(i));
        if (target == 0 || target == pair.first)
            continue;
        std::uint8_t* row = copy.data() + i * beams;
        // The product is formed in 64 bits so that it cannot overflow before the division. With
        // target 220 and divisor 200, 100 becomes 110, while 250 would become 275 and is held at
        // 255.
        for (std::size_t b = 0; b < beams; ++b)
            row[b] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, std::uint64_t(row[b]) * target / pair.second));
    }
}

void sumSamples(const std::uint8_t* bytes, std::size_t count, FrameLevels& levels)
{
    if (!bytes || count == 0)
        return;
    // Byte sums in 32-bit blocks let the compiler vectorise the inner loops.
    std::uint64_t sum = 0;
    std::uint8_t peak = 0;
    // A block of 65536 bytes adds up to at most 16711680, so the 32-bit block sum cannot wrap.
    constexpr std::size_t kBlock = 1 << 16;
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t end = std::min(count, start + kBlock);
        std::uint32_t blockSum = 0;
        std::uint8_t blockPeak = 0;
        for (std::size_t i = start; i < end; ++i) {
            blockSum += bytes[i];
            blockPeak = std::max(blockPeak, bytes[i]);
        }
        sum += blockSum;
        peak = std::max(peak, blockPeak);
    }
    levels.mean = static_cast<float>(static_cast<double>(sum) / static_cast<double>(count));
    levels.peak = static_cast<float>(std::clamp<int>(peak, 60, 255));
}

} // namespace opengl
