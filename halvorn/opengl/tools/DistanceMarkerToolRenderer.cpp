/*
 * Paints the distance marker from the tool's settings and turns mouse drags into moves of the
 * tool's two points. initialiseGL has to come before paintGL, which draws nothing while the
 * program, the position attribute or the buffer is missing. A press decides which point is held,
 * moves go to that point until the release, and the tool's updateRenderer signal is connected to
 * onUpdate here.
 */
#include "opengl/tools/DistanceMarkerToolRenderer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace gui {

namespace {

constexpr int kDistanceRingSteps = 100;
constexpr float kRingRadiusPixels = 5.0f;
constexpr float kTickHalfLength = 0.1f;
constexpr float kDistanceLineWidth = 2.0f;
constexpr unsigned kFontSize = 16;
constexpr double kTwoPi = 6.283185307179586;

CV3 toCV3(const QVector3D& v) { return CV3{double(v.x()), double(v.y()), double(v.z())}; }

} // namespace

DistanceMarkerToolRenderer::DistanceMarkerToolRenderer(DistanceMarkerToolPtr tool)
    : opengl::GLRendererBase(nullptr), m_tool(std::move(tool))
{
    setLayer(1);
    // The tool may be null; painting, hit testing and the mouse handlers each check for it before
    // using it.
    if (m_tool)
        connect(m_tool.data(), &DistanceMarkerTool::updateRenderer, this, &DistanceMarkerToolRenderer::onUpdate);
}

// The title comes first and the value has two decimals: "Distance X: " with 2.5 ends in two spaces
// and 2.50, with -2.5 in one space and -2.50.
QString DistanceMarkerToolRenderer::distanceText(const QString& title, double value)
{
    // A leading space lines positive values up with negative ones.
    return title + (value > 0.0 ? QStringLiteral(" ") : QString()) + QString::number(value, 'f', 2);
}

void DistanceMarkerToolRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program != 0) {
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colour = gl->glGetUniformLocation(m_program, "color");
        m_position = gl->glGetAttribLocation(m_program, "position");
    }
    // A second initialisation keeps the existing buffer, so no buffer name is lost.
    if (m_buffer == 0)
        gl->glGenBuffers(1, &m_buffer);
    m_text.setFontSize(kFontSize);
    m_text.initialiseGL(gl);
    emit update();
}

void DistanceMarkerToolRenderer::cleanup(opengl::GLContext& gl)
{
    m_text.cleanup(gl);
    // Without a valid context the buffer name is only forgotten. Zeroing it and the program makes
    // paintGL return early until initialiseGL has run again.
    if (m_buffer != 0 && gl.isValid())
        gl->glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    m_program = 0;
}

// Expects paintGL to have bound m_buffer and enabled the position attribute. Each call replaces
// the buffer's whole contents, so a strip has to be drawn before the next one is uploaded.
void DistanceMarkerToolRenderer::drawStrip(opengl::GLContext& gl, const std::vector<QVector3D>& vertices)
{
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QVector3D)), vertices.data(),
                     GL_STREAM_DRAW);
    gl->glVertexAttribPointer(static_cast<GLuint>(m_position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(vertices.size()));
}

void DistanceMarkerToolRenderer::paintGL(opengl::GLContext& gl)
{
    if (!m_tool || !m_tool->isToolEnabled() || m_program == 0 || m_position < 0 || m_buffer == 0)
        return;
    const DistanceMarkerSettings settings = m_tool->settings();
    const float setX = float(settings.setPointPosition.x);
    const float setY = float(m_tool->drawnY(settings.setPointPosition.y));
    const float setZ = float(settings.setPointPosition.z);
    const float markX = float(settings.markerPosition.x);
    const float markY = float(m_tool->drawnY(settings.markerPosition.y));
    const float markZ = float(settings.markerPosition.z);

    // With the depth test off the marker is drawn over what is already in the view; it is switched
    // on again at the end.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glEnableVertexAttribArray(static_cast<GLuint>(m_position));
    gl->glLineWidth(kDistanceLineWidth);

    const QColor setColour = settings.setPointColour;
    gl->glUniform4f(m_colour, float(setColour.redF()), float(setColour.greenF()), float(setColour.blueF()), 1.0f);
    // The pixel radius times the view's scale gives world units: a scale of 0.02 makes the radius
    // 0.1. The tick below has a fixed length in world units instead.
    const float radius = kRingRadiusPixels * gl.m_scale;
    std::vector<QVector3D> ring;
    ring.reserve(kDistanceRingSteps + 1);
    // The loop includes the last step, giving 101 vertices, so that the strip returns to its
    // starting angle and the ring closes.
    for (int i = 0; i <= kDistanceRingSteps; ++i) {
        const double angle = kTwoPi * i / kDistanceRingSteps;
        ring.emplace_back(setX + radius * float(std::cos(angle)), setY + radius * float(std::sin(angle)), setZ);
    }
    drawStrip(gl, ring);

    const QColor markColour = settings.markerColour;
    gl->glUniform4f(m_colour, float(markColour.redF()), float(markColour.greenF()), float(markColour.blueF()),
                    1.0f);
    // The line is centred on the marker: width 4 at x 1 runs from 3 to -1.
    const float halfWidth = float(settings.width / 2.0);
    drawStrip(gl, {QVector3D(markX + halfWidth, markY, markZ), QVector3D(markX - halfWidth, markY, markZ)});
    drawStrip(gl, {QVector3D(markX, markY - kTickHalfLength, markZ), QVector3D(markX, markY + kTickHalfLength, markZ)});

    gl->glDisableVertexAttribArray(static_cast<GLuint>(m_position));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);

    if (m_text.ready()) {
        const int alignment = Qt::AlignLeft | Qt::AlignBottom;
        m_text.setColour(Qt::gray);
        m_text.draw2D(gl, QStringLiteral("Marker to Set Point"), QPointF(10, 145), alignment, 1.0f);
        m_text.setColour(Qt::green);
        // Offsets are marker minus set point, taken from the drawn coordinates. With stored y
        // values 5 and 2 in an inverted view, Distance Y is -5 - (-2) = -3.
        m_text.draw2D(gl, distanceText(QStringLiteral("Distance X: "), double(markX) - double(setX)),
                      QPointF(15, 125), alignment, 1.0f);
        m_text.draw2D(gl, distanceText(QStringLiteral("Distance Y: "), double(markY) - double(setY)),
                      QPointF(15, 105), alignment, 1.0f);
    }
    gl->glUseProgram(0);
    gl->glEnable(GL_DEPTH_TEST);
}

bool DistanceMarkerToolRenderer::hitTest(QVector3D point, QVector3D, double hitRadius, double& distance)
{
    distance = 0.0;
    return m_tool && m_tool->hitTest(toCV3(point), hitRadius);
}

void DistanceMarkerToolRenderer::mousePressEvent(QMouseEvent*, QVector3D world, QVector3D, double hitRadius,
                                                 Qt::CursorShape&)
{
    // Cleared first, so a press that hits neither point cannot carry on an earlier drag.
    m_dragSetPoint = false;
    m_dragMarker = false;
    if (!m_tool)
        return;
    bool isSetPoint = false;
    if (!m_tool->findMarker(toCV3(world), hitRadius, isSetPoint))
        return;
    m_dragSetPoint = isSetPoint;
    m_dragMarker = !isSetPoint;
    // The tool's flags make its move methods treat positions as drawn and undo the mirroring, so
    // they have to be set before the first move arrives.
    m_tool->m_setPointDragged = m_dragSetPoint;
    m_tool->m_markerDragged = m_dragMarker;
}

void DistanceMarkerToolRenderer::mouseMoveEvent(QMouseEvent*, QVector3D world, QVector3D, double, Qt::CursorShape&)
{
    if (!m_tool)
        return;
    if (m_dragSetPoint)
        m_tool->moveSetPoint(toCV3(world));
    else if (m_dragMarker)
        m_tool->moveDistanceMarker(toCV3(world));
}

void DistanceMarkerToolRenderer::mouseReleaseEvent(QMouseEvent*, Qt::CursorShape&)
{
    m_dragSetPoint = false;
    m_dragMarker = false;
    if (m_tool) {
        m_tool->m_setPointDragged = false;
        m_tool->m_markerDragged = false;
    }
}

} // namespace gui
