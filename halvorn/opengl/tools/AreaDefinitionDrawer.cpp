/*
 * Looks up two shader programs once, then turns an AreaDrawPlan into draw calls from client
 * memory, with no vertex buffers. For each group of geometry, use() binds a program with its
 * matrices and colour, vertices() points the position attribute at a vector, and glDrawArrays
 * reads it. Depth testing is off meanwhile, so paint order decides what lies on top: handles,
 * outline, lanes, ring, lane points, then the label. initialise() has to run before draw(),
 * because a program whose id is still 0 has its geometry skipped.
 */
#include "opengl/tools/AreaDefinitionDrawer.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_0>

namespace gui {

namespace {

constexpr float kHandleSize = 8.0f;
constexpr float kCentreHandleSize = 12.0f;
constexpr float kLanePointSize = 5.0f;
constexpr float kLaneWidth = 2.0f;
// Sixteen bits, one per pixel at a stipple factor of 1, lowest bit first: eight pixels drawn, then
// eight left out.
constexpr GLushort kDashPattern = 0x00FF;
constexpr QVector2D kDepthFade(-400.0f, -2000.0f);

// Point sizes, the current colour that "points_round" reads and dashed
// lines are fixed-function state; without it they keep their defaults.
QOpenGLFunctions_2_0* fixedFunctions(opengl::GLContext& gl)
{
    // The functions are fetched from the passed context on every call, so no pointer outlives a
    // context. Callers must accept null and go on without point sizes and dashes.
    if (!gl.m_context || gl.m_context->isOpenGLES() ||
        gl.m_context->format().profile() == QSurfaceFormat::CoreProfile)
        return nullptr;
    return gl.m_context->versionFunctions<QOpenGLFunctions_2_0>();
}

} // namespace

void AreaDefinitionDrawer::initialise(opengl::GLContext& gl)
{
    // A failed lookup leaves id at 0 and the locations at -1, which draw() tests before it uses
    // the program.
    auto look = [&gl](const char* name, Program& program) {
        program.id = opengl::ShaderMgr::getProgram(QLatin1String(name), gl);
        if (program.id == 0)
            return;
        program.modelView = gl->glGetUniformLocation(program.id, "modelViewMatrix");
        program.projection = gl->glGetUniformLocation(program.id, "projMatrix");
        program.colour = gl->glGetUniformLocation(program.id, "color");
        program.position = gl->glGetAttribLocation(program.id, "position");
    };
    look("points_round", m_points);
    look("lines_smooth", m_lines);
    // startLabelPosition() takes its text height from the same constant, so the font size and the
    // label's offset change together.
    m_text.setFontSize(unsigned(kAreaTextSize));
    m_text.setMonochrome(true);
    m_text.setAllowCaching(true);
    m_text.initialiseGL(gl);
}

void AreaDefinitionDrawer::cleanup(opengl::GLContext& gl) { m_text.cleanup(gl); }

// Uniforms belong to the bound program, so glUseProgram has to come first. The colour goes out
// twice: to the "color" uniform if the program has one, and as the current fixed-function colour
// where that exists.
void AreaDefinitionDrawer::use(opengl::GLContext& gl, const Program& program, const QColor& colour)
{
    gl->glUseProgram(program.id);
    gl->glUniformMatrix4fv(program.modelView, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniformMatrix4fv(program.projection, 1, GL_FALSE, gl.m_projection.constData());
    if (program.colour >= 0)
        gl->glUniform4f(program.colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()), 1.0f);
    if (QOpenGLFunctions_2_0* fixed = fixedFunctions(gl))
        fixed->glColor4f(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), 1.0f);
}

// Stores just the address of the points: GL reads them at the following glDrawArrays, so the
// vector must stay alive and unchanged until then. Stride 0 means tightly packed, which fits the
// three floats of a QVector3D.
void AreaDefinitionDrawer::vertices(opengl::GLContext& gl, const Program& program,
                                    const std::vector<QVector3D>& points)
{
    const GLuint position = GLuint(program.position);
    gl->glEnableVertexAttribArray(position);
    gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, points.data());
}

void AreaDefinitionDrawer::dashed(opengl::GLContext& gl, bool on)
{
    QOpenGLFunctions_2_0* fixed = fixedFunctions(gl);
    if (!fixed)
        return;
    if (on) {
        fixed->glLineStipple(1, kDashPattern);
        fixed->glEnable(GL_LINE_STIPPLE);
    } else {
        fixed->glDisable(GL_LINE_STIPPLE);
    }
}

void AreaDefinitionDrawer::draw(opengl::GLContext& gl, const AreaDrawPlan& plan, const QColor& colour)
{
    // Leaves before any GL state is touched, so an empty plan has no effect on the context.
    if (plan.outline.empty() && plan.handles.empty())
        return;
    const QColor opaque(colour.red(), colour.green(), colour.blue());
    gl->glDisable(GL_DEPTH_TEST);
    // With a buffer bound, the pointers set in vertices() would be taken as offsets into that
    // buffer instead of addresses.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A location of -1 cast to GLuint would become a huge attribute index, so a program without
    // "position" is skipped as well.
    const bool points = m_points.id != 0 && m_points.position >= 0;
    const bool lines = m_lines.id != 0 && m_lines.position >= 0;
    QOpenGLFunctions_2_0* fixed = fixedFunctions(gl);
    auto pointSize = [fixed](float size) {
        if (fixed)
            fixed->glPointSize(size);
    };
    if (points && !plan.handles.empty()) {
        use(gl, m_points, opaque);
        pointSize(kHandleSize);
        vertices(gl, m_points, plan.handles);
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(plan.handles.size()));
        // The program, its uniforms and the enabled attribute carry over from the handles; just
        // the size and the pointer change.
        if (!plan.centreHandle.empty()) {
            pointSize(kCentreHandleSize);
            vertices(gl, m_points, plan.centreHandle);
            gl->glDrawArrays(GL_POINTS, 0, GLsizei(plan.centreHandle.size()));
        }
        gl->glDisableVertexAttribArray(GLuint(m_points.position));
    }
    if (lines && !plan.outline.empty()) {
        use(gl, m_lines, opaque);
        gl->glLineWidth(plan.outlineWidth);
        vertices(gl, m_lines, plan.outline);
        gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(plan.outline.size()));
        if (!plan.laneSegments.empty()) {
            gl->glLineWidth(kLaneWidth);
            dashed(gl, true);
            vertices(gl, m_lines, plan.laneSegments);
            gl->glDrawArrays(GL_LINES, 0, GLsizei(plan.laneSegments.size()));
            // Stipple is context state: left on, it would dash the selection ring and whatever
            // lines are drawn next.
            dashed(gl, false);
        }
        if (!plan.selectionRing.empty()) {
            gl->glLineWidth(1.0f);
            vertices(gl, m_lines, plan.selectionRing);
            gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(plan.selectionRing.size()));
        }
        gl->glDisableVertexAttribArray(GLuint(m_lines.position));
    }
    if (points && !plan.lanePoints.empty()) {
        use(gl, m_points, opaque);
        pointSize(kLanePointSize);
        vertices(gl, m_points, plan.lanePoints);
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(plan.lanePoints.size()));
        gl->glDisableVertexAttribArray(GLuint(m_points.position));
    }
    gl->glUseProgram(0);
    if (plan.showStart && m_text.ready()) {
        QMatrix4x4 model;
        model.translate(startLabelPosition(plan, gl.m_scale));
        m_text.setColour(opaque);
        m_text.drawDepthRange(gl, QStringLiteral("Start"), model, Qt::AlignHCenter | Qt::AlignTop, gl.m_scale,
                              kDepthFade);
    }
    // Depth testing is switched on whatever it was before, so a caller that wants it off must
    // disable it again.
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace gui
