/*
 * Places a tracked unit on the earth from whatever a fix offers: its own position, or a reference
 * plus vessel-frame offsets and heading. The constructor settles the geographic position, and
 * updateUtm, which has to be called separately, derives the grid position from it. Latitude and
 * longitude both exactly zero mean "no position" throughout.
 */
#include "devices/positioning/geometry/UnitFix.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cmath>

namespace positioning {

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

bool usable(const CLatLong& position) { return position.isValid() && !isZeroLatLong(position); }

} // namespace

CLatLong toChartLatLong(const app::CLatLong& position)
{
    return CLatLong(position.latitude(), position.longitude(), position.altitude());
}

app::CLatLong toAppLatLong(const CLatLong& position)
{
    return app::CLatLong(position.latitude, position.longitude, position.height);
}

bool isZeroLatLong(const CLatLong& position) { return position.latitude == 0.0 && position.longitude == 0.0; }

void vesselToEastNorth(double x, double y, double headingDegrees, double& east, double& north)
{
    const double h = headingDegrees * kDegrees;
    // At heading 90 a unit 10 ahead (x = 0, y = 10) comes out 10 east and 0 north.
    east = x * std::cos(h) + y * std::sin(h);
    north = y * std::cos(h) - x * std::sin(h);
}

UnitFixRec::UnitFixRec(const CLatLong& unit, const CLatLong& reference, double x, double y, double z, double h,
                       std::uint64_t time, int ellipsoid)
    : offsetX(x)
    , offsetY(y)
    , offsetZ(z)
    , refLongitude(reference.longitude)
    , refLatitude(reference.latitude)
    , refHeight(reference.height)
    , heading(h)
    , gpsTime(time)
{
    // One non-zero coordinate is enough, so a unit on the equator keeps its own position.
    if (unit.latitude != 0.0 || unit.longitude != 0.0) {
        position = unit;
        return;
    }
    // Without a reference there is nothing to place the unit from: it stays
    // at (0, 0) and counts as relative only.
    if (!usable(reference)) {
        position = CLatLong(0.0, 0.0, 0.0);
        return;
    }
    double east = 0.0, north = 0.0;
    vesselToEastNorth(x, y, h, east, north);
    position = offsetLatLong(reference, static_cast<float>(east), static_cast<float>(north), ellipsoid);
}

void UnitFixRec::updateUtm(int ellipsoid)
{
    // Cleared first so that the call can be repeated on a fix that was relative before.
    relativeOnly = false;
    if (usable(position)) {
        utm = latLongToUTM(position, ellipsoid, getUTMZone(position, true));
        return;
    }
    double east = 0.0, north = 0.0;
    vesselToEastNorth(offsetX, offsetY, heading, east, north);
    const CLatLong reference(refLatitude, refLongitude, refHeight);
    if (!usable(reference)) {
        relativeOnly = true;
        utm = CUTMEastingNorthing();
        utm.easting = east;
        utm.northing = north;
        utm.height = 0.0;
        return;
    }
    // The reference's zone is used for the sum, since the offsets are metres added to that zone's
    // easting and northing.
    const CUTMZone zone = getUTMZone(reference, true);
    const CUTMEastingNorthing r = latLongToUTM(reference, ellipsoid, zone);
    utm = CUTMEastingNorthing(zone, r.easting + east, r.northing + north, r.height);
}

CLatLong UnitFixRec::geoPosition() const
{
    if (position.latitude != 0.0 || position.longitude != 0.0)
        return position;
    return CLatLong(refLatitude, refLongitude, refHeight);
}

bool UnitFixRec::isRelativeOnly() const
{
    // Looks at the coordinates and not at the relativeOnly flag, so the answer does not depend on
    // updateUtm having run.
    return position.latitude == 0.0 && position.longitude == 0.0 && refLatitude == 0.0 && refLongitude == 0.0;
}

} // namespace positioning
