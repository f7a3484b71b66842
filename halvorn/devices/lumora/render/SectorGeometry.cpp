/*
 * Converts between a sonar's bearings and plane angles: a plane angle is bearing + 90 - mounting
 * rotation, so bearing 0 of an unturned sonar points along +y. sectorBoundingRect applies that
 * conversion and rangeBearingAt its inverse, which insideSector builds on, so a sign changed in
 * one has to change in the other. The functions keep no state.
 */
#include "devices/lumora/render/SectorGeometry.h"

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr double kDegrees = 180.0 / M_PI;

} // namespace

QRectF sectorBoundingRect(double start, double end, double range, QPointF origin, double mountingRotation)
{
    double a0 = 0.0;
    double a1 = 0.0;
    if (mountingRotation != 0.0) {
        a0 = (start + 90.0 - mountingRotation) / kDegrees;
        a1 = (end + 90.0 - mountingRotation) / kDegrees;
    } else {
        // An unturned sonar gets a rectangle symmetric about its axis: bearings 60 and -30 are
        // widened to 60 and -60, giving a0 = 150 and a1 = 30 degrees.
        const double widest = std::max(std::fabs(start), std::fabs(end));
        a0 = (widest + 90.0) / kDegrees;
        a1 = (-widest + 90.0) / kDegrees;
    }
    if (a0 < 0.0)
        a0 += 2 * M_PI;
    if (a1 < 0.0)
        a1 += 2 * M_PI;
    // Starting from zero keeps the apex inside the rectangle.
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    const auto take = [&](double angle) {
        const float x = static_cast<float>(range * std::cos(angle));
        const float y = static_cast<float>(range * std::sin(angle));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    take(a0);
    take(a1);
    // The arc runs counter-clockwise from a1 up to a0, so `start` is the larger bearing. From 30
    // to 150 degrees the loop below takes 90, which lifts maxY to the full range; the two ends
    // alone would reach half of it.
    if (a1 > a0)
        a0 += 2 * M_PI;
    // The axis directions the arc passes through.
    for (double x = a1 + M_PI / 2 - std::fmod(a1 + M_PI / 2, M_PI / 2); x < a0; x += M_PI / 2)
        take(x);
    return QRectF(minX, minY, maxX - minX, maxY - minY).translated(origin);
}

RangeBearing rangeBearingAt(QPointF point, QPointF origin, double mountingRotation)
{
    const QPointF d = point - origin;
    RangeBearing result;
    result.range = std::hypot(d.x(), d.y());
    double bearing = mountingRotation + std::atan2(d.y(), d.x()) * kDegrees - 90.0;
    // fmod keeps the sign of its dividend, hence the extra turn for negatives: -260 becomes -80,
    // then 280, and ends as bearing 100.
    bearing = std::fmod(bearing + 180.0, 360.0);
    if (bearing < 0.0)
        bearing += 360.0;
    result.bearing = bearing - 180.0;
    return result;
}

bool insideSector(QPointF point, QPointF origin, double mountingRotation, double low, double high, double maxRange)
{
    // Edges belong to the sector; the slack only absorbs the rounding of the
    // conversion.
    constexpr double kSlack = 1e-9;
    const RangeBearing at = rangeBearingAt(point, origin, mountingRotation);
    return at.bearing >= low - kSlack && at.bearing <= high + kSlack && at.range <= maxRange * (1 + kSlack);
}

} // namespace opengl
