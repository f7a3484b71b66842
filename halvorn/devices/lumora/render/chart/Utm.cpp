/*
 * Forwards the zone lookup, the projection and the validity check to the app geodesy functions,
 * converting between their point type and this one.
 */
#include "devices/lumora/render/chart/Utm.h"

#include "application/geodesy/UtmGrid.h"

namespace opengl {

int utmZoneOf(double longitude) { return app::utmZoneOf(longitude); }

UtmPoint latLongToUTM(const app::CLatLong& position, int zone)
{
    // The latitude's sign picks the hemisphere; exactly 0 counts as north.
    const app::UtmPosition grid = app::latLongToUtm(position.latitude(), position.longitude(), zone,
                                                    position.latitude() < 0.0, app::CEllipsoid::WGS84);
    return {grid.easting, grid.northing};
}

bool isSet(const UtmPoint& point) { return app::isValidUtm({point.easting, point.northing}); }

} // namespace opengl
