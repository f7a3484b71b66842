/*
 * Converts latitude and longitude in degrees to UTM metres by the transverse Mercator series on
 * the WGS84 ellipsoid. The caller passes the zone, so positions that are to be compared must be
 * converted with the same one, even where a point lies past the zone's edge.
 */
#include "opengl/lumora/chart/Utm.h"

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kK0 = 0.9996;
constexpr double kDeg = 0.017453292519943295;
} // namespace

int utmZoneOf(double longitude)
{
    // Longitude 3.0 gives floor(183 / 6) + 1 = 31. Longitude 180 would give 61, which the clamp
    // brings back to 60.
    const int zone = int(std::floor((longitude + 180.0) / 6.0)) + 1;
    return std::clamp(zone, 1, 60);
}

UtmPoint latLongToUTM(const app::CLatLong& position, int zone)
{
    const double e2 = kF * (2.0 - kF);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double ep2 = e2 / (1.0 - e2);
    const double phi = position.latitude() * kDeg;
    // The central meridian of the zone in radians: zone 31 gives 180 - 180 + 3 = 3 degrees east.
    const double lambda0 = ((zone - 1) * 6.0 - 180.0 + 3.0) * kDeg;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double n = kA / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double t = std::tan(phi) * std::tan(phi);
    const double c = ep2 * cosPhi * cosPhi;
    const double a = cosPhi * (position.longitude() * kDeg - lambda0);
    // Length of the meridian arc from the equator to phi, negative in the south.
    const double m = kA * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi -
                           (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi) +
                           (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi) -
                           (35.0 * e6 / 3072.0) * std::sin(6.0 * phi));
    UtmPoint out;
    out.easting = kK0 * n *
                      (a + (1.0 - t + c) * a * a * a / 6.0 +
                       (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * ep2) * std::pow(a, 5) / 120.0) +
                  500000.0;
    out.northing = kK0 * (m + n * std::tan(phi) *
                                  (a * a / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * std::pow(a, 4) / 24.0 +
                                   (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * ep2) * std::pow(a, 6) / 720.0));
    // Keeps southern northings positive; latitude 0 counts as north.
    if (position.latitude() < 0.0)
        out.northing += 10000000.0;
    return out;
}

} // namespace opengl
