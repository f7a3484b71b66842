#pragma once
// The three gain curves of a current head along the range, one value per
// sample at decimation 32: T (time-varied stage), A (amplifier stage) and
// D (digital stage). Pure computation; GainCoefficients feeds it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

struct GainCurveInputs {
    double spreading = 20.0;              // s
    double sourceTerm = 20.0 * std::log10(280.0) + 153.4;   // E
    double receiveTerm = -200.8;          // G
    double offset = 5.0;                  // F
    double nearRange = 0.2;               // m
    double farRange = 150.0;              // m
    double speedOfSoundX10 = 15000.0;     // m/s x 10
    uint16_t endRange = 0;                // range lines
    double percent = 0.0;                 // p
    double boost1 = 6.0, boost2 = 12.0, boost3 = 30.0;
    double clamp = 95.0;                  // C
};

struct GainCurveRequest {
    double carrierHz = 0.0;
    int clockMode = 0;
    bool highResolution = false;
};

struct GainCurves {
    double resolution = 0.0;   // m per sample
    double absorption = 0.0;   // dB/km
    size_t firstSample = 0;    // i0; samples before it repeat it
    std::vector<double> tvg;        // T
    std::vector<double> amplifier;  // A
    std::vector<double> digital;    // D
};

struct GainStageSplit {
    double tvg;
    double amplifier;
};

// The tables describe at most 1022 runs of 63 samples; samples beyond that
// could never reach the sonar, so the curves stop there.
constexpr size_t MaxGainCurveSamples = 1022 * 63;

// Absorption (dB/km) of the nearest of the 435 kHz, 720 kHz and 1.2 MHz
// carriers; a tie keeps the 720 kHz value.
double AbsorptionForCarrier(double carrierHz);

// Splits a total gain (dB) between the time-varied stage and the amplifier
// around the amplifier's base gain.
GainStageSplit SplitGain(double total, double base);

// Boost applied at the end range: blends from b2 towards b3 for short ranges,
// then scales between b1 and that by the percent gain.
double AppliedBoost(const GainCurveInputs& in, double resolution, bool highResolution);

// False (curves untouched) when the resolution is not a positive finite
// number or the range holds no sample.
bool ComputeGainCurves(const GainCurveInputs& in, const GainCurveRequest& request, GainCurves& out);

} // namespace lmr
