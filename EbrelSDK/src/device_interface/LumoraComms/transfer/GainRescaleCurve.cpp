/*
 * Builds a 256-entry lookup table by sampling an exponential curve and rounding each entry to the
 * nearest byte.
 */
#include "transfer/GainRescaleCurve.h"

#include <algorithm>
#include <cmath>

namespace lmr {

GainRescaleCurve computeGainRescaleCurve(uint16_t gainParameter)
{
    GainRescaleCurve curve{};
    // A zero gain would make the divisor of the scale 0, so the identity is filled in directly.
    if (gainParameter == 0) {
        for (size_t i = 0; i < curve.size(); ++i)
            curve[i] = static_cast<uint8_t>(i);
        return curve;
    }
    const double exponentStep = -static_cast<double>(gainParameter) / 2550.0;
    // Scaled so that entry 255 lands on 255: gain 10 gives a scale of 283.33, and entry 128
    // becomes 194.
    const double scale = 255.0 / (1.0 - std::pow(10.0, exponentStep * 255.0));
    for (size_t i = 0; i < curve.size(); ++i) {
        const double value = std::floor(scale * (1.0 - std::pow(10.0, static_cast<double>(i) * exponentStep)) + 0.5);
        curve[i] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return curve;
}

} // namespace lmr
