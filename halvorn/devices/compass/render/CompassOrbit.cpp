/*
 * Drags add to two angles held within limits, and the eye is worked out from them on demand;
 * stopping short of the poles keeps the line of sight from running parallel to Y up.
 */
#include "devices/compass/render/CompassOrbit.h"

#include <algorithm>
#include <cmath>

namespace opengl {

QVector3D CompassOrbit::eye() const
{
    return QVector3D(float(std::sin(m_azimuth) * std::cos(m_elevation) * m_distance),
                     float(std::sin(m_elevation) * m_distance),
                     float(std::cos(m_azimuth) * std::cos(m_elevation) * m_distance));
}

void CompassOrbit::drag(double dx, double dy, double intervalMs)
{
    // std::max would pass a NaN interval through, and an infinite one would stop the camera.
    const double interval = std::isfinite(intervalMs) ? std::max(intervalMs, kMinIntervalMs) : kMinIntervalMs;
    m_azimuth += kSpeed * dx / interval;
    m_elevation += kSpeed * dy / interval;
    // Beyond a full turn either way the same direction, however far one step went.
    if (std::abs(m_azimuth) > kAzimuthLimit)
        m_azimuth = std::fmod(m_azimuth, kAzimuthLimit);
    m_elevation = std::clamp(m_elevation, -kElevationLimit, kElevationLimit);
}

} // namespace opengl
