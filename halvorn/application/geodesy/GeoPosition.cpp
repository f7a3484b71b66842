/*
 * Holds a position both as angles and as an earth-centred vector, and steps from it along a great
 * circle. pointAtBearing needs both halves in step: the angles pick two helper directions, which
 * are then combined with the stored vector.
 */
#include "application/geodesy/GeoPosition.h"

#include "application/geodesy/Geodesy.h"

#include <cmath>

namespace app {

// Starts on the surface at (0, 0), not at the missing-position marker of a default CLatLong.
GeoPosition::GeoPosition() : GeoPosition(CLatLong(0.0, 0.0, 0.0)) {}

GeoPosition::GeoPosition(const CLatLong& position) { setLatLong(position); }

void GeoPosition::setLatLong(const CLatLong& position)
{
    m_position = position;
    const Vec3 v = latLongToXYZ(position);
    m_x = v.x;
    m_y = v.y;
    m_z = v.z;
}

CLatLong GeoPosition::setXYZ(const Vec3& point)
{
    m_x = point.x;
    m_y = point.y;
    m_z = point.z;
    m_position = xyzToLatLong(point);
    return m_position;
}

Vec3 GeoPosition::pointAtBearing(double bearing, double distance) const
{
    // The distance as an angle in radians at the globe's centre.
    const double delta = distance / earthRadius;
    const double lat = m_position.latitude();
    const double lon = m_position.longitude();
    CLatLong p;
    CLatLong q;
    double theta = 0.0;
    // P lies 90 degrees along the meridian, Q 90 degrees along the equator, both
    // inside the accepted ranges of a position.
    if (lat > 0.0) {
        p = CLatLong(lat - 90.0, lon, 0.0);
        if (lon > -90.0) {
            q = CLatLong(0.0, lon - 90.0, 0.0);
            // P points south and Q west, so half a turn reverses both: bearing 0 has cosine -1 and
            // leads along -P, north.
            theta = bearing * pi / 180.0 + pi;
        } else {
            q = CLatLong(0.0, lon + 90.0, 0.0);
            // P points south but Q east, so only the cosine changes sign.
            theta = (180.0 - bearing) * pi / 180.0;
        }
    } else {
        p = CLatLong(lat + 90.0, lon, 0.0);
        if (lon > -90.0) {
            q = CLatLong(0.0, lon - 90.0, 0.0);
            // P points north and Q west, so only the sine changes sign.
            theta = -bearing * pi / 180.0;
        } else {
            q = CLatLong(0.0, lon + 90.0, 0.0);
            theta = bearing * pi / 180.0;
        }
    }
    const Vec3 pv = latLongToXYZ(p);
    const Vec3 qv = latLongToXYZ(q);
    return (qv * std::sin(theta) + pv * std::cos(theta)) * std::sin(delta) + xyz() * std::cos(delta);
}

} // namespace app
