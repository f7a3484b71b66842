/*
 * Validates positions by way of the charts' own ::CLatLong and supplies the vector arithmetic. A
 * temporary charts object judges the ranges, and the members change only after it accepts all
 * three values.
 */
#include "application/geodesy/ChartTypes.h"

#include "charts/geodesy/LatLong.h"

#include <cmath>

namespace app {

bool CLatLong::set(double latitude, double longitude, double altitude)
{
    if (!::CLatLong().set(latitude, longitude, altitude))
        return false;
    m_lat = latitude;
    m_long = longitude;
    m_alt = altitude;
    return true;
}

double Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

Vec3 Vec3::normalized() const
{
    // The length must not be zero: (0, 0, 0) would give 0 / 0, a NaN in each component.
    const double l = length();
    return {x / l, y / l, z / l};
}

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    // Swapping the arguments reverses the result; x cross y gives z.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace app
