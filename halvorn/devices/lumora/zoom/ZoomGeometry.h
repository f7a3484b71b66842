#pragma once
// The geometry of the acoustic zoom: world points to range and bearing about
// the sonar, the zoom view's rectangle to a sector of the fan, the overlap of
// that rectangle with the fan, and the rectangle bounding the widest fan.
// Bearings grow counter-clockwise (the view's convention).

#include <QPointF>
#include <QRectF>

namespace lumora {

// The fan as the model knows it.
struct ZoomSector {
    QRectF sectorRect;       // bounding rectangle of the fan, world metres
    double range = 0.0;      // R, metres
    double upper = 60.0;     // U, degrees
    double lower = -60.0;    // L
    QPointF origin;          // O, world
    double rotation = 0.0;   // mounting rotation, degrees (0, +90, -90, 180)
};

struct RangeBearing {
    double range = 0.0;
    double bearing = 0.0;   // degrees, -180..180
};

RangeBearing cartesianToPolar(const QPointF& point, const QPointF& origin, double rotationDegrees);
// Angle from the +x axis (degrees, 0..360) of the line of bearing `bearing`.
double bearingDirection(double bearing, double rotationDegrees);

struct ZoomBounds {
    double startRange = 0.0;
    double endRange = 0.0;
    double startBearing = 0.0;   // the counter-clockwise side: start >= end
    double endBearing = 0.0;
};

// The sector of the fan that `area` shows, widened by one degree on each
// side and kept within the aperture.
ZoomBounds zoomBoundsFromArea(const QRectF& area, const ZoomSector& sector);

// The area, shifted by `offset`, overlaps the fan of range R and aperture
// (lower, upper); worked in the fan's own frame (origin (0, 0), y up).
bool zoomAreaOverlapsSector(const QRectF& area, const QPointF& offset, double range, double upper, double lower);

// The rectangle holding the whole fan of half angle `halfAngle` degrees and
// range R, with the sonar at (0, 0).
QRectF zoomRectFor(double halfAngle, double range);

} // namespace lumora
