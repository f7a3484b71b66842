#pragma once
// Small numeric range helpers shared by the processors.

#include <cstdint>

namespace zephalnav {

// Both tests look at the value handed in: lower first, then upper.
inline uint16_t LimitWord(uint16_t lower, uint16_t upper, uint16_t value)
{
    uint16_t r = value;
    if (value < lower)
        r = lower;
    if (value > upper)
        r = upper;
    return r;
}
inline int32_t LimitInt(int32_t lower, int32_t upper, int32_t value)
{
    int32_t r = value;
    if (value < lower)
        r = lower;
    if (value > upper)
        r = upper;
    return r;
}
inline double LimitFloat(double lower, double upper, double value)
{
    double r = value;
    if (value < lower)
        r = lower;
    if (value > upper)
        r = upper;
    return r;
}
inline bool InRangeFloat(double bound1, double bound2, double value)
{
    const double lo = bound1 < bound2 ? bound1 : bound2;
    const double hi = bound1 < bound2 ? bound2 : bound1;
    return value >= lo && value <= hi;
}
inline bool InRangeCircular(int32_t first, int32_t last, int32_t value)
{
    if (last >= first)
        return value >= first && value <= last;
    return value >= first || value <= last;
}

} // namespace zephalnav
