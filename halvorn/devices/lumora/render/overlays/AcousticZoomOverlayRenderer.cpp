/*
 * Draws the model's zoom rectangle as a closed line and turns mouse input over it into pan and
 * scroll calls on the model. render fetches the rectangle afresh on each call and draws nothing
 * until initialise has obtained a shader program. The mouse handlers share the drag and hover
 * flags: a press inside the area starts a drag, moves then send offsets, and the wheel counts only
 * while hover is set. With no model, or a passive one, mouse input has no effect.
 */
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>
#include <QWheelEvent>

#include <algorithm>

namespace gui {

namespace {
const QColor kOutlineColour(150, 0, 0);
constexpr float kLineWidth = 1.5f;
} // namespace

AcousticZoomOverlayRenderer::AcousticZoomOverlayRenderer(std::shared_ptr<AcousticZoomOverlayModel> model,
                                                         QObject* parent)
    : QObject(parent), m_model(std::move(model))
{
}

// The corners run round the rectangle, so GL_LINE_LOOP draws no diagonal and closes the last edge
// itself. Each corner takes three floats, with z at 0. An area at x -2, y 5, 4 wide and 3 high
// gives (-2, 8), (2, 8), (2, 5), (-2, 5).
std::vector<float> AcousticZoomOverlayRenderer::outlineOf(const QRectF& area)
{
    const float left = float(area.left());
    const float right = float(area.x() + area.width());
    const float top = float(area.top());
    const float bottom = float(area.y() + area.height());
    return {left, bottom, 0, right, bottom, 0, right, top, 0, left, top, 0};
}

void AcousticZoomOverlayRenderer::initialise(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program == 0)
        return;
    m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
    m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
    m_colour = gl->glGetUniformLocation(m_program, "color");
    // An attribute that is not found comes back as -1, which would turn into a huge index as a
    // GLuint, so it is raised to 0.
    m_position = GLuint(std::max(0, gl->glGetAttribLocation(m_program, "position")));
}

void AcousticZoomOverlayRenderer::clear() { m_vertices.clear(); }

void AcousticZoomOverlayRenderer::render(opengl::GLContext& gl, const float* modelViewMatrix)
{
    if (m_program == 0 || !m_model)
        return;
    if (m_model->acousticZoomEnabled())
        m_vertices = outlineOf(m_model->zoomArea());
    else
        m_vertices.clear();
    if (m_vertices.empty())
        return;
    const QColor colour = m_hover ? gl.m_appPalette.color(QPalette::Highlight) : kOutlineColour;
    gl->glLineWidth(kLineWidth);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, modelViewMatrix);
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    // With no buffer bound, the attribute pointer is read as an address in client memory, so
    // m_vertices must not change before the draw call.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(m_position);
    gl->glVertexAttribPointer(m_position, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    gl->glDrawArrays(GL_LINE_LOOP, 0, GLsizei(m_vertices.size() / 3));
    gl->glDisableVertexAttribArray(m_position);
    gl->glUseProgram(0);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

bool AcousticZoomOverlayRenderer::inside(QVector3D point, QVector3D cameraPos, QVector3D& sonarPoint) const
{
    // Written even when the answer is false, because a drag that has left the area still needs the
    // converted point. Callers check m_model first.
    sonarPoint = m_model->viewToSonarPoint(point, cameraPos);
    const QRectF area = m_model->zoomArea();
    // QRectF::contains also accepts rectangles of negative size, so isValid is what rules them
    // out.
    return area.isValid() && m_model->acousticZoomEnabled() &&
           area.contains(QPointF(double(sonarPoint.x()), double(sonarPoint.y())));
}

bool AcousticZoomOverlayRenderer::hitTest(QVector3D point, QVector3D cameraPos)
{
    QVector3D sonarPoint;
    return m_model && !m_model->isPassive() && inside(point, cameraPos, sonarPoint);
}

void AcousticZoomOverlayRenderer::mousePressEvent(QMouseEvent*, QVector3D point, QVector3D cameraPos)
{
    if (!m_model || m_model->isPassive())
        return;
    QVector3D sonarPoint;
    if (!inside(point, cameraPos, sonarPoint))
        return;
    m_lastPoint = sonarPoint;
    m_dragging = true;
    m_hover = true;
}

void AcousticZoomOverlayRenderer::mouseMoveEvent(QMouseEvent*, QVector3D point, QVector3D cameraPos)
{
    if (!m_model || m_model->isPassive())
        return;
    QVector3D sonarPoint;
    const bool isInside = inside(point, cameraPos, sonarPoint);
    // A drag keeps the highlight on even when the pointer runs outside the area.
    m_hover = m_dragging || isInside;
    if (!m_dragging)
        return;
    // Offsets are steps since the last move, not since the press: from (1, 2) to (1.5, 2) sends
    // (0.5, 0).
    const QVector3D offset = sonarPoint - m_lastPoint;
    m_lastPoint = sonarPoint;
    m_model->onZoomPan(offset);
}

void AcousticZoomOverlayRenderer::mouseReleaseEvent()
{
    if (!m_model || m_model->isPassive())
        return;
    m_dragging = false;
}

void AcousticZoomOverlayRenderer::mouseFocusRelease()
{
    if (!m_model || m_model->isPassive())
        return;
    m_dragging = false;
    m_hover = false;
}

void AcousticZoomOverlayRenderer::mouseWheelEvent(QWheelEvent* event, QVector3D point)
{
    if (!m_model || m_model->isPassive() || !m_hover || !event)
        return;
    m_model->onZoomScroll(point, event->angleDelta().y());
}

void AcousticZoomOverlayRenderer::onPropertyChanged(int, QVariant) {}

} // namespace gui
