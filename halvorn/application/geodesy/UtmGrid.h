#pragma once
// Universal Transverse Mercator grid positions on one of the application's
// ellipsoids, for moving a drawn area by metres on the ground. The zone's
// hemisphere is fixed by the caller so that an area across the equator stays
// continuous.

#include "application/geodesy/ChartTypes.h"

namespace app {

struct UtmPosition {
    double easting = 0.0;
    double northing = 0.0;
};

// 1..60 from the longitude (no Norway or Svalbard exceptions).
int utmZoneOf(double longitude);
UtmPosition latLongToUtm(double latitude, double longitude, int zone, bool southern,
                         app::CEllipsoid::eEllipsoid ellipsoid);
void utmToLatLong(const UtmPosition& grid, int zone, bool southern, app::CEllipsoid::eEllipsoid ellipsoid,
                  double& latitude, double& longitude);
// The ranges a grid position of a zone may take.
bool isValidUtm(const UtmPosition& grid);

} // namespace app
