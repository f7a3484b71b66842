#pragma once
// The compass view's camera orbit: a point on a sphere round the sensor,
// turned by mouse drags. A drag's step is divided by the interval between the
// view's last two paints, so the orbit speed follows the frame rate; two
// paints in the same millisecond count as 1 ms apart.

#include <QVector3D>

namespace opengl {

class CompassOrbit {
public:
    static constexpr double kStartAzimuth = 1.5707963267948966;   // pi / 2
    static constexpr double kStartElevation = 0.2;
    static constexpr double kSpeed = 0.25;
    static constexpr double kAzimuthLimit = 6.283185307179586;    // 2 pi
    static constexpr double kElevationLimit = 1.5533430342749535; // 89 degrees
    static constexpr double kMinIntervalMs = 1.0;

    double azimuth() const { return m_azimuth; }
    double elevation() const { return m_elevation; }
    double distance() const { return m_distance; }
    void setDistance(double distance) { m_distance = distance; }
    // The camera's place, looking at the origin with Y up.
    QVector3D eye() const;
    // A drag by (dx, dy) pixels (anchor minus position) with `intervalMs` between the last two paints.
    void drag(double dx, double dy, double intervalMs);

private:
    double m_azimuth = kStartAzimuth;
    double m_elevation = kStartElevation;
    double m_distance = 4.2;
};

} // namespace opengl
