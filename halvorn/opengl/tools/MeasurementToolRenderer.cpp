/*
 * Draws a MeasurementTool's points, outline and value labels, and passes mouse input, view
 * properties and received coordinates on to the tool. paintGL reads the points, lets outlineOf
 * turn them into line vertices and label anchors, then draws points, lines and text in that order.
 * A press grabs an existing point or adds a new pair, and moves shift the held point until the
 * release. The renderer is the tool's QObject parent and so owns it, and its methods use m_tool
 * without a null check.
 */
#include "opengl/tools/MeasurementToolRenderer.h"

#include "application/project/ProjectSettings.h"

#include "opengl/render/GLContext.h"
#include "opengl/render/ViewProperties.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/settings/AppDisplaySettings.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_0>

#include <cmath>

namespace gui {

namespace {

constexpr float kPointSize = 7.5f;
constexpr float kLineWidth = 0.1f;
constexpr float kLabelLiftPixels = 5.0f;
constexpr int kEllipseSteps = 360;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr char kToolTypeSelect = 0;
constexpr char kToolTypeMeasure = 2;

} // namespace

MeasurementToolRenderer::MeasurementToolRenderer(MeasurementTool* tool)
    : opengl::GLRendererBase(nullptr), m_labelAlignment(Qt::AlignHCenter | Qt::AlignBottom)
{
    // A null argument is replaced by a new tool, so the calls below and the other methods have one
    // to work with.
    adoptTool(tool ? tool : new MeasurementTool);
    m_tool->onEnableTool(false);
    m_tool->onEnableTool(true);
    m_tool->onActivateTool(true);
    // The colours the user chose for measurements on the settings page.
    app::ProjectSettings* project = app::ProjectSettings::instance();
    setDisplaySettings(project ? &project->display : nullptr);
}

MeasurementToolRenderer::~MeasurementToolRenderer() = default;

void MeasurementToolRenderer::adoptTool(MeasurementTool* tool)
{
    m_tool = tool;
    // As a QObject child the tool is deleted together with the renderer, so a caller must not
    // delete a tool it has handed over.
    m_tool->setParent(this);
}

void MeasurementToolRenderer::setTool(MeasurementTool* tool)
{
    // The current tool has to be refused here, since it would otherwise be deleted and then
    // adopted again.
    if (!tool || tool == m_tool)
        return;
    // Read before the old tool is deleted, so that the new one can take over its enabled state.
    const bool enabled = m_tool->isToolEnabled();
    delete m_tool;
    adoptTool(tool);
    m_tool->onEnableTool(enabled);
}

void MeasurementToolRenderer::setDisplaySettings(app::AppDisplaySettings* settings)
{
    // Dropping the old connections first keeps a replaced settings object from causing repaints,
    // and keeps the same object set twice from being connected twice.
    if (m_display)
        m_display->disconnect(this);
    if (!settings) {
        // The fallback settings are created on first need, reused afterwards and owned by the
        // renderer.
        if (!m_defaultDisplay)
            m_defaultDisplay = std::make_unique<app::AppDisplaySettings>();
        settings = m_defaultDisplay.get();
    }
    m_display = settings;
    connect(settings, &app::AppDisplaySettings::regionColourChanged, this,
            &MeasurementToolRenderer::onDisplayColourChanged);
    connect(settings, &app::AppDisplaySettings::textColourChanged, this,
            &MeasurementToolRenderer::onDisplayColourChanged);
}

// The colour passed in is not needed: paintGL fetches the current colours from the settings on
// each paint.
void MeasurementToolRenderer::onDisplayColourChanged(QColor&) { emit update(); }

QColor MeasurementToolRenderer::regionColour() const
{
    QColor colour = m_display ? m_display->regionColour : QColor(Qt::red);
    colour.setAlpha(255);
    return colour;
}

QColor MeasurementToolRenderer::textColour() const
{
    const QColor colour = m_display ? m_display->textColour : QColor();
    // An unset text colour falls back to a mid grey.
    return colour.isValid() ? colour : QColor(128, 128, 128);
}

MeasurementToolRenderer::Outline MeasurementToolRenderer::outlineOf(EMeasurementToolMode mode,
                                                                    const std::vector<QVector3D>& points)
{
    Outline out;
    if (mode == eMeasureArea || mode == eMeasureCircle) {
        // Any other number of points yields an empty outline without labels.
        if (points.size() != 2)
            return out;
        const QVector3D& a = points[0];
        const QVector3D& b = points[1];
        const float z = (a.z() + b.z()) / 2.0f;
        if (mode == eMeasureArea) {
            // Five vertices, the first repeated, close the rectangle as one line strip. For
            // corners (0,0) and (4,2) the label is anchored at (2,2), the middle of the edge with
            // the larger y.
            out.lines = {QVector3D(a.x(), a.y(), z), QVector3D(a.x(), b.y(), z), QVector3D(b.x(), b.y(), z),
                         QVector3D(b.x(), a.y(), z), QVector3D(a.x(), a.y(), z)};
            out.labelPositions.emplace_back((a.x() + b.x()) / 2.0f, std::max(a.y(), b.y()), z);
        } else {
            // The first point is the centre, and the signed distances to the corner are the half
            // width and half height. Centre (1,1) and corner (4,3) give dx 3 and dy 2, so the box
            // spans x -2 to 4 and y -1 to 3.
            const float dx = b.x() - a.x();
            const float dy = b.y() - a.y();
            // The box starts and ends at (a.x + dx, a.y), which is also the ellipse's point at
            // angle 0. Box and ellipse can therefore be drawn as a single strip without a stray
            // line between them.
            out.lines = {QVector3D(a.x() + dx, a.y(), z),      QVector3D(a.x() + dx, a.y() + dy, z),
                         QVector3D(a.x() - dx, a.y() + dy, z), QVector3D(a.x() - dx, a.y() - dy, z),
                         QVector3D(a.x() + dx, a.y() - dy, z), QVector3D(a.x() + dx, a.y(), z)};
            for (int degree = 0; degree <= kEllipseSteps; ++degree) {
                const double angle = degree / kRadiansToDegrees;
                out.lines.emplace_back(a.x() + dx * float(std::cos(angle)), a.y() + dy * float(std::sin(angle)), z);
            }
            // The absolute value keeps the label on the side of larger y even when the corner lies
            // below the centre.
            out.labelPositions.emplace_back(a.x(), a.y() + std::fabs(dy), z);
        }
        out.labelAngles.push_back(0.0);
        return out;
    }
    out.lines = points;
    // Steps by pairs, so label k belongs to segment k and to the tool's result k; paintGL relies
    // on this match.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const QVector3D& p0 = points[i];
        const QVector3D& p1 = points[i + 1];
        out.labelPositions.push_back((p0 + p1) / 2.0f);
        const double run = double(p1.x()) - double(p0.x());
        // atan keeps the angle between -90 and 90 degrees, so a label does not turn upside down: a
        // segment from (0,0) to (-1,-1) gives 45 degrees, the same as one to (1,1). A vertical
        // segment has no slope to divide by and gets an unrotated label.
        out.labelAngles.push_back(run == 0.0 ? 0.0 : std::atan((double(p1.y()) - double(p0.y())) / run) *
                                                         kRadiansToDegrees);
    }
    return out;
}

void MeasurementToolRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_pointsProgram = opengl::ShaderMgr::getProgram(QStringLiteral("points_round"), gl);
    if (m_pointsProgram != 0) {
        m_pointsModelView = gl->glGetUniformLocation(m_pointsProgram, "modelViewMatrix");
        m_pointsProjection = gl->glGetUniformLocation(m_pointsProgram, "projMatrix");
        m_pointsPosition = gl->glGetAttribLocation(m_pointsProgram, "position");
    }
    m_linesProgram = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_linesProgram != 0) {
        m_linesModelView = gl->glGetUniformLocation(m_linesProgram, "modelViewMatrix");
        m_linesProjection = gl->glGetUniformLocation(m_linesProgram, "projMatrix");
        m_linesColour = gl->glGetUniformLocation(m_linesProgram, "color");
        m_linesPosition = gl->glGetAttribLocation(m_linesProgram, "position");
    }
    // The buffer is created once and survives a repeated initialisation.
    if (m_buffer == 0)
        gl->glGenBuffers(1, &m_buffer);
    m_text.initialiseGL(gl);
}

void MeasurementToolRenderer::cleanup(opengl::GLContext& gl)
{
    m_text.cleanup(gl);
    // The buffer can only be deleted with a valid context. The programs come from ShaderMgr and
    // are merely forgotten here, not deleted; paintGL skips a pass whose program is 0.
    if (m_buffer != 0 && gl.isValid())
        gl->glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    m_pointsProgram = 0;
    m_linesProgram = 0;
}

void MeasurementToolRenderer::paintGL(opengl::GLContext& gl)
{
    if (!m_tool->isToolEnabled())
        return;
    const std::vector<QVector3D> points = m_tool->points();
    const EMeasurementToolMode mode = m_tool->mode();
    const Outline outline = outlineOf(mode, points);
    // Stored before the early return below, so labels of a cleared measurement do not linger.
    m_labelPositions = outline.labelPositions;
    m_labelAngles = outline.labelAngles;
    if (points.empty() || m_buffer == 0)
        return;

    // Point size and current colour are set through the fixed-function interface of desktop
    // OpenGL. On OpenGL ES the pointer stays null and these calls are left out.
    QOpenGLFunctions_2_0* fixed = nullptr;
    if (gl.m_context && !gl.m_context->isOpenGLES())
        fixed = gl.m_context->versionFunctions<QOpenGLFunctions_2_0>();
    const QColor region = regionColour();
    if (fixed)
        fixed->glPointSize(kPointSize);
    gl->glLineWidth(kLineWidth);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);

    if (m_pointsProgram != 0 && m_pointsPosition >= 0) {
        gl->glUseProgram(m_pointsProgram);
        if (fixed)
            fixed->glColor4f(float(region.redF()), float(region.greenF()), float(region.blueF()), 1.0f);
        gl->glUniformMatrix4fv(m_pointsModelView, 1, GL_FALSE, gl.m_camera.constData());
        gl->glUniformMatrix4fv(m_pointsProjection, 1, GL_FALSE, gl.m_projection.constData());
        // One buffer serves both passes: the points are uploaded and drawn first, then the outline
        // replaces them.
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(QVector3D)), points.data(),
                         GL_STREAM_DRAW);
        // The attribute location belongs to the program and may differ between the two, so each
        // pass enables its own and disables it again.
        const auto position = static_cast<GLuint>(m_pointsPosition);
        gl->glEnableVertexAttribArray(position);
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(points.size()));
        gl->glDisableVertexAttribArray(position);
    }

    if (m_linesProgram != 0 && m_linesPosition >= 0 && !outline.lines.empty()) {
        gl->glUseProgram(m_linesProgram);
        gl->glUniformMatrix4fv(m_linesModelView, 1, GL_FALSE, gl.m_camera.constData());
        gl->glUniformMatrix4fv(m_linesProjection, 1, GL_FALSE, gl.m_projection.constData());
        gl->glUniform4f(m_linesColour, float(region.redF()), float(region.greenF()), float(region.blueF()), 1.0f);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(outline.lines.size() * sizeof(QVector3D)),
                         outline.lines.data(), GL_STREAM_DRAW);
        const auto position = static_cast<GLuint>(m_linesPosition);
        gl->glEnableVertexAttribArray(position);
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        if (mode == eMeasureArea || mode == eMeasureCircle) {
            gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(outline.lines.size()));
        } else {
            // Each pair is drawn as its own strip of two vertices, so separate segments are not
            // joined: points 0 and 1 make one line, 2 and 3 the next.
            for (std::size_t i = 0; i + 1 < outline.lines.size(); i += 2)
                gl->glDrawArrays(GL_LINE_STRIP, GLint(i), 2);
        }
        gl->glDisableVertexAttribArray(position);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);

    if (points.size() >= 2 && m_text.ready()) {
        m_text.setColour(textColour());
        for (std::size_t k = 0; k < m_labelPositions.size(); ++k) {
            // A pair just placed by a press has no extent yet, so it gets no label until it is
            // stretched.
            if (m_tool->displayValue(int(k)) == 0.0)
                continue;
            QMatrix4x4 model;
            // The lift is a pixel count times the view's scale and is applied before the rotation.
            // It therefore goes along the world y axis, not across the segment, and the text turns
            // about the lifted point.
            model.translate(m_labelPositions[k] + QVector3D(0.0f, kLabelLiftPixels * gl.m_scale, 0.0f));
            model.rotate(float(m_labelAngles[k]), 0.0f, 0.0f, 1.0f);
            m_text.draw(gl, m_tool->resultText(int(k)), model, m_labelAlignment, gl.m_scale);
        }
    }
    gl->glUseProgram(0);
    gl->glEnable(GL_DEPTH_TEST);
}

bool MeasurementToolRenderer::hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance)
{
    distance = 0.0;
    if (!m_tool->isNearPoint(point, hitRadius))
        return false;
    // A hit also sends out the current points together with the camera position, so this test has
    // an effect beyond its return value.
    emit measurementToolCoordinateChanged(m_tool->points(), cameraPos, kToolTypeMeasure, char(m_tool->mode()));
    return true;
}

void MeasurementToolRenderer::mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D, double hitRadius,
                                              Qt::CursorShape& cursor)
{
    // Exactly the left button must be down; a press with another button held as well is ignored.
    if (!event || event->buttons() != Qt::LeftButton)
        return;
    m_dragIndex = -1;
    int found = -1;
    if (m_tool->findPoint(world, hitRadius, found)) {
        m_dragIndex = found;
        cursor = Qt::ArrowCursor;
    } else {
        // m_dragIndex stays -1 here, which makes onUpdatePoint move the last point. Dragging on
        // after the press thus pulls out the second end of the new pair.
        m_tool->onAddPoint(world);
        cursor = Qt::CrossCursor;
        m_createdPoint = true;
    }
    m_pressed = true;
}

void MeasurementToolRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D, double,
                                             Qt::CursorShape& cursor)
{
    if (!event || event->buttons() != Qt::LeftButton)
        return;
    // A move without a press accepted here changes no point.
    if (!m_pressed) {
        cursor = Qt::CrossCursor;
        return;
    }
    m_tool->onUpdatePoint(world, m_dragIndex);
    cursor = m_createdPoint ? Qt::CrossCursor : Qt::ArrowCursor;
}

void MeasurementToolRenderer::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape&)
{
    m_pressed = false;
    m_createdPoint = false;
    m_dragIndex = -1;
}

void MeasurementToolRenderer::resetForSelectTool()
{
    // The reset comes first, so the coordinates sent out below are an empty list.
    m_tool->onReset();
    emit update();
    emit measurementToolCoordinateChanged(m_tool->points(), QVector3D(), kToolTypeSelect, char(m_tool->mode()));
}

void MeasurementToolRenderer::changeMode(int mode)
{
    m_tool->setMode(static_cast<EMeasurementToolMode>(mode));
    emit update();
    emit measurementToolCoordinateChanged(m_tool->points(), QVector3D(), kToolTypeMeasure, char(m_tool->mode()));
}

void MeasurementToolRenderer::onPropertyChanged(int key, QVariant value)
{
    switch (key) {
    case opengl::ePropertyViewToolType:
        if (value.toInt() == int(opengl::ToolType::select))
            resetForSelectTool();
        break;
    case opengl::ePropertyMeasureMode:
        changeMode(value.toInt());
        break;
    case opengl::ePropertyMeasureDrag:
        if (value.toBool()) {
            // The mode is saved only when it really changes. A repeated start finds path mode
            // already set and leaves the saved mode alone.
            if (m_tool->mode() != eMeasurePath) {
                m_savedMode = m_tool->mode();
                m_tool->setMode(eMeasurePath);
            }
        } else {
            // Only a drag that switched to the quick measurement has a mode to restore.
            if (m_savedMode >= 0)
                m_tool->setMode(static_cast<EMeasurementToolMode>(m_savedMode));
            m_savedMode = -1;
            m_tool->onReset();
        }
        break;
    default:
        break;
    }
}

void MeasurementToolRenderer::OnReceivedToolCoordinate(std::vector<QVector3D> points, char toolType, char toolMode)
{
    if (toolType == kToolTypeSelect) {
        resetForSelectTool();
    } else if (toolType == kToolTypeMeasure) {
        // The same two points mean a segment, opposite corners or a centre and a corner depending
        // on the mode, so points are taken over only when the modes agree.
        if (int(toolMode) == int(m_tool->mode())) {
            m_tool->setPoints(std::move(points));
            emit update();
        } else {
            changeMode(toolMode);
        }
    }
}

} // namespace gui
