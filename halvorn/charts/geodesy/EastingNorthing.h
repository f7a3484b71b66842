/*
 * Holds a grid position as plain public values with virtual checks beside them, so code given a
 * base reference still gets the UTM limits and the zone. The constructors and direct writes to the
 * fields skip the checks, while the set methods apply them. Ask isValid before using a position
 * filled in the unchecked way.
 */
#pragma once
// Grid positions: CEastingNorthing on a fixed grid (any values accepted) and
// CUTMEastingNorthing in a UTM zone (limited to the UTM easting/northing box).
// Unset coordinates are DBL_MAX.

#include "charts/geodesy/UTMZone.h"

#include <cfloat>
#include <string>

class CEastingNorthing {
public:
    CEastingNorthing() = default;
    CEastingNorthing(double e, double n, double h) : easting(e), northing(n), height(h) {}
    virtual ~CEastingNorthing() = default;
    CEastingNorthing(const CEastingNorthing&) = default;
    CEastingNorthing& operator=(const CEastingNorthing&) = default;

    virtual bool isNear(const CEastingNorthing& other, double tolerance) const;
    virtual CUTMZone getZone() const;
    virtual bool isValidEN(double e, double n) const;
    virtual std::string toString(int format, int precision, const std::string& defaultText) const;

    // Looks at easting and northing only; zone and height play no part. In a UTM object the unset
    // DBL_MAX falls outside the box, so a default-made one is invalid.
    bool isValid() const { return isValidEN(easting, northing); }
    bool set(double e, double n, double h);

    double easting = DBL_MAX;
    double northing = DBL_MAX;
    double height = 0.0;

protected:
    bool withinTolerance(const CEastingNorthing& other, double tolerance) const;
};

class CUTMEastingNorthing : public CEastingNorthing {
public:
    CUTMEastingNorthing() = default;
    CUTMEastingNorthing(const CUTMZone& z, double e, double n, double h) : CEastingNorthing(e, n, h), zone(z) {}
    CUTMEastingNorthing(const std::string& zoneText, double e, double n, double h)
        : CEastingNorthing(e, n, h), zone(zoneText, false)
    {
    }

    bool isNear(const CEastingNorthing& other, double tolerance) const override;
    CUTMZone getZone() const override { return zone; }
    bool isValidEN(double e, double n) const override;
    std::string toString(int format, int precision, const std::string& defaultText) const override;

    bool setEastingNorthing(double e, double n);
    bool setZone(const CUTMZone& z);
    bool setEastingNorthingZone(double e, double n, const CUTMZone& z);
    // Declaring this overload hides the inherited three-number set, which the using line below
    // brings back. That one leaves the zone unchanged.
    bool set(double e, double n, double h, const CUTMZone& z);
    using CEastingNorthing::set;

    CUTMZone zone;
};
