#pragma once
// The profiler's mounting offsets applied to a recorded position: east and
// north are added in the position's UTM zone on WGS 84 (with the Norway and
// Svalbard exceptions), up to the height, and the moved grid point is turned
// back into latitude and longitude.

namespace segy {

struct GridOffsets {
    double east = 0.0;    // metres
    double north = 0.0;   // metres
    double up = 0.0;      // metres
};

struct GeoPosition {
    double latitude = 0.0;    // degrees
    double longitude = 0.0;   // degrees
    double height = 0.0;      // metres
};

// The position moved by the offsets. A position that is not a valid one
// inside the UTM latitudes comes back as it was; a moved grid point outside
// the UTM ranges leaves the grid point, and so the position, unmoved.
GeoPosition applyPositionOffsets(const GeoPosition& position, const GridOffsets& offsets);

} // namespace segy
