#pragma once
// A longitude/latitude box in degrees that understands the date line: a box
// whose west lies more than 180 degrees east of its east spans it.

#include "charts/geometry/GeoPoint.h"

#include <cfloat>
#include <iosfwd>

struct GeoBounds {
    GeoBounds() = default;
    GeoBounds(double w, double s, double e, double n) : west(w), south(s), east(e), north(n) {}
    GeoBounds(const GeoPoint& southWest, const GeoPoint& northEast)
        : west(southWest.x), south(southWest.y), east(northEast.x), north(northEast.y)
    {
    }

    // The box its users start from before the first real extent is copied in.
    static GeoBounds empty() { return GeoBounds(DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX); }

    void setUnbounded();
    GeoPoint center() const;
    void unite(const GeoBounds& other);
    void extend(const GeoPoint& point);
    bool intersects(const GeoBounds& other) const;

    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

std::ostream& operator<<(std::ostream& out, const GeoBounds& bounds);
