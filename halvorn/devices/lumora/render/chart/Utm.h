#pragma once
// Universal Transverse Mercator on WGS84, forward only: the mosaic compares
// tile centres in metres of one zone.

#include "application/geodesy/ChartTypes.h"

namespace opengl {

struct UtmPoint {
    double easting = 0.0;
    double northing = 0.0;
};

// The zone (1 .. 60) of a longitude.
int utmZoneOf(double longitude);
// The position in the given zone (the zone's central meridian may be far
// from the position; the series stays usable a few zones away).
UtmPoint latLongToUTM(const app::CLatLong& position, int zone);
// False for the unset point latLongToUTM gives outside the UTM latitudes or
// too far from the zone.
bool isSet(const UtmPoint& point);

} // namespace opengl
