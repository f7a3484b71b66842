#include "application/geodesy/UtmGrid.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;

struct Ellipsoid {
    double a;
    double inverseFlattening;
};

Ellipsoid ellipsoidOf(app::CEllipsoid::eEllipsoid e)
{
    switch (e) {
    case app::CEllipsoid::Airy: return {6377563.396, 299.3249646};
    case app::CEllipsoid::AustralianNational: return {6378160.0, 298.25};
    case app::CEllipsoid::Bessel1841: return {6377397.155, 299.1528128};
    case app::CEllipsoid::Clarke1866: return {6378206.4, 294.9786982};
    case app::CEllipsoid::Clarke1880: return {6378249.145, 293.465};
    case app::CEllipsoid::Everest1830: return {6377276.345, 300.8017};
    case app::CEllipsoid::GRS80: return {6378137.0, 298.257222101};
    case app::CEllipsoid::International1924: return {6378388.0, 297.0};
    case app::CEllipsoid::ModifiedAiry: return {6377340.189, 299.3249646};
    case app::CEllipsoid::WGS84: break;
    }
    return {6378137.0, 298.257223563};
}

struct Terms {
    double a, e2, ep2;
    explicit Terms(app::CEllipsoid::eEllipsoid e)
    {
        const Ellipsoid el = ellipsoidOf(e);
        const double f = 1.0 / el.inverseFlattening;
        a = el.a;
        e2 = f * (2.0 - f);
        ep2 = e2 / (1.0 - e2);
    }
    // Meridian arc length from the equator to latitude phi (radians).
    double meridian(double phi) const
    {
        const double e4 = e2 * e2, e6 = e4 * e2;
        return a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi
                    - (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi)
                    + (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi)
                    - (35.0 * e6 / 3072.0) * std::sin(6.0 * phi));
    }
};

double centralMeridian(int zone) { return (zone - 1) * 6.0 - 180.0 + 3.0; }

} // namespace

int utmZoneOf(double longitude) { return std::clamp(int(std::floor((longitude + 180.0) / 6.0)) + 1, 1, 60); }

UtmPosition latLongToUtm(double latitude, double longitude, int zone, bool southern,
                         app::CEllipsoid::eEllipsoid ellipsoid)
{
    const Terms t(ellipsoid);
    const double phi = latitude * kRad;
    const double n = t.a / std::sqrt(1.0 - t.e2 * std::sin(phi) * std::sin(phi));
    const double tt = std::tan(phi) * std::tan(phi);
    const double c = t.ep2 * std::cos(phi) * std::cos(phi);
    const double a = (longitude - centralMeridian(zone)) * kRad * std::cos(phi);
    UtmPosition grid;
    grid.easting = kScale * n
            * (a + (1.0 - tt + c) * std::pow(a, 3) / 6.0
               + (5.0 - 18.0 * tt + tt * tt + 72.0 * c - 58.0 * t.ep2) * std::pow(a, 5) / 120.0)
        + kFalseEasting;
    grid.northing = kScale
        * (t.meridian(phi)
           + n * std::tan(phi)
               * (a * a / 2.0 + (5.0 - tt + 9.0 * c + 4.0 * c * c) * std::pow(a, 4) / 24.0
                  + (61.0 - 58.0 * tt + tt * tt + 600.0 * c - 330.0 * t.ep2) * std::pow(a, 6) / 720.0));
    if (southern)
        grid.northing += kFalseNorthingSouth;
    return grid;
}

void utmToLatLong(const UtmPosition& grid, int zone, bool southern, app::CEllipsoid::eEllipsoid ellipsoid,
                  double& latitude, double& longitude)
{
    const Terms t(ellipsoid);
    const double e4 = t.e2 * t.e2, e6 = e4 * t.e2;
    const double m = (grid.northing - (southern ? kFalseNorthingSouth : 0.0)) / kScale;
    const double mu = m / (t.a * (1.0 - t.e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    const double e1 = (1.0 - std::sqrt(1.0 - t.e2)) / (1.0 + std::sqrt(1.0 - t.e2));
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * std::pow(e1, 3) / 32.0) * std::sin(2.0 * mu)
        + (21.0 * e1 * e1 / 16.0 - 55.0 * std::pow(e1, 4) / 32.0) * std::sin(4.0 * mu)
        + (151.0 * std::pow(e1, 3) / 96.0) * std::sin(6.0 * mu) + (1097.0 * std::pow(e1, 4) / 512.0) * std::sin(8.0 * mu);
    const double sin1 = std::sin(phi1);
    const double c1 = t.ep2 * std::cos(phi1) * std::cos(phi1);
    const double t1 = std::tan(phi1) * std::tan(phi1);
    const double n1 = t.a / std::sqrt(1.0 - t.e2 * sin1 * sin1);
    const double r1 = t.a * (1.0 - t.e2) / std::pow(1.0 - t.e2 * sin1 * sin1, 1.5);
    const double d = (grid.easting - kFalseEasting) / (n1 * kScale);
    const double phi = phi1
        - (n1 * std::tan(phi1) / r1)
            * (d * d / 2.0 - (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * t.ep2) * std::pow(d, 4) / 24.0
               + (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 252.0 * t.ep2 - 3.0 * c1 * c1) * std::pow(d, 6)
                   / 720.0);
    const double lambda = (d - (1.0 + 2.0 * t1 + c1) * std::pow(d, 3) / 6.0
                           + (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * t.ep2 + 24.0 * t1 * t1)
                               * std::pow(d, 5) / 120.0)
        / std::cos(phi1);
    latitude = phi / kRad;
    longitude = centralMeridian(zone) + lambda / kRad;
}

bool isValidUtm(const UtmPosition& grid)
{
    return grid.easting >= 0.0 && grid.easting <= 1000000.0 && grid.northing >= 0.0 && grid.northing <= 10000000.0;
}

} // namespace app
