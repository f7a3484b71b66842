/*
 * Connects the area tool to a view: paintGL() builds the drawing plan from the tool's state, and
 * the mouse handlers turn presses and drags into calls on the tool. Survey points are stored as
 * longitude and latitude but drawn, hit and dragged as display offsets from m_origin, so they pass
 * through geoToDisplay() on the way out and displayToGeo() on the way back. A press sets
 * m_dragging and m_dragIndex, moves rely on both, and the release clears them.
 */
#include "opengl/tools/AreaDefinitionToolRenderer.h"

#include "application/project/ProjectSettings.h"

#include "opengl/render/GLContext.h"
#include "opengl/tools/AreaDefinitionDrawing.h"

#include <QCursor>
#include <QGuiApplication>

namespace gui {

namespace {

// Narrows to float, so survey points should be turned into offsets first: near 100 degrees
// neighbouring floats lie about 0.0000076 degrees apart, close to a metre on the ground.
QVector3D toVector(const CV3& p) { return QVector3D(float(p.x), float(p.y), float(p.z)); }

CV3 toCV3(const QVector3D& p)
{
    CV3 c;
    c.x = p.x();
    c.y = p.y();
    c.z = p.z();
    return c;
}

std::vector<QVector3D> toVectors(const std::vector<CV3>& points)
{
    std::vector<QVector3D> out;
    out.reserve(points.size());
    for (const CV3& p : points)
        out.push_back(toVector(p));
    return out;
}

} // namespace

AreaDefinitionToolRenderer::AreaDefinitionToolRenderer(std::shared_ptr<AreaDefinitionTool> tool,
                                                       opengl::ChartDisplayPtr chart)
    : m_tool(std::move(tool)), m_chart(std::move(chart))
{
    setLayer(1);
}

// The override cursor belongs to the whole application and would outlast a renderer destroyed in
// the middle of a drag.
AreaDefinitionToolRenderer::~AreaDefinitionToolRenderer() { releaseCursor(); }

bool AreaDefinitionToolRenderer::survey() const { return m_tool && m_tool->mode() == eAreaSurvey; }

std::vector<CV3> AreaDefinitionToolRenderer::geoToDisplay(const std::vector<CV3>& points) const
{
    // Without a chart or an origin the points pass through unchanged. displayToGeo() has the same
    // condition, so a round trip still ends where it began.
    if (!m_chart || !m_origin.isSet())
        return points;
    const QPointF origin = m_chart->toDisplay(m_origin);
    std::vector<CV3> out = points;
    for (CV3& p : out) {
        // x holds the longitude and y the latitude, while CLatLong takes the latitude first.
        const QPointF d = m_chart->toDisplay(app::CLatLong(p.y, p.x, 0.0)) - origin;
        p.x = d.x();
        p.y = d.y();
    }
    return out;
}

std::vector<CV3> AreaDefinitionToolRenderer::displayToGeo(const std::vector<CV3>& points) const
{
    if (!m_chart || !m_origin.isSet())
        return points;
    const QPointF origin = m_chart->toDisplay(m_origin);
    std::vector<CV3> out = points;
    for (CV3& p : out) {
        const app::CLatLong ll = m_chart->toLatLong(QPointF(p.x, p.y) + origin);
        p.x = ll.longitude();
        p.y = ll.latitude();
    }
    return out;
}

// Keeps the tool's own order, so an index found here can be handed to onUpdatePoint(). Callers
// must have checked m_tool.
std::vector<CV3> AreaDefinitionToolRenderer::displayPoints() const
{
    return survey() ? geoToDisplay(m_tool->points()) : m_tool->points();
}

void AreaDefinitionToolRenderer::initialiseGL(opengl::GLContext& gl) { m_drawer.initialise(gl); }

void AreaDefinitionToolRenderer::cleanup(opengl::GLContext& gl) { m_drawer.cleanup(gl); }

void AreaDefinitionToolRenderer::paintGL(opengl::GLContext& gl)
{
    if (!m_tool || !m_tool->isToolEnabled())
        return;
    AreaDrawInput input;
    input.mode = m_tool->mode();
    input.active = m_tool->isToolActive();
    // The plan addresses survey corners by compass position, so they are put in order for drawing;
    // the tool's list stays as it is.
    input.points = toVectors(survey() ? geoToDisplay(AreaDefinitionTool::orderCorners(m_tool->points()))
                                      : m_tool->points());
    if (survey())
        input.lanePoints = toVectors(geoToDisplay(m_tool->lanePoints()));
    input.selectedLanePoint = m_selectedLanePoint;
    input.startPoint = m_tool->startPoint();
    input.scale = gl.m_scale;
    QColor colour = m_tool->areaColour();
    colour.setAlpha(255);
    m_drawer.draw(gl, planAreaDefinition(input), colour);
}

bool AreaDefinitionToolRenderer::hitTest(QVector3D point, QVector3D, double hitRadius, double& distance)
{
    if (!m_tool)
        return false;
    CV3 p = toCV3(point);
    int index = -1;
    const bool hit = AreaDefinitionTool::findPointIn(p, hitRadius, index, displayPoints());
    // distance is written on a hit alone; otherwise the caller's value stands.
    if (hit)
        distance = 0.0;
    return hit;
}

void AreaDefinitionToolRenderer::mousePressEvent(QMouseEvent*, QVector3D world, QVector3D, double hitRadius,
                                                 Qt::CursorShape&)
{
    if (!m_tool)
        return;
    const CV3 at = toCV3(world);
    if (!m_tool->isToolActive()) {
        if (!survey())
            return;
        int lane = -1;
        if (AreaDefinitionTool::findPointIn(at, hitRadius, lane, geoToDisplay(m_tool->lanePoints()))) {
            m_selectedLanePoint = lane;
            // Kept in the project's lane settings, which tell every view's
            // area renderer (the chart's among them) to move its ring there.
            if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
                // Works on a copy of the whole record and replaces one field, so the other lane
                // settings survive the write.
                devset::AreaDefinitionSettings lanes = project->lanesMatrix();
                lanes.word = static_cast<std::uint32_t>(lane);
                project->setLanesMatrix(lanes);
            }
        }
        return;
    }
    // Cleared first because a newly added point keeps -1, which onUpdatePoint() takes as the last
    // point in the list.
    m_dragIndex = -1;
    int index = -1;
    m_dragging = AreaDefinitionTool::findPointIn(at, hitRadius, index, displayPoints());
    if (m_dragging) {
        m_dragIndex = index;
        const QCursor* current = QGuiApplication::overrideCursor();
        // Override cursors form a stack. One is pushed unless a closed hand is already on top, and
        // m_cursorSet records that this renderer owes one restore.
        if (!current || current->shape() != Qt::ClosedHandCursor) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
            m_cursorSet = true;
        }
    } else if (!survey()) {
        // A new point (or a rectangle's second corner) follows the mouse
        // until the button is let go.
        m_tool->onAddPoint(at);
        m_dragging = true;
    }
}

void AreaDefinitionToolRenderer::mouseMoveEvent(QMouseEvent*, QVector3D world, QVector3D, double, Qt::CursorShape&)
{
    if (!m_tool || !m_tool->isToolActive() || !m_dragging)
        return;
    if (!survey()) {
        m_tool->onUpdatePoint(toCV3(world), m_dragIndex);
        return;
    }
    const std::vector<CV3> shown = displayPoints();
    if (m_dragIndex < 0 || std::size_t(m_dragIndex) >= shown.size())
        return;
    const std::vector<QVector3D> before = toVectors(shown);
    // A refused move leaves the points alone but does not end the drag, so they follow again once
    // the mouse is back in range.
    if (!surveyMoveAllowed(before, m_dragIndex, world))
        return;
    const std::vector<QVector3D> after = surveyAfterMove(before, m_dragIndex, world);
    std::vector<CV3> moved;
    for (const QVector3D& p : after)
        moved.push_back(toCV3(p));
    const std::vector<CV3> geo = displayToGeo(moved);
    // Dragging a corner normally sends two updates, the corner and the handle; dragging the handle
    // sends five. Skipping unmoved points keeps their stored coordinates free of rounding from the
    // trip through float.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            m_tool->onUpdatePoint(geo[i], int(i));
}

void AreaDefinitionToolRenderer::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape&)
{
    if (!m_tool || !m_tool->isToolActive())
        return;
    releaseCursor();
    m_dragging = false;
    m_dragIndex = -1;
}

// The flag limits this to one restore per cursor pushed, so a second call, as from the destructor
// after a release, does nothing.
void AreaDefinitionToolRenderer::releaseCursor()
{
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
}

// The index is not checked here: planAreaDefinition() draws no ring for one outside the lane list.
void AreaDefinitionToolRenderer::onLanesMatrixUpdated(devset::AreaDefinitionSettings lanesMatrix)
{
    // The settings record keeps the selected lane point in its unnamed word.
    m_selectedLanePoint = int(lanesMatrix.word);
}

} // namespace gui
