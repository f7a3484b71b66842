#include "devices/lumora/navigation/UtmGrid.h"

#include "application/geodesy/UtmGrid.h"

namespace gui::lumora {

// The zone a chart or panel shows for the same place: south-western Norway and
// Svalbard keep the zones of the grid's exceptions.
int getUTMZone(const app::CLatLong& position) { return app::utmZoneAt(position.latitude(), position.longitude()); }

UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid)
{
    return latLongToUTM(position, ellipsoid, getUTMZone(position));
}

UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid, int zone)
{
    const auto model = (ellipsoid >= app::CEllipsoid::Airy && ellipsoid <= app::CEllipsoid::WGS84)
                           ? static_cast<app::CEllipsoid::eEllipsoid>(ellipsoid)
                           : app::CEllipsoid::WGS84;
    const bool southern = position.latitude() < 0.0;
    const app::UtmPosition grid = app::latLongToUtm(position.latitude(), position.longitude(), zone, southern, model);
    UtmPosition out;
    out.easting = grid.easting;
    out.northing = grid.northing;
    out.zone = zone;
    return out;
}

} // namespace gui::lumora
