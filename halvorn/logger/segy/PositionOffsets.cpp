#include "logger/segy/PositionOffsets.h"

#include "charts/geodesy/Ellipsoid.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

namespace segy {

GeoPosition applyPositionOffsets(const GeoPosition& position, const GridOffsets& offsets)
{
    CLatLong geo;
    // An unset or impossible position has no grid point to move; converting
    // it would write meaningless coordinates into every trace that follows.
    if (!geo.set(position.latitude, position.longitude, position.height) || !geo.isInUTMRange())
        return position;
    const CUTMZone zone = getUTMZone(geo, true);
    CUTMEastingNorthing grid = latLongToUTM(geo, CEllipsoid::eWGS84, zone);
    if (!grid.isValid())
        return position;
    grid.set(grid.easting + offsets.east, grid.northing + offsets.north, grid.height + offsets.up);
    const CLatLong moved = utmToLatLong(grid, CEllipsoid::eWGS84);
    if (!moved.isValid())
        return position;
    return GeoPosition{moved.latitude, moved.longitude, grid.height};
}

} // namespace segy
