#pragma once
// The receiver gain the sonar needs at every range sample: the analog
// amplifier's DAC code and the digital gain in dB that makes up the rest.

#include <cstdint>
#include <vector>

namespace lmr {

class CLumoraGainVars;

struct RangeGainCurves {
    std::vector<double> dacCode;      // 1024..3500, 0.0178 dB per code
    std::vector<double> digitalGain;  // dB
};

// Samples that cover the first 120 m at the given resolution; 0 when the
// resolution is unusable (not positive, not finite, or finer than a ping
// can carry).
int64_t rangeTableSamples(double metresPerSample);

// Both curves over rangeTableSamples(metresPerSample) samples.
RangeGainCurves computeRangeGainCurves(const CLumoraGainVars& record, double metresPerSample);

} // namespace lmr
