/*
 * Compares, checks, formats and stores grid positions. The shared code asks the virtual isValidEN,
 * so the same set and toString accept any numbers on a fixed grid but hold a UTM position to its
 * box. Coordinates are checked before they are stored, so a rejected pair leaves the object as it
 * was.
 */
#include "charts/geodesy/EastingNorthing.h"

#include <cmath>
#include <cstdio>

// Tests each axis on its own, so the area is a square: with tolerance 1, an offset of (1, 1)
// passes although it is 1.41 away. NaN fails.
bool CEastingNorthing::withinTolerance(const CEastingNorthing& other, double tolerance) const
{
    return std::fabs(easting - other.easting) <= tolerance && std::fabs(northing - other.northing) <= tolerance;
}

bool CEastingNorthing::isNear(const CEastingNorthing& other, double tolerance) const
{
    return withinTolerance(other, tolerance);
}

CUTMZone CEastingNorthing::getZone() const
{
    // The none zone marks a fixed-grid position; CUTMEastingNorthing::isNear relies on it to
    // refuse such a position.
    CUTMZone none;
    none.setNone();
    return none;
}

bool CEastingNorthing::isValidEN(double, double) const
{
    return true;
}

std::string CEastingNorthing::toString(int format, int precision, const std::string& defaultText) const
{
    if (!isValidEN(easting, northing))
        return defaultText;
    char buffer[256];
    int length;
    // With precision 1, easting 400000 and northing 5500000, format 1 gives "5500000.0N", formats
    // 2 and 3 give "400000.0E 5500000.0N", and any other gives "400000.0E".
    switch (format) {
    case 1:
        length = std::snprintf(buffer, sizeof buffer, "%.*fN", precision, northing);
        break;
    case 2:
    case 3:
        length = std::snprintf(buffer, sizeof buffer, "%.*fE %.*fN", precision, easting, precision, northing);
        break;
    default:
        length = std::snprintf(buffer, sizeof buffer, "%.*fE", precision, easting);
        break;
    }
    // snprintf returns the length it needed, not what it stored, so more than 255 means the text
    // was cut. An unset fixed-grid coordinate ends here, as DBL_MAX has 309 digits.
    if (length < 1 || length > 255)
        return defaultText;
    return std::string(buffer, static_cast<size_t>(length));
}

bool CEastingNorthing::set(double e, double n, double h)
{
    if (!isValidEN(e, n))
        return false;
    easting = e;
    northing = n;
    height = h;
    return true;
}

bool CUTMEastingNorthing::isNear(const CEastingNorthing& other, double tolerance) const
{
    const CUTMZone otherZone = other.getZone();
    if (otherZone.isNone())
        return false;
    return withinTolerance(other, tolerance) && zone == otherZone;
}

bool CUTMEastingNorthing::isValidEN(double e, double n) const
{
    // Both ends are included, while NaN and the unset DBL_MAX fail.
    return e >= 0.0 && e <= 1000000.0 && n >= 0.0 && n <= 10000000.0;
}

std::string CUTMEastingNorthing::toString(int format, int precision, const std::string& defaultText) const
{
    if (!isValid())
        return defaultText;
    const std::string base = CEastingNorthing::toString(format, precision, defaultText);
    if (format == 3 && zone.isValid())
        return zone.toString() + " " + base;
    return base;
}

bool CUTMEastingNorthing::setEastingNorthing(double e, double n)
{
    if (!isValidEN(e, n))
        return false;
    easting = e;
    northing = n;
    return true;
}

bool CUTMEastingNorthing::setZone(const CUTMZone& z)
{
    if (!z.isValid())
        return false;
    zone = z;
    return true;
}

bool CUTMEastingNorthing::setEastingNorthingZone(double e, double n, const CUTMZone& z)
{
    if (!setEastingNorthing(e, n))
        return false;
    setZone(z);
    return true;
}

bool CUTMEastingNorthing::set(double e, double n, double h, const CUTMZone& z)
{
    if (!setEastingNorthingZone(e, n, z))
        return false;
    height = h;
    return true;
}
