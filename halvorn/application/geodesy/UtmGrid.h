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

// 1..60 from the longitude (no Norway or Svalbard exceptions; a longitude
// outside -180..180 takes the nearer edge zone); 0 when it is not a number.
int utmZoneOf(double longitude);
// The zone a position lies in, with the Norway and Svalbard exceptions; as
// utmZoneOf(longitude) outside the UTM latitudes.
int utmZoneAt(double latitude, double longitude);
// A zone outside 1..60, a position outside the UTM latitudes (-80 to 84) or
// one whose grid position leaves the ranges of isValidUtm gives a grid
// position that isValidUtm rejects.
UtmPosition latLongToUtm(double latitude, double longitude, int zone, bool southern,
                         app::CEllipsoid::eEllipsoid ellipsoid);
// The inverse of latLongToUtm with the same fixed hemisphere. False, leaving
// latitude and longitude unchanged, for a zone outside 1..60 or a grid
// position that maps to no position (an easting outside 0..1000000, a
// northing beyond the poles). Longitudes come back in -180..180.
bool utmToLatLong(const UtmPosition& grid, int zone, bool southern, app::CEllipsoid::eEllipsoid ellipsoid,
                  double& latitude, double& longitude);
// The ranges a grid position of a zone may take.
bool isValidUtm(const UtmPosition& grid);

} // namespace app
