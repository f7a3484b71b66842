/*
 * Works from the transmitter settings to the filter band and length, then picks a sample rate,
 * rounds it to what the clock divider can give and counts the taps that fit. Too many taps are
 * capped, and the rate is derived again from the cap.
 */
#include "devices/profiler/records/ReceiverFigures.h"

#include <algorithm>
#include <cmath>

namespace sbp {

namespace {

constexpr double kClockHz = 64'000'000.0;
constexpr std::uint32_t kMaxTaps = 512;
constexpr double kMinDivider = 16.0;

// The clock divider for a wanted rate d: rounded up unless it is all but whole, at least 16.
std::uint16_t dividerFor(double d)
{
    // Rounding up keeps the real rate at or below the wanted one: 3 MHz gives 21.33, so divider 22
    // and 2,909,090 Hz.
    double divider = kClockHz / d;
    const double whole = std::floor(divider);
    if (divider - whole > 0.0001)
        divider = whole + 1.0;
    else
        divider = whole;
    return static_cast<std::uint16_t>(std::clamp(divider, kMinDivider, 65535.0));
}

} // namespace

double ReceiverSampling::macTimeMicroseconds() const
{
    return sampleRate ? static_cast<double>(macTaps()) / sampleRate * 1'000'000.0 : 0.0;
}

ReceiverFigures receiverFigures(const TransmitterSettings& tx, std::uint32_t macBlocksChannel1,
                                std::uint32_t macBlocksChannel2, int channel)
{
    ReceiverFigures f;
    // At least 1 each, since these divide below and an increment of 0 would never end the loop.
    const std::uint32_t hf = std::max<std::uint32_t>(tx.hfFrequency, 1);
    const std::uint32_t start = std::max<std::uint32_t>(tx.lfStart, 1);
    const std::uint32_t end = std::max<std::uint32_t>(tx.lfEnd, 1);
    const std::uint32_t increment = std::max<std::uint32_t>(tx.lfIncrement, 1);
    const std::uint32_t length = std::max<std::uint32_t>(tx.lfLength, 1);
    f.filterStart = hf / start / 2;
    f.filterEnd = hf / end / 2;
    for (std::uint32_t lf = start; lf <= end; lf += increment)
        f.frequencySum += lf;
    // hf 100,000, frequencies 5, 10 and 15 (sum 30) and length 10 give 6,000 microseconds.
    f.filterLength = static_cast<std::uint32_t>(std::llround(length * static_cast<double>(f.frequencySum) * 2.0 / hf * 1e6));
    const std::uint32_t b = channel == 1 && macBlocksChannel2 != 0 ? macBlocksChannel2 : macBlocksChannel1;
    if (f.filterLength == 0 || b == 0)
        return f;
    const double t = f.filterLength / 1e6;
    ReceiverSampling s;
    s.macBlocks = b;
    const auto sampleAt = [&s](double d) {
        s.wantedRate = static_cast<std::uint32_t>(d);
        s.divider = dividerFor(d);
        s.sampleRate = static_cast<std::uint32_t>(std::floor(kClockHz / s.divider));
    };
    // 4 blocks over 6,000 microseconds want 258,199 Hz; divider 248 gives 258,064 Hz and 387 taps.
    sampleAt(static_cast<double>(std::llround(std::sqrt(b * 100'000'000.0 / t))));
    s.taps = static_cast<std::uint32_t>(std::floor(std::floor(s.sampleRate * t) / b));
    if (s.taps > kMaxTaps) {
        s.taps = kMaxTaps;
        sampleAt(static_cast<double>(std::llround(b * static_cast<double>(kMaxTaps) / t)));
    }
    f.sampling = s;
    return f;
}

} // namespace sbp
