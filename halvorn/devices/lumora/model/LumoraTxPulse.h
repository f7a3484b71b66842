#pragma once
// The manual transmit pulse length the sonar is sent, in cycles, from the
// multiplier of the range the settings keep (1 to 4) and the range in metres.

#include <cmath>
#include <cstdint>
#include <limits>

namespace gui {

// 0 (the sonar chooses) when `automatic`, or when the product is not positive;
// otherwise the multiplier times the range, rounded to the nearest cycle.
inline std::uint32_t lumoraManualTxPulseLength(double multiplier, double rangeMetres, bool automatic)
{
    if (automatic)
        return 0;
    const double cycles = std::floor(multiplier * rangeMetres + 0.5);
    if (!(cycles > 0.0))
        return 0;
    if (cycles >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(cycles);
}

} // namespace gui
