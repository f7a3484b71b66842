#include "devices/positioning/geometry/TrailExport.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cstdio>

namespace positioning {

std::string trailExportText(const UnitTrails& trails, bool latLong, int ellipsoid)
{
    std::string text;
    char line[160];
    for (std::size_t unit = 0; unit < trails.size(); ++unit) {
        for (const UnitFixRec& fix : trails[unit]) {
            const CLatLong geo = fix.geoPosition();
            double x = 0.0, y = 0.0;
            const double z = geo.height;
            int decimals = 3;
            if (latLong) {
                x = geo.latitude;
                y = geo.longitude;
                decimals = 6;
            } else {
                const CUTMEastingNorthing grid = latLongToUTM(geo, ellipsoid, getUTMZone(geo, true));
                x = grid.easting;
                y = grid.northing;
            }
            if (fix.isRelativeOnly()) {
                x = fix.offsetX;
                y = fix.offsetY;
            }
            std::snprintf(line, sizeof(line), "%zu,%.*f,%.*f,%.3f\n", unit, decimals, x, decimals, y, z);
            text += line;
        }
    }
    return text;
}

} // namespace positioning
