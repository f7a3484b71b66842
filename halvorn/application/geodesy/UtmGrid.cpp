#include "application/geodesy/UtmGrid.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace app {

namespace {

// The application's ellipsoid numbers are the charts table's indices.
#define SAME_INDEX(name) static_assert(int(app::CEllipsoid::name) == int(::CEllipsoid::e##name), #name)
SAME_INDEX(Airy);
SAME_INDEX(AustralianNational);
SAME_INDEX(Bessel1841);
SAME_INDEX(Clarke1866);
SAME_INDEX(Clarke1880);
SAME_INDEX(Everest1830);
SAME_INDEX(GRS80);
SAME_INDEX(International1924);
SAME_INDEX(ModifiedAiry);
SAME_INDEX(WGS84);
#undef SAME_INDEX

// The charts table carries the national grid on entry 0 (Airy); this grid is
// UTM on every ellipsoid, so that entry is replaced by a UTM record on the same
// axes. A number outside the table means WGS 84. The records never change
// after first use and may be shared.
const ::CEllipsoid& utmEllipsoid(app::CEllipsoid::eEllipsoid e)
{
    static const std::array<::CEllipsoid, 10> table = [] {
        std::array<::CEllipsoid, 10> t;
        const ::CEllipsoid& utm = ::GetEllipsoid(::CEllipsoid::eWGS84);
        for (int i = 0; i < int(t.size()); ++i) {
            t[size_t(i)] = ::GetEllipsoid(i);
            if (!t[size_t(i)].isUTM) {
                t[size_t(i)].scaleFactor = utm.scaleFactor;
                t[size_t(i)].falseEasting = utm.falseEasting;
                t[size_t(i)].falseNorthing = utm.falseNorthing;
                t[size_t(i)].falseNorthingSouth = utm.falseNorthingSouth;
                t[size_t(i)].originLatitude = utm.originLatitude;
                t[size_t(i)].centralMeridian = utm.centralMeridian;
                t[size_t(i)].isUTM = true;
            }
        }
        return t;
    }();
    const int index = int(e);
    return index >= 0 && index < int(table.size()) ? table[size_t(index)] : table[::CEllipsoid::eWGS84];
}

// The band letter only tells the hemisphere here: any band north of the
// equator, or south of it.
::CUTMZone zoneOf(int zone, bool southern) { return ::CUTMZone(zone, southern ? 'M' : 'N', false); }

UtmPosition unsetGrid() { return {DBL_MAX, DBL_MAX}; }

} // namespace

int utmZoneOf(double longitude)
{
    if (std::isnan(longitude))
        return 0;
    const double inRange = longitude < -180.0 ? -180.0 : longitude >= 180.0 ? std::nextafter(180.0, 0.0) : longitude;
    return ::getUTMZone(::CLatLong(0.0, inRange, 0.0), false).getZoneNumber();
}

int utmZoneAt(double latitude, double longitude)
{
    const ::CLatLong position(latitude, longitude, 0.0);
    const ::CUTMZone zone = ::getUTMZone(position, true);
    return zone.isValid() ? zone.getZoneNumber() : utmZoneOf(longitude);
}

UtmPosition latLongToUtm(double latitude, double longitude, int zone, bool southern,
                         app::CEllipsoid::eEllipsoid ellipsoid)
{
    const ::CUTMZone utmZone = zoneOf(zone, southern);
    if (!utmZone.isValid())
        return unsetGrid();
    const ::CEllipsoid& record = utmEllipsoid(ellipsoid);
    const ::CUTMEastingNorthing grid = ::CTransverseMercator(record).toUTM(::CLatLong(latitude, longitude, 0.0), utmZone);
    if (!grid.isValid())
        return unsetGrid();
    // The projection puts the false northing by the point's own hemisphere; the
    // caller's fixed hemisphere keeps an area across the equator continuous.
    const bool pointSouth = latitude < 0.0;
    double northing = grid.northing;
    if (pointSouth && !southern)
        northing -= record.falseNorthingSouth;
    else if (!pointSouth && southern)
        northing += record.falseNorthingSouth;
    return {grid.easting, northing};
}

bool utmToLatLong(const UtmPosition& grid, int zone, bool southern, app::CEllipsoid::eEllipsoid ellipsoid,
                  double& latitude, double& longitude)
{
    const ::CEllipsoid& record = utmEllipsoid(ellipsoid);
    // A northing beyond the equator of the caller's fixed hemisphere (see
    // latLongToUtm) is read in the other hemisphere.
    double northing = grid.northing;
    bool south = southern;
    if (!south && northing < 0.0) {
        northing += record.falseNorthingSouth;
        south = true;
    } else if (south && northing > record.falseNorthingSouth) {
        northing -= record.falseNorthingSouth;
        south = false;
    }
    const ::CUTMZone utmZone = zoneOf(zone, south);
    if (!utmZone.isValid())
        return false;
    ::CTransverseMercator projection(record);
    const ::CLatLong position = projection.toLatLong(::CUTMEastingNorthing(utmZone, grid.easting, northing, 0.0));
    if (!position.isValid())
        return false;
    latitude = position.latitude;
    longitude = position.longitude;
    return true;
}

bool isValidUtm(const UtmPosition& grid)
{
    return ::CUTMEastingNorthing().isValidEN(grid.easting, grid.northing);
}

} // namespace app
