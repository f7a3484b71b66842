#include "opengl/background/GLBackground.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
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
    // A new context: the copy of the last one went with it (cleanup ran first).
    m_copyFramebuffer = 0;
    m_copyTexture = 0;
    m_copyValid = false;
    m_program = ShaderMgr::getProgram(QStringLiteral("background_texture"), gl);
    if (m_program == 0)
        return;
    m_vertexAttribute = glutils::glAttribLocation(gl, m_program, "vertex");
    m_projMatrixUniform = glutils::glUniformLocation(gl, m_program, "projMatrix");
    m_color0Uniform = glutils::glUniformLocation(gl, m_program, "color0");
    m_color1Uniform = glutils::glUniformLocation(gl, m_program, "color1");
    m_centreUniform = glutils::glUniformLocation(gl, m_program, "centre");
}

void GLBackground::drawGradient(GLContext& gl, QRectF area, const QColor& centre, const QColor& outer)
{
    ++m_gradientDraws;
    QMatrix4x4 projection;
    projection.ortho(static_cast<float>(area.left()), static_cast<float>(area.right()),
                     static_cast<float>(area.bottom()), static_cast<float>(area.top()), 0.0f, 1.0f);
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
}

bool GLBackground::refreshCopy(GLContext& gl, const CopyKey& key, QRectF area, const QColor& centre,
                               const QColor& outer)
{
    if (m_copyValid && key == m_copyKey)
        return true;
    GLint drawn = 0;
    GLint read = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (!m_copyTexture)
        gl->glGenTextures(1, &m_copyTexture);
    if (!m_copyFramebuffer)
        gl->glGenFramebuffers(1, &m_copyFramebuffer);
    // The same colour format as a view's own framebuffer, so that the copy is
    // a plain copy of its bytes.
    gl->glBindTexture(GL_TEXTURE_2D, m_copyTexture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, key.x + key.width, key.y + key.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_copyFramebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_copyTexture, 0);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Drawn in the same viewport as the view's frame, so that the noise
        // falls on the same pixels.
        drawGradient(gl, area, centre, outer);
    }
    QOpenGLExtraFunctions* extra = gl.m_context->extraFunctions();
    extra->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    m_copyKey = key;
    m_copyValid = complete;
    return complete;
}

void GLBackground::paintGL(GLContext& gl, QRectF area)
{
    if (m_program == 0 || area.isEmpty() || m_vertexAttribute < 0)
        return;
    const QColor window = gl.m_appPalette.color(QPalette::Window);
    if (!window.isValid())
        return;
    const QColor centre = centreColour(window);
    const QColor outer = outerColour(window);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_FALSE);
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const CopyKey key { viewport[0], viewport[1], viewport[2], viewport[3], area, centre.rgba(), outer.rgba() };
    // Copies between framebuffers came with OpenGL 3.0; none goes into a
    // multisampled one.
    GLint samples = 0;
    gl->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    const bool canCopy = m_copying && gl.m_context && !gl.m_context->isOpenGLES() && gl.m_context->format().majorVersion() >= 3 &&
                         samples == 0;
    // Either way the view goes on with blending off, as it always has.
    gl->glDisable(GL_BLEND);
    if (canCopy && key.x >= 0 && key.y >= 0 && key.width > 0 && key.height > 0 &&
        refreshCopy(gl, key, area, centre, outer)) {
        // Opaque throughout, so the copy replaces what the view cleared to,
        // as the blended gradient does. A copy between framebuffers, not a
        // textured quad: the software rasteriser copies the bytes on this
        // thread, which took less of the machine than a quad spread over its
        // rasteriser threads.
        QOpenGLExtraFunctions* extra = gl.m_context->extraFunctions();
        GLint read = 0;
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffer);
        const GLint right = key.x + key.width;
        const GLint top = key.y + key.height;
        extra->glBlitFramebuffer(key.x, key.y, right, top, key.x, key.y, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        extra->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    } else {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawGradient(gl, area, centre, outer);
        gl->glDisable(GL_BLEND);
    }
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_TRUE);
}

void GLBackground::releaseCopy(GLContext& gl)
{
    if (m_copyFramebuffer)
        gl->glDeleteFramebuffers(1, &m_copyFramebuffer);
    if (m_copyTexture)
        gl->glDeleteTextures(1, &m_copyTexture);
    m_copyFramebuffer = 0;
    m_copyTexture = 0;
    m_copyValid = false;
}

void GLBackground::cleanup(GLContext& gl)
{
    if (gl.isValid()) {
        releaseCopy(gl);
        return;
    }
    // The context went with its objects.
    m_copyFramebuffer = 0;
    m_copyTexture = 0;
    m_copyValid = false;
}

} // namespace opengl
