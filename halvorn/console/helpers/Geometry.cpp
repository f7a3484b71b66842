#include "console/helpers/Geometry.h"

#include <cmath>
#include <limits>

namespace console {

namespace {
constexpr double Pi = 3.14159265358979323846;
}

Quaternion eulerToQuaternion(double a1, double a2, double a3)
{
    const double c1 = std::cos(a1 * Pi / 360.0), s1 = std::sin(a1 * Pi / 360.0);
    const double c2 = std::cos(a2 * Pi / 360.0), s2 = std::sin(a2 * Pi / 360.0);
    const double c3 = std::cos(a3 * Pi / 360.0), s3 = std::sin(a3 * Pi / 360.0);
    Quaternion q;
    q.w = c1 * c2 * c3 + s1 * s2 * s3;
    q.x = c1 * c2 * s3 - s1 * s2 * c3;
    q.y = c1 * s2 * c3 + s1 * c2 * s3;
    q.z = s1 * c2 * c3 - c1 * s2 * s3;
    return q;
}

PolarPoint cartesianToPolar(double y, double x)
{
    PolarPoint p;
    p.range = std::sqrt(x * x + y * y);
    p.bearing = std::atan2(y, x) * 180.0 / Pi;
    if (p.bearing < 0.0)
        p.bearing += 360.0;
    return p;
}

double twoWayTimeToRange(uint16_t count, double soundSpeed)
{
    return count * soundSpeed / 2000.0;
}

uint32_t rangeToTwoWayTime(uint16_t range, double soundSpeed)
{
    if (!(soundSpeed > 0.0) || !std::isfinite(soundSpeed))
        return 0;
    const double count = std::floor(range / soundSpeed * 2000.0 + 0.5);
    if (count >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(count);
}

} // namespace console
