#pragma once
// What the area-definition tool draws and how its survey area may be
// dragged, as plain geometry: points in display coordinates in, lines,
// handles, lanes and the "Start" label out. The renderer turns a plan into
// OpenGL calls; the tool owns the points and the lanes.

#include "opengl/tools/AreaDefinitionTool.h"

#include <QColor>
#include <QVector3D>

#include <vector>

namespace opengl {
struct GLContext;
class GLText;
}

namespace gui {


struct AreaDrawInput {
    int mode = eAreaPolygon;
    bool active = false;   // the points can be edited on the display
    // Mode 2: the corners south-west, north-west, north-east, south-east and
    // the centre handle; other modes: the points as they are.
    std::vector<QVector3D> points;
    std::vector<QVector3D> lanePoints;   // mode 2, two per lane
    int selectedLanePoint = 0;
    int startPoint = 1;   // 1 south-west .. 4 south-east
    float scale = 1.0f;   // world units per pixel
};

struct AreaDrawPlan {
    std::vector<QVector3D> outline;   // one line strip
    float outlineWidth = 2.0f;
    std::vector<QVector3D> handles;   // point size 8, only while active
    std::vector<QVector3D> centreHandle;   // point size 12, mode 2 while active
    std::vector<QVector3D> laneSegments;   // dashed, consecutive pairs
    std::vector<QVector3D> lanePoints;     // point size 5, while not active
    std::vector<QVector3D> selectionRing;  // line strip of 21 points
    bool showStart = false;
    QVector3D startCorner;   // the start corner itself
    bool startAtTop = false;
};

constexpr float kAreaTextSize = 16.0f;

AreaDrawPlan planAreaDefinition(const AreaDrawInput& input);

// Where the "Start" label goes: right of and above the corner by 2 pixels,
// then up two text heights at a top corner or down one at a bottom corner.
QVector3D startLabelPosition(const AreaDrawPlan& plan, float scale);

// Whether a survey-area point (0-3 corners, 4 the handle) may move to a
// position without breaking the order of corners that are in order now.
bool surveyMoveAllowed(const std::vector<QVector3D>& corners, int index, QVector3D position);

// The points of a survey area after moving one point: the handle carries
// the corners with it, a corner brings the handle to the corners' mean.
std::vector<QVector3D> surveyAfterMove(std::vector<QVector3D> points, int index, QVector3D position);

} // namespace gui
