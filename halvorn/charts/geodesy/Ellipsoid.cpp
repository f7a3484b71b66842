/*
 * Builds the ellipsoid records on the first request and hands out references to them. An index is
 * used directly as the array position, so the rows must stay in the order of the eEllipsoid
 * constants. Nine rows take their grid values from one UTM helper, and the British grid sets its
 * own.
 */
#include "charts/geodesy/Ellipsoid.h"

#include <array>

namespace {

// Leaves originLatitude and centralMeridian at 0, since UTM measures from the equator and its
// central meridian depends on the zone.
CEllipsoid utmEntry(const char* shortName, const char* name, const char* region, double a, double b)
{
    CEllipsoid e;
    e.shortName = shortName;
    e.name = name;
    e.region = region;
    e.semiMajorAxis = a;
    e.semiMinorAxis = b;
    e.scaleFactor = 0.9996;
    e.falseEasting = 500000.0;
    e.falseNorthing = 0.0;
    // Keeps southern northings positive: a point 1000 m south of the equator has northing 9999000.
    e.falseNorthingSouth = 10000000.0;
    e.isUTM = true;
    return e;
}

CEllipsoid britishGrid()
{
    CEllipsoid e;
    e.shortName = "Airy";
    e.name = "Airy";
    e.region = "Great Britain (OSGB Grid using Airy)";
    e.semiMajorAxis = 6377563.396;
    e.semiMinorAxis = 6356256.91;
    e.scaleFactor = 0.9996012717;
    // These offsets belong to the true origin at 49 north, 2 west, which therefore has easting
    // 400000 and northing -100000.
    e.falseEasting = 400000.0;
    e.falseNorthing = -100000.0;
    e.falseNorthingSouth = 0.0;
    e.originLatitude = 49;
    e.centralMeridian = -2;
    e.isUTM = false;
    return e;
}

struct Table {
    std::array<CEllipsoid, 10> entries{{
        britishGrid(),
        utmEntry("Aus.Natl.", "Australian National", "Australia", 6378160.0, 6356774.7192),
        utmEntry("Bessel1841", "Bessel 1841", "Indonesia, Japan, Korea, Nambia", 6377397.155, 6356078.9629),
        utmEntry("Clarke1866", "Clarke 1866", "North America, Philippines", 6378206.4, 6356583.8),
        utmEntry("Clarke1880", "Clarke 1880", "Most of Africa", 6378249.145, 6356514.8696),
        utmEntry("Everest", "Everest 1830", "India, Burma, Pakistan, Thailand, Southeast Asia", 6377276.34518,
                 6356075.41511),
        utmEntry("GRS80", "GRS 80", "Canada, Central America, Continental US, Mexico (NAD 83)", 6378137.0,
                 6356752.3141),
        utmEntry("Intl.1924", "International 1924", "Europe, New Zealand, Middle East, South America", 6378388.0,
                 6356911.9462),
        utmEntry("Mod.Airy", "Modified Airy", "Ireland", 6377340.189, 6356034.446),
        utmEntry("WGS-84", "WGS 84", "Worldwide", 6378137.0, 6356752.3142),
    }};
    // Returned for an index out of range. Its axes are 0, which no real row has, so test for that
    // before dividing by them.
    CEllipsoid empty;
};

const Table& table()
{
    static const Table instance; // thread-safe one-time initialisation
    return instance;
}

} // namespace

const CEllipsoid& GetEllipsoid(int index)
{
    const Table& t = table();
    if (index < 0 || index >= static_cast<int>(t.entries.size()))
        return t.empty;
    return t.entries[static_cast<size_t>(index)];
}
