#pragma once
// Sample-level work on one ping line: run-length decoding and the
// saturation filter.

#include <cstddef>
#include <cstdint>

namespace lmr::ping {

// Decodes at most beamCount samples from n coded bytes; returns the count.
// A trailing 0 byte with nothing after it stands for one zero sample.
size_t decodeRunLength(const uint8_t* coded, size_t n, uint8_t* out, size_t beamCount);

struct SaturationSettings {
    int32_t levelTenths = 8;
    int32_t attenuationTenths = 5;
};

// Attenuates the samples of one part that lie below level x the part's top,
// when the part is both bright and saturated.
void applySaturationFilter(uint8_t* samples, size_t count, const SaturationSettings& settings);

} // namespace lmr::ping
