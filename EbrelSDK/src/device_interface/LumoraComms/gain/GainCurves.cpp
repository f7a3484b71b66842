/*
 * Computes the gain each sample needs from two-way propagation loss, limits it, and shares it
 * among the three stages. ComputeGainCurves derives the sample spacing first, because the sample
 * count, the first sample and the boost all depend on it. SplitGain then fills the time-varied and
 * amplifier stages, and the digital stage takes what they leave over.
 */
#include "gain/GainCurves.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

constexpr double CarrierLow = 435000.0, CarrierMid = 720000.0, CarrierHigh = 1200000.0;
constexpr double AbsorptionLow = 110.0, AbsorptionMid = 223.0, AbsorptionHigh = 550.0;
// Carrier the boost's range scale refers to.
constexpr double BoostReferenceCarrier = 723379.6296296297;
constexpr double StageOffset = 17.3;   // fixed gain ahead of the stages, dB
constexpr double TvgMax = 47.7, TvgMin = 1.0;
constexpr double AmplifierMax = 15.299, AmplifierMin = -4.6;
constexpr double DigitalMin = -40.0;

double clockFactor(int clockMode) { return clockMode == 2 ? 2.0 : 1.25; }
double amplifierBase(int clockMode) { return clockMode == 2 ? 2.0 : 0.0; }

} // namespace

double AbsorptionForCarrier(double carrierHz)
{
    double best = std::fabs(carrierHz - CarrierMid);
    double absorption = AbsorptionMid;
    if (std::fabs(carrierHz - CarrierLow) < best) {
        best = std::fabs(carrierHz - CarrierLow);
        absorption = AbsorptionLow;
    }
    if (std::fabs(carrierHz - CarrierHigh) < best)
        absorption = AbsorptionHigh;
    return absorption;
}

GainStageSplit SplitGain(double total, double base)
{
    // The time-varied stage does the work while the amplifier rests at base; the amplifier moves
    // only once the other stage is at a limit. With base 2, a total of 30 gives 28 and 2, 55 gives
    // 47.7 and 7.3, and 0 gives 1 and -1.
    if (total > base + TvgMax)
        return {TvgMax, std::max(base, std::min(AmplifierMax, total - TvgMax))};
    if (total > base + TvgMin)
        return {std::max(TvgMin, total - base), base};
    return {TvgMin, std::min(base, std::max(AmplifierMin, total - TvgMin))};
}

double AppliedBoost(const GainCurveInputs& in, double resolution, bool highResolution)
{
    const double reference = (in.speedOfSoundX10 / 10.0) / BoostReferenceCarrier * 4.0;
    const int endRange = highResolution ? in.endRange / 2 : in.endRange;
    double boost = in.boost2;
    // If resolution equals reference, the blend ends at 2048 lines. With boost2 = 12 and boost3 =
    // 30, 512 lines give 30 - 0.25 * 18 = 25.5.
    if (reference / resolution * 2048.0 > endRange)
        boost = in.boost3 - resolution / reference * endRange / 2048.0 * (in.boost3 - in.boost2);
    return (boost - in.boost1) * in.percent / 100.0 + in.boost1;
}

bool ComputeGainCurves(const GainCurveInputs& in, const GainCurveRequest& request, GainCurves& out)
{
    // The factors make four carrier wavelengths per sample: 1500 m/s at 720 kHz gives about 8.33
    // mm, or some 18000 samples over 150 m.
    const double c = (in.speedOfSoundX10 / 10.0) / request.carrierHz * 32.0 * 0.25 * 0.5;
    // Written as a negation so that NaN fails too; a zero carrier is caught as infinity or NaN.
    if (!(c > 0.0) || !std::isfinite(c))
        return false;
    const double samples = std::ceil(in.farRange / c);
    if (!(samples >= 1.0))
        return false;
    // Compared as double before the cast, since a huge count might not fit size_t.
    const size_t n = samples > static_cast<double>(MaxGainCurveSamples) ? MaxGainCurveSamples
                                                                          : static_cast<size_t>(samples);
    const double first = std::ceil(in.nearRange / c);
    // Capped at n - 1, so at least one sample is computed and the back-fill below has a source.
    const size_t i0 = first > 0.0 ? std::min(n - 1, static_cast<size_t>(std::min(first, samples))) : 0;

    const double alpha = AbsorptionForCarrier(request.carrierHz);
    const double boost = AppliedBoost(in, c, request.highResolution);
    const double ceilingGain = 20.0 * std::log10(clockFactor(request.clockMode));
    const double base = amplifierBase(request.clockMode);

    out.resolution = c;
    out.absorption = alpha;
    out.firstSample = i0;
    out.tvg.assign(n, 0.0);
    out.amplifier.assign(n, 0.0);
    out.digital.assign(n, 0.0);
    for (size_t j = i0; j < n; ++j) {
        const double r = static_cast<double>(j) * c;
        const double loss = r * alpha / 1000.0 + std::log10(r) * in.spreading;
        double required = 2.0 * loss + in.offset - (in.sourceTerm + in.receiveTerm);
        // Required gain plus boost never exceeds the clamp after this.
        if (in.clamp < required + boost)
            required = in.clamp - boost;
        const double ceiling = ceilingGain - (in.sourceTerm - 2.0 * loss) - in.receiveTerm + in.offset;
        // The ceiling is compared with the gain before boost. When it applies, the analog stages
        // get less and the digital stage makes up the difference.
        const double total = (required > ceiling ? ceiling : required + boost) - StageOffset;
        const GainStageSplit split = SplitGain(total, base);
        out.tvg[j] = split.tvg;
        out.amplifier[j] = split.amplifier;
        // With required plus boost at 60 and no ceiling, the total is 42.7; at base 0 the split is
        // 42.7 and 0, leaving 0 for the digital stage.
        out.digital[j] = std::max(DigitalMin, required + boost - (split.tvg + StageOffset + split.amplifier));
    }
    for (size_t j = 0; j < i0; ++j) {
        out.tvg[j] = out.tvg[i0];
        out.amplifier[j] = out.amplifier[i0];
        out.digital[j] = out.digital[i0];
    }
    return true;
}

} // namespace lmr
