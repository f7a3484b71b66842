/*
 * Converts between latitude/longitude and grid metres with truncated transverse Mercator series.
 * The constructor derives the eccentricity powers and meridian arc coefficients that both
 * directions use; the inverse adds its own coefficients on the first call that gets past its
 * checks. CUTMConverter ties one ellipsoid record to such a projection, and the free functions
 * build a converter for a single call. Refused input comes back as a default-constructed result,
 * not as an exception.
 */
#include "charts/geodesy/TransverseMercator.h"

#include <cmath>

namespace {
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
} // namespace

CTransverseMercator::CTransverseMercator(const CEllipsoid& ellipsoid) : m_ellipsoid(ellipsoid)
{
    const double a = ellipsoid.semiMajorAxis;
    const double b = ellipsoid.semiMinorAxis;
    // A zero semi-major axis gives ratio 0 rather than a division by zero; usable() later turns
    // away conversions on such a record.
    const double ratio = a > 0.0 ? b / a : 0.0;
    e2 = 1.0 - ratio * ratio;
    e4 = e2 * e2;
    e6 = e4 * e2;
    ep2 = e2 / (1.0 - e2);
    // The degree-to-radian factor is folded into m1 alone, so meridianArc() multiplies m1 by
    // degrees while its sine terms take radians.
    m1 = a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * DegToRad;
    m2 = a * (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0);
    m3 = a * (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0);
    m4 = a * 35.0 * e6 / 3072.0;
}

bool CTransverseMercator::usable() const
{
    return m_ellipsoid.semiMajorAxis > 0.0 && m_ellipsoid.semiMinorAxis > 0.0 && m_ellipsoid.scaleFactor > 0.0;
}

double CTransverseMercator::meridianArc(double latitudeDegrees) const
{
    const double phi = latitudeDegrees * DegToRad;
    return m1 * latitudeDegrees - m2 * std::sin(2.0 * phi) + m3 * std::sin(4.0 * phi) - m4 * std::sin(6.0 * phi);
}

void CTransverseMercator::prepareInverse()
{
    // For a semi-minor axis no longer than the semi-major one, e1 lies between 0 and 1, so it
    // cannot collide with the -1.0 that marks these coefficients as not yet computed.
    const double root = std::sqrt(1.0 - e2);
    e1 = (1.0 - root) / (1.0 + root);
    muFactor = 1.0 / (m_ellipsoid.semiMajorAxis * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    const double e1p2 = e1 * e1;
    const double e1p3 = e1p2 * e1;
    j1 = 3.0 * e1 / 2.0 - 27.0 * e1p3 / 32.0;
    j2 = 21.0 * e1p2 / 16.0 - 55.0 * e1p2 * e1p2 / 32.0;
    j3 = 151.0 * e1p3 / 96.0;
}

CUTMEastingNorthing CTransverseMercator::toUTM(const CLatLong& position, const CUTMZone& zone) const
{
    CUTMEastingNorthing result;
    if (!usable() || !position.isInUTMRange())
        return result;

    double lonDeg = position.longitude;
    // A given zone is kept even when the position lies outside it. Longitude 179.9 forced into
    // zone 1 becomes -180.1, which is 3.1 degrees west of the central meridian -177 instead of
    // 356.9 degrees east of it, where the series would be useless.
    if (zone.isValid()) {
        result.zone = zone;
        // Keep a chart forced into a zone at the antimeridian continuous.
        if (zone.getZoneNumber() == 1 && lonDeg > 0.0)
            lonDeg -= 360.0;
        else if (zone.getZoneNumber() == 60 && lonDeg < 0.0)
            lonDeg += 360.0;
    } else {
        result.zone = getUTMZone(position, true);
    }

    const CEllipsoid& ell = m_ellipsoid;
    const double phi = position.latitude * DegToRad;
    // Zone 31 gives 6 * 31 - 183 = 3 degrees east. Records that are not UTM use their own fixed
    // meridian, whatever the zone.
    const double lon0Deg = ell.isUTM ? 6.0 * result.zone.getZoneNumber() - 183.0 : ell.centralMeridian;
    // The sign of the latitude decides here, not the band letter of the zone; latitude 0 counts as
    // north.
    const double falseNorthing = phi < 0.0 ? ell.falseNorthingSouth : ell.falseNorthing;
    const double k0 = ell.scaleFactor;

    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double N = ell.semiMajorAxis / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double T = tanPhi * tanPhi;
    const double C = ep2 * cosPhi * cosPhi;
    // A is the distance from the central meridian in radians, shrunk by the cosine of the
    // latitude. The series below stop at its sixth power, so their error grows with distance from
    // that meridian.
    const double A = (lonDeg - lon0Deg) * DegToRad * cosPhi;
    const double A2 = A * A;
    const double A3 = A2 * A;
    const double A4 = A3 * A;
    const double A5 = A4 * A;
    const double A6 = A5 * A;

    const double easting =
        k0 * N * (A + (1.0 - T + C) * A3 / 6.0 + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0) +
        ell.falseEasting;
    // The arc is measured from the origin latitude of the record, so a grid whose origin is not
    // the equator needs no separate case.
    const double northing =
        k0 * (meridianArc(position.latitude) - meridianArc(ell.originLatitude) +
              N * tanPhi *
                  (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                   (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0)) +
        falseNorthing;

    result.CEastingNorthing::set(easting, northing, position.height);
    return result;
}

// Not const, because the first use fills in the inverse coefficients; threads that share one
// converter must take turns here.
CLatLong CTransverseMercator::toLatLong(const CEastingNorthing& grid)
{
    if (!usable() || !grid.isValid())
        return CLatLong();
    const CEllipsoid& ell = m_ellipsoid;
    const CUTMZone zone = grid.getZone();
    double lon0Deg;
    if (ell.isUTM) {
        if (!zone.isValid())
            return CLatLong();
        lon0Deg = 6.0 * zone.getZoneNumber() - 183.0;
    } else {
        lon0Deg = ell.centralMeridian;
    }
    // A record that is not UTM has one false northing for the whole grid; for UTM the band letter
    // of the zone chooses the hemisphere.
    const double falseNorthing = (!ell.isUTM || zone.isNorthern()) ? ell.falseNorthing : ell.falseNorthingSouth;
    const double k0 = ell.scaleFactor;

    const double x = grid.easting - ell.falseEasting;
    // Undoes the forward steps in reverse order: false northing off, scale out, then the arc of
    // the origin latitude back on, which leaves the arc length from the equator.
    const double M = meridianArc(ell.originLatitude) + (grid.northing - falseNorthing) / k0;
    if (e1 == -1.0)
        prepareInverse();
    const double mu = M * muFactor;
    // phi1 is the footpoint latitude, the one on the central meridian whose arc from the equator
    // is M. The terms in D below correct it for the distance from that meridian.
    const double phi1 = mu + j1 * std::sin(2.0 * mu) + j2 * std::sin(4.0 * mu) + j3 * std::sin(6.0 * mu);

    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double C1 = ep2 * cosPhi1 * cosPhi1;
    const double T1 = tanPhi1 * tanPhi1;
    const double W = 1.0 - e2 * sinPhi1 * sinPhi1;
    const double N1 = ell.semiMajorAxis / std::sqrt(W);
    const double R1 = ell.semiMajorAxis * (1.0 - e2) / (W * std::sqrt(W));
    const double D = x / (N1 * k0);
    const double D2 = D * D;
    const double D3 = D2 * D;
    const double D4 = D3 * D;
    const double D5 = D4 * D;
    const double D6 = D5 * D;

    const double phi = phi1 - (N1 * tanPhi1 / R1) *
                                  (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
                                   (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 - 3.0 * C1 * C1) *
                                       D6 / 720.0);
    // The bracketed series is in radians, so it is converted before it is added to lon0Deg, which
    // is in degrees.
    double longitude =
        lon0Deg + (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
                   (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D5 / 120.0) /
                      cosPhi1 * RadToDeg;
    // Brings results near the antimeridian back into [-180, 180): 180.1 becomes -179.9, and
    // exactly 180 becomes -180.
    if (longitude >= 180.0)
        longitude -= 360.0;
    else if (longitude < -180.0)
        longitude += 360.0;

    CLatLong result(phi * RadToDeg, longitude, grid.height);
    return result.isValid() ? result : CLatLong();
}

// m_ellipsoid is declared before m_tm and so is bound first, which m_tm relies on because it is
// built from that reference.
CUTMConverter::CUTMConverter(int ellipsoidIndex)
    : m_ellipsoid(GetEllipsoid(ellipsoidIndex)), m_tm(m_ellipsoid)
{
}

// The shift is made on the grid, in the position's own zone, so east and north are grid metres
// along grid axes rather than true ground distance and bearing. More than 300 km on either axis is
// refused.
CLatLong CUTMConverter::offset(const CLatLong& position, double east, double north)
{
    if (std::fabs(east) > 300000.0 || std::fabs(north) > 300000.0)
        return CLatLong();
    CUTMEastingNorthing grid = m_tm.toUTM(position, CUTMZone());
    grid.setEastingNorthing(grid.easting + east, grid.northing + north);
    return m_tm.toLatLong(grid);
}

// The projection constants are worked out again on each call; loops over many points should keep
// one CUTMConverter.
CUTMEastingNorthing latLongToUTM(const CLatLong& position, int ellipsoidIndex, const CUTMZone& zone)
{
    return CUTMConverter(ellipsoidIndex).toUTM(position, zone);
}

CLatLong utmToLatLong(const CEastingNorthing& grid, int ellipsoidIndex)
{
    return CUTMConverter(ellipsoidIndex).toLatLong(grid);
}

CLatLong offsetLatLong(const CLatLong& position, double east, double north, int ellipsoidIndex)
{
    return CUTMConverter(ellipsoidIndex).offset(position, east, north);
}

CLatLong offsetLatLongEx(const CLatLong& position, double east, double north, double, int ellipsoidIndex)
{
    return CUTMConverter(ellipsoidIndex).offset(position, east, north);
}
