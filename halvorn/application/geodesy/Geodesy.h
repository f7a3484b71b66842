#pragma once
// A round earth of radius earthRadius for the 3-D scenes, charts and mosaics.
// Earth-centred axes: y to the north pole, z to latitude 0 longitude 180,
// x to latitude 0 longitude 90.

#include "application/geodesy/ChartTypes.h"

class QMatrix4x4;

namespace app {

constexpr double earthRadius = 6378137.0;
constexpr double pi = 3.141592653589793;

Vec3 latLongToXYZ(const CLatLong& position);
CLatLong xyzToLatLong(const Vec3& point);

// Rows: right, up, forward (towards the heading), and (0, 0, 0, 1).
void latLongFrameMatrix(const CLatLong& position, double heading, QMatrix4x4& out);

} // namespace app
