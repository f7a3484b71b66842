/*
 * Draws a fading wedge at the bearing pinged last, over the scan. The wedge is built once around
 * bearing 0 and turned to the head by the model matrix, so a moving head costs no rebuild; only a
 * change of range, step angle or direction does. paintGL needs the program from initialiseGL and
 * draws nothing while the sweep is switched off, the scan is empty or the head is outside the
 * sector.
 */
#include "devices/mechanical/render/MechanicalSonarSweepRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

namespace {
constexpr double kSweepPi = 3.14159265358979323846;
}

void buildSweepWedge(std::vector<float>& vertices, float range, float width, bool increasing)
{
    const float w = width == 0.0f ? 1.0f : width;
    // 51 pairs of two vertices with five floats each make 510.
    vertices.assign(510, 0.0f);
    float* at = vertices.data();
    for (int i = 0; i <= 50; ++i) {
        const float u = increasing ? 1.0f - i / 50.0f : i / 50.0f;
        // Angles run clockwise from +y, starting half a width past bearing 0. With w = 2, i = 0
        // gives 89 degrees and i = 50 gives 87.
        const double theta = kSweepPi / 2.0 - (w / 2.0) * kSweepPi / 180.0 - i * (w / 50.0) * kSweepPi / 180.0;
        const float rim[10] = {float(range * std::cos(theta)), float(range * std::sin(theta)), 0.0f, u, 1.0f,
                               0.0f, 0.0f, 0.0f, u, 0.0f};
        std::copy(rim, rim + 10, at);
        at += 10;
    }
}

// Both limits are inclusive. For a sector from 350 to 10, a head at 5 passes through e >= h, while
// 180 fails both tests.
bool sweepVisible(double s, double e, double h) { return s > e ? (s <= h || e >= h) : (s <= h && e >= h); }

MechanicalSonarSweepRenderer::MechanicalSonarSweepRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device))
{
}

void MechanicalSonarSweepRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("linear_gradient"), gl);
    if (m_program) {
        m_vertexLocation = gl->glGetAttribLocation(m_program, "vertex");
        m_texCoordLocation = gl->glGetAttribLocation(m_program, "texCoord");
        m_modelViewLocation = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projLocation = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colourLocation = gl->glGetUniformLocation(m_program, "color");
    }
    if (m_device)
        build(float(m_device->rangeDm() / 10.0), float(m_device->scan().stepAngle()),
              m_device->scan().bearingIncreasing());
}

void MechanicalSonarSweepRenderer::build(float range, float width, bool increasing)
{
    // Zero is replaced before the comparison, so a step angle of 0 matches the stored 1 and does
    // not rebuild the wedge at each paint.
    const float w = width == 0.0f ? 1.0f : width;
    if (!m_vertices.empty() && std::fabs(range - m_range) < 1e-6f && std::fabs(m_width - w) < 1e-6f &&
        increasing == m_increasing)
        return;
    m_range = range;
    m_width = w;
    m_increasing = increasing;
    buildSweepWedge(m_vertices, range, w, increasing);
    ++m_builds;
}

void MechanicalSonarSweepRenderer::paintGL(GLContext& gl)
{
    if (!m_program || !m_device || !m_device->drawSweep())
        return;
    const gui::DeviceMechanicalSonar& d = *m_device;
    const auto& scan = d.scan();
    if (scan.image().empty() || scan.lineCount() == 0 || scan.binCount() == 0)
        return;
    const double head = scan.currentBearing();
    if (!sweepVisible(d.startBearing(), d.endBearing(), head))
        return;
    build(float(d.rangeDm() / 10.0), float(scan.stepAngle()), scan.bearingIncreasing());
    ++m_draws;
    gl->glUseProgram(m_program);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    QMatrix4x4 model = d.position().getTransform();
    // Bearings grow clockwise and GL angles anticlockwise, hence the minus. North-up adds the
    // heading just as scanModelMatrix does, keeping the wedge on its scan line: head 30 and
    // heading 90 turn it by -120 degrees.
    model.rotate(float(-(head + (d.isNorthUp() ? d.lastHeading() : 0.0))), 0.0f, 0.0f, 1.0f);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, (gl.m_camera * model).constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform4f(m_colourLocation, 1.0f, 0.0f, 0.0f, 1.0f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The attribute pointers below are addresses in m_vertices; with a buffer bound, GL would take
    // them as offsets.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vertexLocation >= 0 && m_texCoordLocation >= 0) {
        gl->glEnableVertexAttribArray(GLuint(m_vertexLocation));
        gl->glEnableVertexAttribArray(GLuint(m_texCoordLocation));
        gl->glVertexAttribPointer(GLuint(m_vertexLocation), 3, GL_FLOAT, GL_FALSE, 20, m_vertices.data());
        gl->glVertexAttribPointer(GLuint(m_texCoordLocation), 2, GL_FLOAT, GL_FALSE, 20, m_vertices.data() + 3);
        // Five floats a vertex give 102 vertices.
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_vertices.size() / 5));
        gl->glDisableVertexAttribArray(GLuint(m_vertexLocation));
        gl->glDisableVertexAttribArray(GLuint(m_texCoordLocation));
    }
    gl->glDisable(GL_BLEND);
    gl->glUseProgram(0);
}

} // namespace opengl
