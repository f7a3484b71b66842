#pragma once
// The curve that maps image amplitudes for a percent gain on the current
// heads: identity at 0, an ever stronger logarithmic lift above.

#include <array>
#include <cstdint>

namespace lmr {

using GainRescaleCurve = std::array<uint8_t, 256>;

GainRescaleCurve computeGainRescaleCurve(uint16_t gainParameter);

} // namespace lmr
