#pragma once
// A navigation coordinate: a time stamp with a geographic and a placed
// (grid and attitude) point. Shared by the QXNAV placement and the system
// globals, which keep the latest datum for the rest of the library.

#include "geodesy/Geodesy.h"

namespace zephalnav {

struct NavCoord {
    double time = 0;
    GeoPoint geo;
    PlacedPoint placed;
};

} // namespace zephalnav
