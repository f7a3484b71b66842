#pragma once
// Latitude and longitude to UTM easting and northing on one of the
// coordinate settings' ellipsoids (transverse Mercator, scale 0.9996).

#include "application/geodesy/ChartTypes.h"

namespace gui::lumora {

struct UtmPosition {
    double easting = 0.0;
    double northing = 0.0;   // southern hemisphere: from the 10,000 km false northing
    int zone = 0;            // 1-60
};

// The standard zone of a position (no Norway or Svalbard exceptions).
int getUTMZone(const app::CLatLong& position);
// Ellipsoid: an index of app::CEllipsoid; an unknown index uses WGS84.
UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid, int zone);
UtmPosition latLongToUTM(const app::CLatLong& position, int ellipsoid);

} // namespace gui::lumora
