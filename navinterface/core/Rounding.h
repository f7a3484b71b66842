#pragma once
#include <cmath>

namespace zephalnav {

// Rounds to a multiple of 10^-decimals, halves to the even neighbour.
inline double roundTo(double value, int decimals)
{
    const double step = std::pow(10.0, -decimals);
    return std::nearbyint(value / step) * step;
}

} // namespace zephalnav
