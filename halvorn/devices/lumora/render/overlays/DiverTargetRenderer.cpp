/*
 * Keeps two target crosses, one set by a local click and one received through a slot, and draws
 * them with OpenGL. A left click is converted to the sonar plane, checked against the sector
 * rectangle, stored and sent through the model. Rendering draws whichever crosses are valid, each
 * scaled to the sonar range and coloured from the palette. initialise must run before render,
 * which draws nothing without a shader program or cross vertices.
 */
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QMouseEvent>
#include <QOpenGLFunctions>

#include <algorithm>

namespace gui {

namespace {
// The arms start away from the centre, so the target point itself stays uncovered.
constexpr float kInnerArm = 0.2f;
// Ties the cross to the range: at 12 m an arm reaches 1 m from the target, at 24 m it reaches 2 m,
// so it keeps the same proportion to the range.
constexpr double kRangeToCross = 1.0 / 12.0;
constexpr float kOuterWidth = 4.5f;
constexpr float kInnerWidth = 1.5f;

QColor paletteColour(const opengl::PaletteTable& table, std::size_t entry)
{
    // Each entry takes three consecutive values, red, green and blue: entry 2 starts at index 6.
    return QColor(table[entry * 3], table[entry * 3 + 1], table[entry * 3 + 2]);
}
} // namespace

DiverTargetRenderer::DiverTargetRenderer(std::shared_ptr<DiverTargetModel> model, QObject* parent)
    : QObject(parent), m_model(std::move(model))
{
}

std::vector<float> DiverTargetRenderer::crossVertices()
{
    // Eight points of three floats; GL_LINES joins them in pairs, so the order within each pair
    // matters.
    return {-kInnerArm, 0, 0, -1, 0, 0, kInnerArm, 0, 0, 1, 0, 0,
            0, -kInnerArm, 0, 0, -1, 0, 0, kInnerArm, 0, 0, 1, 0};
}

QMatrix4x4 DiverTargetRenderer::crossMatrix(QVector3D target, double range)
{
    QMatrix4x4 matrix;
    // Qt multiplies on the right, so a vertex is scaled first and then moved. For target (3, 4, 0)
    // and range 24, vertex (1, 0, 0) lands on (5, 4, 0). The reverse order would scale the
    // target's position too.
    matrix.translate(target);
    matrix.scale(float(range * kRangeToCross));
    return matrix;
}

void DiverTargetRenderer::initialise(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program != 0) {
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colour = gl->glGetUniformLocation(m_program, "color");
        // A missing attribute is reported as -1, which would become a huge index as GLuint, so it
        // is raised to 0.
        m_position = GLuint(std::max(0, gl->glGetAttribLocation(m_program, "position")));
    }
    m_cross = crossVertices();
}

void DiverTargetRenderer::cleanup(opengl::GLContext&)
{
    if (m_model)
        m_model->clearDiverTarget();
    // The empty vertex list also makes render return early until initialise fills it again.
    m_cross.clear();
}

void DiverTargetRenderer::onAppClosing()
{
    if (m_model)
        m_model->clearDiverTarget();
}

void DiverTargetRenderer::onDiverTargetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        // Only the local target is dropped; a received cross does not depend on the enabled flag
        // and goes on being drawn.
        m_localSet = false;
        if (m_model)
            m_model->clearDiverTarget();
    }
}

void DiverTargetRenderer::onDiverTargetReceived(double x, double y, double z)
{
    m_received = QVector3D(float(x), float(y), float(z));
    // A negative z means there is no target: (0, 0, -1) hides the received cross.
    m_receivedValid = z >= 0.0;
}

void DiverTargetRenderer::mousePressEvent(QMouseEvent* event, QVector3D point, QVector3D cameraPos)
{
    if (!m_model || m_model->isPassive() || !m_enabled || !event || event->button() != Qt::LeftButton)
        return;
    const QVector3D sonarPoint = m_model->viewToSonarPoint(point, cameraPos);
    const QRectF sector = m_model->getSectorRect();
    // isValid needs a positive width and height, so an empty sector rejects every click. A click
    // outside the sector removes the local cross.
    if (sector.isValid() && sector.contains(QPointF(double(sonarPoint.x()), double(sonarPoint.y())))) {
        m_local = sonarPoint;
        m_localSet = true;
        m_model->sendDiverTarget(double(sonarPoint.x()), double(sonarPoint.y()), double(sonarPoint.z()));
    } else {
        m_localSet = false;
    }
}

void DiverTargetRenderer::drawCross(opengl::GLContext& gl, const QMatrix4x4& modelView, QVector3D target,
                                    const QColor& first, const QColor& last)
{
    // The cross is placed first, then the model-view and the camera apply; the projection goes to
    // the shader separately. The program and vertex pointer must already be set by render.
    const QMatrix4x4 matrix = gl.m_camera * modelView * crossMatrix(target, m_model->range());
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, matrix.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    const GLsizei count = GLsizei(m_cross.size() / 3);
    // The wide pass in the first palette colour comes first, and the narrow pass in the last
    // colour covers its middle, leaving an outline on both sides.
    gl->glLineWidth(kOuterWidth);
    gl->glUniform4f(m_colour, float(first.redF()), float(first.greenF()), float(first.blueF()), 1.0f);
    gl->glDrawArrays(GL_LINES, 0, count);
    gl->glLineWidth(kInnerWidth);
    gl->glUniform4f(m_colour, float(last.redF()), float(last.greenF()), float(last.blueF()), 1.0f);
    gl->glDrawArrays(GL_LINES, 0, count);
}

void DiverTargetRenderer::render(opengl::GLContext& gl, const QMatrix4x4& modelView)
{
    const bool drawLocal = m_localSet && m_enabled;
    if (m_program == 0 || !m_model || m_cross.empty() || !(drawLocal || m_receivedValid))
        return;
    const opengl::PaletteTable& table = gl.m_palettes.getPalette(m_model->paletteName());
    const QColor first = paletteColour(table, 0);
    const QColor last = paletteColour(table, opengl::kPaletteEntries - 1);

    gl->glLineWidth(kInnerWidth);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    // Without depth testing the crosses show over what is already drawn, and the narrow pass is
    // not rejected for lying at the same depth as the wide one.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_program);
    // With no buffer bound, the pointer below is read as an address in client memory rather than a
    // buffer offset. m_cross must therefore stay unchanged until both crosses are drawn.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(m_position);
    gl->glVertexAttribPointer(m_position, 3, GL_FLOAT, GL_FALSE, 0, m_cross.data());
    if (m_receivedValid)
        drawCross(gl, modelView, m_received, first, last);
    // Drawn second, so the local cross lies on top where the two overlap.
    if (drawLocal)
        drawCross(gl, modelView, m_local, first, last);
    // The state is set to fixed values, not restored: after a draw, blending is off and depth
    // testing is on, whatever they were before.
    gl->glDisableVertexAttribArray(m_position);
    gl->glUseProgram(0);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace gui
