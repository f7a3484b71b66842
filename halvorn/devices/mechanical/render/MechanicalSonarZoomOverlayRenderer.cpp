/*
 * Outlines the zoom area and turns mouse input on it into pan and scale calls on the device. A
 * press inside the area starts a drag, each move passes on the step since the previous point, and
 * the wheel acts only while the hover flag is set. That flag also picks the outline colour, and
 * only the press, move and focus-release handlers change it, so moves must be delivered for the
 * wheel to work.
 */
#include "devices/mechanical/render/MechanicalSonarZoomOverlayRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

namespace opengl {

MechanicalSonarZoomOverlayRenderer::MechanicalSonarZoomOverlayRenderer(
    std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device))
{
}

void MechanicalSonarZoomOverlayRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program) {
        m_modelViewLocation = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projLocation = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colourLocation = gl->glGetUniformLocation(m_program, "color");
    }
}

// No GL object of its own is held, so only the client-side outline is dropped.
void MechanicalSonarZoomOverlayRenderer::cleanup(GLContext&) { m_vertices.clear(); }

bool MechanicalSonarZoomOverlayRenderer::hitZoomArea(QVector3D point) const
{
    if (!m_device || m_device->isPassive())
        return false;
    const QRectF area = m_device->zoomArea();
    // isValid() rejects an area without positive width and height, so an unset zoom area is never
    // hit.
    return area.isValid() && area.contains(QPointF(point.x(), point.y()));
}

void MechanicalSonarZoomOverlayRenderer::mousePressEvent(QVector3D point)
{
    if (!m_device || m_device->isPassive() || !hitZoomArea(point))
        return;
    m_last = point;
    // Hovering is set too, since a press may arrive without a move before it.
    m_dragging = m_hovering = true;
}

void MechanicalSonarZoomOverlayRenderer::mouseMoveEvent(QVector3D point)
{
    if (!m_device || m_device->isPassive())
        return;
    // A drag keeps the hover on even when the pointer runs ahead of the area, so panning does not
    // break off.
    m_hovering = m_dragging || hitZoomArea(point);
    if (m_hovering && m_dragging) {
        m_device->onZoomPan(point - m_last);
        // Moving the anchor makes each pan a step, not the total: moves from x 1 to 1.5 to 2 pan
        // by 0.5 twice.
        m_last = point;
    }
}

void MechanicalSonarZoomOverlayRenderer::mouseWheelEvent(QVector3D world, int delta)
{
    if (m_device && !m_device->isPassive() && m_hovering)
        m_device->onZoomScroll(world, delta);
}

void MechanicalSonarZoomOverlayRenderer::paintGL(GLContext& gl)
{
    if (!m_program || !m_device)
        return;
    m_vertices.clear();
    if (m_device->zoomIsOn()) {
        const QRectF area = m_device->zoomArea();
        const QVector3D p = m_device->position().position();
        // The corners are made relative to the sonar because the model matrix below applies its
        // mounting: a left edge at 12 with the sonar at 10 becomes 2.
        const float left = float(area.left() - p.x()), right = float(area.right() - p.x());
        // QRectF calls its smaller y the top, but y points up here, so y() is the bottom edge and
        // the height is added for the top.
        const float bottom = float(area.y() - p.y()), top = float(area.y() + area.height() - p.y());
        m_vertices = {left, top, 0.0f, right, top, 0.0f, right, bottom, 0.0f, left, bottom, 0.0f};
    }
    if (m_vertices.empty())
        return;
    QColor colour = m_hovering ? gl.m_appPalette.color(QPalette::Highlight) : QColor(150, 0, 0);
    gl->glLineWidth(1.5f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glUseProgram(m_program);
    const QMatrix4x4 model = m_device->position().getTransform();
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, (gl.m_camera * model).constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    // Attribute 0 is used without a lookup, so the shader's vertex input must sit at location 0.
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

} // namespace opengl
