#include "opengl/background/GLBackground.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

namespace opengl {

namespace {

const GLfloat kCorners[] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};

QColor withValue(const QColor& window, int delta)
{
    const QColor hsv = window.toHsv();
    return QColor::fromHsv(hsv.hsvHue(), hsv.hsvSaturation(), qBound(0, hsv.value() + delta, 255), 255);
}

} // namespace

QColor GLBackground::centreColour(const QColor& window) { return withValue(window, 50); }
QColor GLBackground::outerColour(const QColor& window) { return withValue(window, -20); }

void GLBackground::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("background_texture"), gl);
    if (m_program == 0)
        return;
    m_vertexAttribute = glutils::glAttribLocation(gl, m_program, "vertex");
    m_projMatrixUniform = glutils::glUniformLocation(gl, m_program, "projMatrix");
    m_color0Uniform = glutils::glUniformLocation(gl, m_program, "color0");
    m_color1Uniform = glutils::glUniformLocation(gl, m_program, "color1");
    m_centreUniform = glutils::glUniformLocation(gl, m_program, "centre");
}

void GLBackground::paintGL(GLContext& gl, QRectF area)
{
    if (m_program == 0 || area.isEmpty() || m_vertexAttribute < 0)
        return;
    const QColor window = gl.m_appPalette.color(QPalette::Window);
    if (!window.isValid())
        return;

    QMatrix4x4 projection;
    projection.ortho(static_cast<float>(area.left()), static_cast<float>(area.right()),
                     static_cast<float>(area.bottom()), static_cast<float>(area.top()), 0.0f, 1.0f);

    gl->glClear(GL_DEPTH_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_FALSE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const QColor centre = centreColour(window);
    const QColor outer = outerColour(window);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_projMatrixUniform, 1, GL_FALSE, projection.constData());
    gl->glUniform4f(m_color0Uniform, float(centre.redF()), float(centre.greenF()), float(centre.blueF()), 1.0f);
    gl->glUniform4f(m_color1Uniform, float(outer.redF()), float(outer.greenF()), float(outer.blueF()), 1.0f);
    gl->glUniform2f(m_centreUniform, 0.5f, 0.5f);

    const auto attribute = static_cast<GLuint>(m_vertexAttribute);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(attribute);
    gl->glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(attribute);
    gl->glUseProgram(0);

    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_TRUE);
}

void GLBackground::cleanup(GLContext&) {}

} // namespace opengl
