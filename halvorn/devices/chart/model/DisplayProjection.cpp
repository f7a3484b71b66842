/*
 * Converts both ways between latitude and longitude and the flat display plane, choosing web-map
 * pixels or UTM metres by the projection number. In UTM every position is forced into the zone of
 * the display origin, so neighbouring points stay neighbours when they lie in different zones.
 * Positions outside the grid travel as the unset point, which the way back turns into an unset
 * position.
 */
#include "devices/chart/model/DisplayProjection.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cfloat>
#include <cmath>

namespace gui {

namespace {

::CLatLong chartPosition(const app::CLatLong& p) { return ::CLatLong(p.latitude(), p.longitude(), p.altitude()); }

// Recognised by exact comparison, so it must be passed on untouched: after an offset or a scaling
// isUnsetDisplay() may no longer know it.
const QPointF kUnset(DBL_MAX, DBL_MAX);

// Both longitudes moved by whole zones so that neither crosses +-180 and
// each keeps its place relative to its zone's central meridian.
void shiftAcrossAntimeridian(double& o, double& p)
{
    // Opposite signs are first brought to one side by adding a full turn to the negative one.
    // Origin 179 and position -179 become 179 and 181.
    if (o < 0.0 && p > 0.0)
        o += 360.0;
    if (o > 0.0 && p < 0.0)
        p += 360.0;
    if (o >= 0.0 && p >= 0.0) {
        const double m = std::max(o, p);
        if (m >= 180.0) {
            // Whole 6-degree steps bring the larger value below 180. For 179 and 181, s is (0 + 1)
            // * 6 = 6, giving 173 and 175: still 2 and 4 degrees east of the central meridian, now
            // 171 instead of 177, so the eastings are the same.
            const double s = (static_cast<int>((m - 180.0) / 6.0) + 1) * 6.0;
            o -= s;
            p -= s;
        }
    } else if (o < 0.0 && p < 0.0) {
        const double m = std::min(o, p);
        if (m <= -180.0) {
            const double s = (1 - static_cast<int>((m + 180.0) / 6.0)) * 6.0;
            o += s;
            p += s;
        }
    }
}

} // namespace

bool DisplayProjection::isUnsetDisplay(const QPointF& display)
{
    return display.x() == DBL_MAX || display.y() == DBL_MAX;
}

QPointF DisplayProjection::latLongToDisplay(const app::CLatLong& position) const
{
    if (!isUTM())
        return QPointF(longitudeToMapPixelX(position.longitude()), latitudeToMapPixelY(position.latitude()));
    double o = m_origin.longitude();
    double p = position.longitude();
    shiftAcrossAntimeridian(o, p);
    const CUTMZone zone = getUTMZone(::CLatLong(m_origin.latitude(), o, 0.0), true);
    CUTMEastingNorthing grid =
        latLongToUTM(::CLatLong(position.latitude(), p, position.altitude()), m_ellipsoid, zone);
    if (!grid.isValid())
        return kUnset;
    // Northing restarts at the equator, from 0 in the north and from 10,000,000 m in the south;
    // this takes the jump out. It is given the real positions, not the shifted longitudes.
    adjustUTMAcrossEquator(grid, chartPosition(position), chartPosition(m_origin));
    return QPointF(grid.easting, grid.northing);
}

app::CLatLong DisplayProjection::displayToLatLong(const QPointF& display) const
{
    if (!isUTM())
        return app::CLatLong(mapPixelYToLatitude(display.y()), mapPixelXToLongitude(display.x()), 0.0);
    // Caught before a grid position is made, since DBL_MAX is a mark and no easting.
    if (isUnsetDisplay(display))
        return app::CLatLong();
    const CUTMZone zone = getUTMZone(chartPosition(m_origin), true);
    const CUTMEastingNorthing grid(zone, display.x(), display.y(), 0.0);
    const ::CLatLong p = utmToLatLong(grid, m_ellipsoid);
    if (!p.isValid())
        return app::CLatLong();
    return app::CLatLong(p.latitude, p.longitude, 0.0);
}

QPointF DisplayProjection::utmInOwnZone(const app::CLatLong& position, int ellipsoid)
{
    const CUTMEastingNorthing grid = latLongToUTM(chartPosition(position), ellipsoid, CUTMZone());
    return grid.isValid() ? QPointF(grid.easting, grid.northing) : kUnset;
}

QPointF DisplayProjection::utmInZoneOf(const app::CLatLong& position, const app::CLatLong& zoneOf, int ellipsoid)
{
    const CUTMZone zone = getUTMZone(chartPosition(zoneOf), true);
    if (!zone.isValid())
        return kUnset;
    const CUTMEastingNorthing grid = latLongToUTM(chartPosition(position), ellipsoid, zone);
    return grid.isValid() ? QPointF(grid.easting, grid.northing) : kUnset;
}

double DisplayProjection::getScaleAt(double latitude, int zoom) const
{
    // UTM display units are metres already, whatever the latitude and zoom.
    return isUTM() ? 1.0 : metresPerMapPixel(latitude, zoom);
}

} // namespace gui
