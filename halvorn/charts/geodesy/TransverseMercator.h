#pragma once
// Transverse Mercator forward and inverse series on one ellipsoid of the
// table, and the free conversion functions built on them.
//
// A converter refers to the immutable table record rather than copying it,
// so one can be kept and reused for many points on a hot path.

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/LatLong.h"

class CTransverseMercator {
public:
    explicit CTransverseMercator(const CEllipsoid& ellipsoid);

    CUTMEastingNorthing toUTM(const CLatLong& position, const CUTMZone& zone) const;
    CLatLong toLatLong(const CEastingNorthing& grid);

    // Meridian arc of a latitude given in degrees.
    double meridianArc(double latitudeDegrees) const;

    double e2, e4, e6, ep2;
    double m1, m2, m3, m4;
    double e1 = -1.0;
    double muFactor = 0.0;
    double j1 = 0.0, j2 = 0.0, j3 = 0.0;

private:
    bool usable() const;
    void prepareInverse();

    const CEllipsoid& m_ellipsoid;
};

class CUTMConverter {
public:
    explicit CUTMConverter(int ellipsoidIndex);

    CUTMEastingNorthing toUTM(const CLatLong& position, const CUTMZone& zone) const
    {
        return m_tm.toUTM(position, zone);
    }
    CLatLong toLatLong(const CEastingNorthing& grid) { return m_tm.toLatLong(grid); }
    CLatLong offset(const CLatLong& position, double east, double north);

    const CEllipsoid& ellipsoid() const { return m_ellipsoid; }

private:
    const CEllipsoid& m_ellipsoid;
    CTransverseMercator m_tm;
};

CUTMEastingNorthing latLongToUTM(const CLatLong& position, int ellipsoidIndex, const CUTMZone& zone);
CLatLong utmToLatLong(const CEastingNorthing& grid, int ellipsoidIndex);
CLatLong offsetLatLong(const CLatLong& position, double east, double north, int ellipsoidIndex);
// The further argument is accepted for its callers and has no effect.
CLatLong offsetLatLongEx(const CLatLong& position, double east, double north, double unused, int ellipsoidIndex);
