/*
 * Builds the export text by walking the units in order and choosing, fix by fix, which pair of
 * coordinates goes into the line.
 */
#include "devices/positioning/geometry/TrailExport.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <cstdio>

namespace positioning {

std::string trailExportText(const UnitTrails& trails, bool latLong, int ellipsoid)
{
    std::string text;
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
                // The zone comes from this fix's own position, so a trail that crosses a zone
                // border has eastings from two zones.
                const CUTMEastingNorthing grid = latLongToUTM(geo, ellipsoid, getUTMZone(geo, true));
                x = grid.easting;
                y = grid.northing;
            }
            // Comes after the choice above because the offsets replace either kind of coordinate;
            // the number of decimals stays as chosen there.
            if (fix.isRelativeOnly()) {
                x = fix.offsetX;
                y = fix.offsetY;
            }
            // Sized by the values: an offset from the hub may be any double,
            // and a fixed buffer would cut its line short, line feed and all.
            const int length = std::snprintf(nullptr, 0, "%zu,%.*f,%.*f,%.3f\n", unit, decimals, x, decimals, y, z);
            if (length <= 0)
                continue;
            // One byte more than the text, for the null that snprintf writes; pop_back removes it
            // again.
            std::string line(static_cast<std::size_t>(length) + 1, '\0');
            std::snprintf(line.data(), line.size(), "%zu,%.*f,%.*f,%.3f\n", unit, decimals, x, decimals, y, z);
            line.pop_back();
            text += line;
        }
    }
    return text;
}

} // namespace positioning
