#pragma once
// The sonar's mounting transform as the image and the tracker use it, and
// the hand controller's steering of the sector.

#include "devices/lumora/navigation/NavigationMessages.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QVector3D>

#include <utility>
#include <vector>

namespace gui::lumora {

// The 2-D affine part of the mounting transform: tracker to image coordinates.
QPointF trackingToImagePoint(const QMatrix4x4& transform, double x, double y);

// A point picked in the view, in the tracker's frame: relative to the sonar,
// turned by the mounting heading (degrees), x negated when the image is
// mirrored.
QPointF selectionToTracker(const QVector3D& selection, const QVector3D& sonarPosition, double headingDeg, bool mirroredX);

struct SectorAngles {
    double start = 0.0;   // degrees, positive to the left
    double end = 0.0;
    bool operator==(const SectorAngles& o) const { return start == o.start && end == o.end; }
};

// What one hand-controller message asks of the sonar model in the selected view.
struct HandControllerActions {
    bool frequencyModeChanged = false;
    int frequencyMode = 0;
    std::vector<std::pair<int, int>> viewProperties;   // (view property key, value) in order
    std::vector<int> sensitivitySteps;
    bool sectorChanged = false;
    SectorAngles sector;
};

// `largestStart` and `smallestEnd` are the model's field-of-view limits.
HandControllerActions handleHandController(const HandController& message, int frequencyMode, SectorAngles sector,
                                           double largestStart, double smallestEnd);

} // namespace gui::lumora
