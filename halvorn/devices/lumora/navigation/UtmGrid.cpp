#include "devices/lumora/navigation/UtmGrid.h"

#include <cmath>
#include <iterator>

namespace gui::lumora {

namespace {

struct Ellipsoid {
    double a;
    double inverseFlattening;
};

// In the order of app::CEllipsoid.
constexpr Ellipsoid kEllipsoids[] = {
    {6377563.396, 299.3249646},   // Airy
    {6378160.0, 298.25},          // Australian National
    {6377397.155, 299.1528128},   // Bessel 1841
    {6378206.4, 294.9786982},     // Clarke 1866
    {6378249.145, 293.465},       // Clarke 1880
    {6377276.345, 300.8017},      // Everest 1830
    {6378137.0, 298.257222101},   // GRS80
    {6378388.0, 297.0},           // International 1924
    {6377340.189, 299.3249646},   // Modified Airy
    {6378137.0, 298.257223563},   // WGS84
};

constexpr double kScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

} // namespace

int getUTMZone(const app::CLatLong& position)
{
    const double longitude = position.longitude();
    int zone = static_cast<int>(std::floor((longitude + 180.0) / 6.0)) + 1;
    if (zone < 1)
        zone = 1;
    if (zone > 60)
        zone = 60;
    return zone;
}

UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid)
{
    return latLongToUTM(position, ellipsoid, getUTMZone(position));
}

UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid, int zone)
{
    const Ellipsoid& e = (ellipsoid >= 0 && ellipsoid < int(std::size(kEllipsoids))) ? kEllipsoids[ellipsoid]
                                                                                   : kEllipsoids[app::CEllipsoid::WGS84];
    const double f = 1.0 / e.inverseFlattening;
    const double e2 = f * (2.0 - f);
    const double ep2 = e2 / (1.0 - e2);
    const double lat = position.latitude() * kDegree;
    const double centralMeridian = (zone * 6.0 - 183.0) * kDegree;
    const double dLon = position.longitude() * kDegree - centralMeridian;

    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    const double tanLat = std::tan(lat);
    const double n = e.a / std::sqrt(1.0 - e2 * sinLat * sinLat);
    const double t = tanLat * tanLat;
    const double c = ep2 * cosLat * cosLat;
    const double a = cosLat * dLon;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double m = e.a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * lat -
                            (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * lat) +
                            (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * lat) -
                            (35.0 * e6 / 3072.0) * std::sin(6.0 * lat));

    UtmPosition out;
    out.zone = zone;
    out.easting = kFalseEasting +
                  kScale * n *
                      (a + (1.0 - t + c) * a * a * a / 6.0 +
                       (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * ep2) * std::pow(a, 5) / 120.0);
    out.northing = kScale * (m + n * tanLat *
                                     (a * a / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * std::pow(a, 4) / 24.0 +
                                      (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * ep2) * std::pow(a, 6) / 720.0));
    if (position.latitude() < 0.0)
        out.northing += kFalseNorthingSouth;
    return out;
}

} // namespace gui::lumora
