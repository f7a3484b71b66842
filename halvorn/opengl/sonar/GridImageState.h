#pragma once
// One fan's measuring grid as geometry: the outline, the range rings at a
// rounded spacing, the radial bearing lines and the labels, built from the
// fan's edges, range and mirroring. No OpenGL: the grid renderer draws it.

#include <QString>
#include <QVector3D>

#include <vector>

namespace opengl {

// The rounded spacing of range labels for a length `x` in display units,
// from the steps of the unit system (metric or imperial).
double chooseRangeLabelSpacing(double x, int unitSystem);

// The metres between range rings for a range in metres: the range rounded
// to 0.1 m, a quarter of it in display units given the rounded spacing,
// back in metres.
double rangeRingSpacing(double range, int unitSystem);

struct GridLabel {
    QString text;
    QVector3D position;
    float angle = 0.0f;   // degrees about the fan's z axis
    int alignment = 0;    // Qt alignment flags
    bool isName = false;  // the device's name, hanging below the fan's apex
};

// What a build needs of the model besides the limits.
struct GridLabelContext {
    int unitSystem = 0;
    bool slaveHead = false;
    int groupPosition = 0;
    bool minifiedMode = false;
    QString displayName;
    unsigned deviceId = 0;
};

struct GridImageState {
    explicit GridImageState(int segments = 360) : segments(segments) {}

    // Rebuilds everything from the edges (degrees, start the larger), range
    // (metres) and mirroring.
    void build(double start, double end, double range, bool invertX, double fovMin, double fovMax,
               const GridLabelContext& context);

    std::vector<QVector3D> outline;
    std::vector<QVector3D> bearingLines;
    std::vector<std::vector<QVector3D>> rings;
    int segments = 360;
    double start = 60.0;
    double end = -60.0;
    double range = 0.0;
    bool invertX = false;
    double spacing = 0.0;   // metres between rings, as built
    std::vector<GridLabel> labels;
    bool built = false;
    // The aperture edge under the mouse or being dragged: 0 start, 2 end.
    bool dragging = false;
    bool hover = false;
    int edge = 0;
    bool symmetric = false;
};

// The part of a device name after its first '-' and the character after it;
// "ID n" when that part is the number of the device's id.
QString gridNameLabel(const QString& displayName, unsigned deviceId);

} // namespace opengl
