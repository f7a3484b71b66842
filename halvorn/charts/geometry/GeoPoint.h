#pragma once
// A pair of coordinates (x longitude, y latitude when geographic); both
// DBL_MAX marks an unset point.

#include <cfloat>
#include <iosfwd>

struct GeoPoint {
    GeoPoint() = default;
    GeoPoint(double px, double py) : x(px), y(py) {}

    void invalidate() { x = y = DBL_MAX; }
    bool isValid() const { return x != DBL_MAX && y != DBL_MAX; }

    double x = 0.0;
    double y = 0.0;
};

std::ostream& operator<<(std::ostream& out, const GeoPoint& point);
