#pragma once
// Plane geometry of a sonar's fan in view coordinates: the rectangle that
// holds a sector, and a view point as range and bearing about the sonar.
// The imaging-sonar model's getSectorBoundingRect and hitTestImage are these.

#include <QPointF>
#include <QRectF>

namespace opengl {

// Bounding rectangle of the sector from bearing `start` to `end` (degrees,
// counter-clockwise positive) out to `range`, apex included, for a sonar
// turned by `mountingRotation` degrees, moved to `origin`.
QRectF sectorBoundingRect(double start, double end, double range, QPointF origin, double mountingRotation);

struct RangeBearing {
    double range = 0.0;
    double bearing = 0.0;   // degrees, -180..180
};

// The point's distance from the origin and its bearing: the mounting
// rotation + the point's angle from +x - 90 degrees.
RangeBearing rangeBearingAt(QPointF point, QPointF origin, double mountingRotation);

// True when the point lies in the sector whose bearings run from `low` to
// `high` (degrees) and within 0..maxRange of the origin; edges included.
bool insideSector(QPointF point, QPointF origin, double mountingRotation, double low, double high, double maxRange);

} // namespace opengl
