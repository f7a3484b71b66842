#include "devices/lumora/render/pipe/GridSnap.h"

#include <cmath>
#include <cstdint>

namespace opengl {

namespace {

// Whole centimetres of a length; the small allowance keeps steps such as
// 0.29 m, which are a hair below their value in binary, at their centimetre.
std::int64_t centimetres(double metres) { return static_cast<std::int64_t>(std::trunc(metres * 100.0 + 1e-7)); }

} // namespace

double snapToGrid(double value, double gridStep, bool roundUp)
{
    if (!(gridStep >= kMinGridStep))
        gridStep = kMinGridStep;
    if (!std::isfinite(value) || std::fabs(value) > 1e12)
        return value;
    const std::int64_t a = centimetres(std::fabs(value));
    const std::int64_t b = centimetres(gridStep);
    std::int64_t c = a + b / 2 - ((a + b / 2) % b);
    const bool positive = value >= 0.0;
    if (roundUp) {
        if (positive && c < a)
            c += b;
        if (!positive && c > a)
            c -= b;
    } else {
        if (positive && c > a)
            c -= b;
        if (!positive && c < a)
            c += b;
    }
    const double metres = static_cast<double>(c) / 100.0;
    return positive ? metres : -metres;
}

bool halveGridStep(double& gridStep)
{
    const double half = gridStep / 2.0;
    if (!(half >= kMinGridStep))
        return false;
    gridStep = half;
    return true;
}

} // namespace opengl
