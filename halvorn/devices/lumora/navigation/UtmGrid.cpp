#include "devices/lumora/navigation/UtmGrid.h"

#include "application/geodesy/UtmGrid.h"

namespace gui::lumora {

int getUTMZone(const app::CLatLong& position) { return app::utmZoneOf(position.longitude()); }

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
