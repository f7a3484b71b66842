/*
 * Grows, centres and tests boxes in degrees, including boxes that cross the 180 degree meridian.
 * Growing treats the west and east edges separately, each through a helper that decides whether a
 * longitude lies beyond that edge, while latitudes are compared directly. The intersection test
 * settles latitude first and then the date line cases.
 */
#include "charts/geometry/GeoBounds.h"

#include <cmath>
#include <ostream>

namespace {

// Each edge follows the shorter way round unless every longitude involved is
// east of Greenwich, where plain minimum and maximum apply.
bool westTakes(double west, double v, bool plain)
{
    if (plain)
        return v < west;
    // With west at -170, a longitude of 170 is 340 degrees greater, hence 20 degrees further west
    // the short way, and is taken.
    return (west > v && west - v < 180.0) || (v > west && v - west > 180.0);
}

bool eastTakes(double east, double v, bool plain)
{
    if (plain)
        return v > east;
    // With east at 170, a longitude of -170 is taken for the same reason, and the box then crosses
    // the date line.
    return (v > east && v - east < 180.0) || (east > v && east - v > 180.0);
}

bool spansDateLine(double west, double east)
{
    return west > east && west - east > 180.0;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const GeoPoint& point)
{
    return out << point.x << "," << point.y;
}

std::ostream& operator<<(std::ostream& out, const GeoBounds& bounds)
{
    return out << bounds.west << "," << bounds.south << " - " << bounds.east << "," << bounds.north;
}

void GeoBounds::setUnbounded()
{
    west = south = -DBL_MAX;
    east = north = DBL_MAX;
}

GeoPoint GeoBounds::center() const
{
    double x = (west + east) / 2.0;
    // For west 170 and east -160 the mean is 5, on the far side of the globe; adding 180 gives
    // 185, which wraps to -175.
    if (std::fabs(east - west) > 180.0) {
        x += 180.0;
        if (x >= 180.0)
            x -= 360.0;
    }
    return GeoPoint(x, (south + north) / 2.0);
}

void GeoBounds::unite(const GeoBounds& other)
{
    if (other.south < south)
        south = other.south;
    if (other.north > north)
        north = other.north;
    // Settled before either edge moves, so that both edges are judged by the same rule.
    const bool plain = west >= 0.0 && east >= 0.0 && other.west >= 0.0 && other.east >= 0.0;
    const double otherWest = other.west;
    const double otherEast = other.east;
    if (westTakes(west, otherWest, plain))
        west = otherWest;
    if (eastTakes(east, otherEast, plain))
        east = otherEast;
}

void GeoBounds::extend(const GeoPoint& point)
{
    if (point.y < south)
        south = point.y;
    else if (point.y > north)
        north = point.y;
    const bool plain = west >= 0.0 && east >= 0.0 && point.x >= 0.0;
    if (westTakes(west, point.x, plain))
        west = point.x;
    if (eastTakes(east, point.x, plain))
        east = point.x;
}

bool GeoBounds::intersects(const GeoBounds& other) const
{
    // Strict comparisons, so boxes that merely share an edge count as intersecting.
    if (south > other.north || other.south > north)
        return false;
    const bool plainTest = west <= other.east && other.west <= east;
    if (west >= 0.0 && other.west >= 0.0 && east >= 0.0 && other.east >= 0.0)
        return plainTest;
    // A box from 170 to -170 covers two ranges, 170 and above and -170 and below; another box
    // meets it as soon as one of its edges lies in either.
    if (spansDateLine(west, east)) {
        if (other.west >= west || other.west <= east || other.east >= west || other.east <= east)
            return true;
    }
    if (spansDateLine(other.west, other.east))
        return (west >= other.west || west <= other.east) || (east >= other.west || east <= other.east);
    return plainTest;
}
