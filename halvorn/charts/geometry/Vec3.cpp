/*
 * Normalises a vector and measures or turns its x/y part without touching z.
 */
#include "charts/geometry/Vec3.h"

#include <cmath>

namespace geo {

namespace {
constexpr double Pi = 3.141592653589793;
}

double Vec3::normalize()
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length != 0.0) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

double Vec3::bearing() const
{
    double a;
    // A zero x/y part takes the second branch and yields a bearing of π.
    if (x == 0.0)
        a = y > 0.0 ? Pi / 2.0 : 3.0 * Pi / 2.0;
    else
        a = std::atan2(y, x);
    // Adding 4π keeps the fmod argument positive. For (1, 0) the angle is 0 and the bearing π/2.
    return std::fmod(4.0 * Pi - a + Pi / 2.0, 2.0 * Pi);
}

void Vec3::rotateVec2(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both results are computed before x is overwritten, since y needs the old x.
    const double nx = x * c - y * s;
    const double ny = x * s + y * c;
    x = nx;
    y = ny;
}

} // namespace geo
