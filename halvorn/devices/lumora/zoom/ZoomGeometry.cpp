/*
 * Turns the rectangle a zoom view shows into a range and bearing sector of the sonar fan, and
 * tells whether the two meet at all. zoomBoundsFromArea gathers candidate ranges and bearings from
 * the corners, the sonar's position and the crossings with the fan's lines, then takes the
 * extremes. It works in world coordinates through cartesianToPolar and bearingDirection, whose
 * angle conventions are inverses, while zoomAreaOverlapsSector works in the fan's own frame
 * without rotation. The functions keep no state between calls.
 */
#include "devices/lumora/zoom/ZoomGeometry.h"

#include "application/widgets/NaturalSort.h"

#include <QLineF>
#include <QList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

QPointF alongBearing(const ZoomSector& s, double bearing)
{
    const double a = bearingDirection(bearing, s.rotation) * kRadiansPerDegree;
    return s.origin + QPointF(s.range * std::cos(a), s.range * std::sin(a));
}

bool crosses(const QLineF& segment, const QLineF& edge)
{
    return segment.intersects(edge, nullptr) == QLineF::BoundedIntersection;
}

double fanBearing(const QPointF& p)
{
    // The arctangent spans only -90 to 90, so a point behind the sonar folds to the front: (-1,
    // -3) gives about -18 instead of 162. The caller has to reject negative y itself.
    if (p.y() == 0.0)
        return p.x() < 0.0 ? 90.0 : (p.x() > 0.0 ? -90.0 : 0.0);
    return std::atan(-p.x() / p.y()) / kRadiansPerDegree;
}

} // namespace

RangeBearing cartesianToPolar(const QPointF& point, const QPointF& origin, double rotationDegrees)
{
    const double dx = point.x() - origin.x();
    const double dy = point.y() - origin.y();
    RangeBearing rb;
    rb.range = (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) ? 0.0 : std::hypot(dx, dy);
    // Straight below, and the origin itself, take 270 degrees, so without rotation the origin
    // reads as range 0 at bearing 180.
    const double angle = dx != 0.0 ? std::atan2(dy, dx) : (dy > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0);
    double bearing = rotationDegrees * kRadiansPerDegree + angle - kPi / 2.0;
    while (bearing > kPi)
        bearing -= 2.0 * kPi;
    while (bearing < -kPi)
        bearing += 2.0 * kPi;
    rb.bearing = bearing / kRadiansPerDegree;
    return rb;
}

double bearingDirection(double bearing, double rotationDegrees)
{
    double direction = bearing + 90.0 - rotationDegrees;
    // One turn is added at most: bearing -60 with rotation 90 gives -60, then 300.
    if (direction < 0.0)
        direction += 360.0;
    return direction;
}

ZoomBounds zoomBoundsFromArea(const QRectF& area, const ZoomSector& s)
{
    const double R = s.range;
    const double U = s.upper;
    const double L = s.lower;
    const QRectF a = s.sectorRect.intersected(area);
    std::vector<double> ranges;
    std::vector<double> bearings;
    QList<QPointF> points;
    if (!a.isEmpty()) {
        const double bottom = a.y() + a.height();
        const QPointF corners[] = {{a.left(), bottom}, {a.right(), bottom}, {a.left(), a.top()}, {a.right(), a.top()}};
        for (const QPointF& corner : corners) {
            const RangeBearing rb = cartesianToPolar(corner, s.origin, s.rotation);
            if (L <= rb.bearing && rb.bearing <= U) {
                // A corner past the arc still counts for its bearing, but its range is held to R.
                ranges.push_back(std::min(rb.range, R));
                bearings.push_back(rb.bearing);
            }
        }
        // With the sonar in view every bearing starts inside the area, so the sector opens to the
        // whole aperture from range 0.
        if (a.contains(s.origin)) {
            ranges.push_back(0.0);
            bearings.push_back(U);
            bearings.push_back(L);
        }
        // The centre line finds the nearest range of an area straddling it, which lies on a side
        // and not at a corner.
        if (app::lineIntersections(QLineF(s.origin, alongBearing(s, 0.0)), a, points))
            bearings.push_back(0.0);
        for (double edge : {U, L}) {
            const QPointF end = alongBearing(s, edge);
            if (a.contains(end)) {
                ranges.push_back(R);
                bearings.push_back(edge);
            }
            if (app::lineIntersections(QLineF(s.origin, end), a, points))
                bearings.push_back(edge);
        }
        for (const QPointF& p : points)
            ranges.push_back(std::min(QLineF(p, s.origin).length(), R));
    }
    ZoomBounds b;
    // Without candidates the result is inverted, start R and end 0, which marks an empty sector.
    b.startRange = ranges.empty() ? R : *std::min_element(ranges.begin(), ranges.end());
    b.endRange = ranges.empty() ? 0.0 : *std::max_element(ranges.begin(), ranges.end());
    const double largest = bearings.empty() ? L : *std::max_element(bearings.begin(), bearings.end());
    const double smallest = bearings.empty() ? U : *std::min_element(bearings.begin(), bearings.end());
    // Only the bearings are widened; the ranges stay exact.
    b.startBearing = std::min(U, largest + 1.0);
    b.endBearing = std::max(L, smallest - 1.0);
    return b;
}

bool zoomAreaOverlapsSector(const QRectF& area, const QPointF& offset, double R, double U, double L)
{
    const QRectF r = area.translated(offset);
    const double bottom = r.y() + r.height();
    const QPointF corners[] = {{r.left(), r.top()}, {r.right(), r.top()}, {r.left(), bottom}, {r.right(), bottom}};
    for (const QPointF& p : corners) {
        const double bearing = fanBearing(p);
        if (p.y() >= 0.0 && std::hypot(p.x(), p.y()) <= R && L <= bearing && bearing <= U)
            return true;
    }
    const QPointF origin(0.0, 0.0);
    const QLineF upperEdge(origin, QPointF(-R * std::sin(U * kRadiansPerDegree), R * std::cos(U * kRadiansPerDegree)));
    const QLineF lowerEdge(origin, QPointF(-R * std::sin(L * kRadiansPerDegree), R * std::cos(L * kRadiansPerDegree)));
    const QLineF centre(origin, QPointF(0.0, R));
    // Positive bearings lie at negative x, so the upper edge is on the left and is met by the
    // area's right side; the lower edge mirrors this.
    if (crosses(QLineF(r.right(), r.top(), r.right(), bottom), upperEdge))
        return true;
    if (crosses(QLineF(r.left(), r.top(), r.left(), bottom), lowerEdge))
        return true;
    return crosses(QLineF(r.left(), r.top(), r.right(), r.top()), centre)
        || crosses(QLineF(r.left(), bottom, r.right(), bottom), centre);
}

QRectF zoomRectFor(double halfAngle, double range)
{
    std::vector<double> angles{90.0 + halfAngle, 90.0 - halfAngle};
    // The arc reaches furthest where it crosses an axis, so each multiple of 90 strictly inside
    // the fan is added: half angle 60 adds 90, half angle 135 adds 0, 90 and 180.
    for (double a = std::floor((90.0 - halfAngle) / 90.0) * 90.0 + 90.0; a < 90.0 + halfAngle; a += 90.0)
        angles.push_back(a);
    double left = 0.0, right = 0.0, low = 0.0, high = 0.0;
    for (double a : angles) {
        const double x = range * std::cos(a * kRadiansPerDegree);
        const double y = range * std::sin(a * kRadiansPerDegree);
        left = std::min(left, x);
        right = std::max(right, x);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return QRectF(QPointF(left, low), QPointF(right, high));
}

} // namespace lumora
