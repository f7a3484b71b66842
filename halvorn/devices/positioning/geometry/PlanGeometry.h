#pragma once
// The plan view's geometry: where the plan centre and the range ring lie in
// the view, where a fix is drawn, the automatic range, the heading tape's
// labels and the vessel and platform outlines.

#include "devices/positioning/geometry/UnitFix.h"

#include <QPointF>
#include <QPolygonF>

#include <optional>
#include <vector>

namespace positioning {

struct PlanLayout {
    double ringRadius = 0.0;   // R, pixels
    int centreX = 0;
    int centreY = 0;
};

// The view's size and the line heights of the default font at 12 and 16 pixels.
PlanLayout planLayout(int viewWidth, int viewHeight, int h12, int h16);

// The scene point of a fix: its vessel-frame offsets, turned north-up by the
// fix's heading when asked, scaled by R / range about the centre.
QPointF planPoint(const UnitFixRec& fix, bool northUp, double range, const PlanLayout& layout);

// The range the units ask for, when it should change: the farthest usable
// fix (within 1000 m, 1500 m in engineering mode) plus a tenth, when it lies
// beyond the range or within 80 % of it.
std::optional<float> autoRange(const std::vector<const UnitFixRec*>& fixes, const CUTMEastingNorthing& reference,
                               double currentRange, bool engineering);

// The heading brought into [0, 360).
double wrapHeading(double heading);
// The eleven labels of the heading tape for heading H, in degrees (0-359).
std::vector<int> headingTapeLabels(double heading);

// The vessel outline of a length and beam in decimetres and a bow angle in
// degrees, at least 12 pixels on its smaller side; empty below a whole metre.
QPolygonF vesselOutline(int lengthDm, int beamDm, int bowAngle, double range, const PlanLayout& layout);
// The fixed platform: a 10-metre square with a tick from its top edge.
QPolygonF platformOutline(double range, const PlanLayout& layout);

} // namespace positioning

namespace positioning {

// The chart heading overlay's seven scale labels (degrees, 0-359) for a heading.
std::vector<int> headingScaleLabels(double heading);
// The overlay's scale: a base line from (0, 0) to (420, 0) and a tick every 6
// units going down 24 (30 past a multiple of 60), 16 (a multiple of 60) or 6.
std::vector<float> headingScaleVertices();
// A unit's bearing from the vessel's heading (degrees, positive to starboard)
// from its UTM offset to the vessel.
double bearingFromHeading(double dE, double dN, double headingDegrees);

} // namespace positioning
