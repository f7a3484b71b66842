/*
 * Converts between positions and earth-centred vectors on a sphere, and builds a local frame from
 * them. The frame aims at a point 100 m along the heading, found by GeoPosition, which itself
 * converts through latLongToXYZ.
 */
#include "application/geodesy/Geodesy.h"

#include "application/geodesy/GeoPosition.h"

#include <QMatrix4x4>

#include <cmath>

namespace app {

Vec3 latLongToXYZ(const CLatLong& position)
{
    const double phi = position.latitude() * pi / 180.0;
    const double lambda = position.longitude() * pi / 180.0;
    const double r = earthRadius + position.altitude();
    return {std::cos(phi) * r * std::sin(lambda), std::sin(phi) * r, -std::cos(phi) * r * std::cos(lambda)};
}

CLatLong xyzToLatLong(const Vec3& point)
{
    const double r = point.length();
    // Negating z undoes the minus in latLongToXYZ: (0, 0, -R) gives longitude 0. The point must
    // not be the centre, where r is 0.
    return CLatLong(std::asin(point.y / r) * 180.0 / pi, std::atan2(point.x, -point.z) * 180.0 / pi, r - earthRadius);
}

void latLongFrameMatrix(const CLatLong& position, double heading, QMatrix4x4& out)
{
    const Vec3 x = latLongToXYZ(position);
    const Vec3 target = GeoPosition(position).pointAtBearing(heading, 100.0);
    const Vec3 up = x * (1.0 / x.length());
    const Vec3 forward = (target - x).normalized();
    // Up and forward are not exactly perpendicular, so their cross product is slightly shorter
    // than 1 and needs normalizing.
    const Vec3 right = cross(up, forward).normalized();
    out = QMatrix4x4(float(right.x), float(right.y), float(right.z), 0.f,
                     float(up.x), float(up.y), float(up.z), 0.f,
                     float(forward.x), float(forward.y), float(forward.z), 0.f,
                     0.f, 0.f, 0.f, 1.f);
}

} // namespace app
