/*
 * Draws one textured, alpha-blended rectangle as a four-vertex strip, using a program owned
 * elsewhere and a vertex buffer of its own. initialise has to run before draw, which otherwise
 * returns without touching any GL state. After a draw the program, texture and array buffer are
 * unbound, but blending stays enabled and the depth test disabled, so a following pass must set
 * those two itself.
 */
#include "devices/sonar3d/render/TexturedQuad.h"

#include <QMatrix4x4>
#include <QOpenGLExtraFunctions>

namespace sonar3d {

void TexturedQuad::initialise(QOpenGLExtraFunctions& f, unsigned program)
{
    m_program = program;
    // The buffer is created once; a repeated call only swaps the program.
    if (!m_buffer)
        f.glGenBuffers(1, &m_buffer);
}

void TexturedQuad::release(QOpenGLExtraFunctions& f)
{
    if (m_buffer)
        f.glDeleteBuffers(1, &m_buffer);
    // The zeroed names make a later draw return early and let initialise create a new buffer. The
    // program is only forgotten here, not deleted.
    m_buffer = 0;
    m_program = 0;
}

void TexturedQuad::draw(QOpenGLExtraFunctions& f, unsigned texture, const QRectF& rect, const QRectF& viewport, float u,
                        float v, float alpha) const
{
    if (!m_program || !m_buffer)
        return;
    // QRectF calls its smaller y the top, but y grows upward here, so top() is the lower edge. An
    // inset u of 0.1 samples the texture from 0.1 to 0.9 across.
    const float l = float(rect.left()), r = float(rect.right()), b = float(rect.top()), t = float(rect.bottom());
    // position (3) and texture coordinate (2) of a triangle strip; the
    // textures drawn here were rendered by OpenGL, bottom row first.
    const float vertices[] = {l, b, 0, u, v, l, t, 0, u, 1 - v, r, b, 0, 1 - u, v, r, t, 0, 1 - u, 1 - v};
    f.glEnable(GL_BLEND);
    f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    f.glDisable(GL_DEPTH_TEST);
    f.glUseProgram(m_program);
    QMatrix4x4 projection;
    projection.ortho(float(viewport.x()), float(viewport.width()), float(viewport.y()), float(viewport.height()),
                     -100.0f, 100.0f);
    const QMatrix4x4 identity;
    f.glUniformMatrix4fv(f.glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE, projection.constData());
    f.glUniformMatrix4fv(f.glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE, identity.constData());
    f.glUniform4f(f.glGetUniformLocation(m_program, "colour"), 1, 1, 1, alpha);
    f.glUniform1i(f.glGetUniformLocation(m_program, "tex"), 0);
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, texture);
    f.glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // The vertices depend on the rectangle and insets of this call, so they are uploaded afresh
    // for each draw.
    f.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    const GLint position = f.glGetAttribLocation(m_program, "position");
    const GLint texCoord = f.glGetAttribLocation(m_program, "texCoord");
    // A location is -1 when the linked program has no such active attribute, and that must not
    // reach the enable call as an unsigned index.
    if (position >= 0) {
        f.glEnableVertexAttribArray(GLuint(position));
        f.glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    }
    if (texCoord >= 0) {
        f.glEnableVertexAttribArray(GLuint(texCoord));
        f.glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                                reinterpret_cast<const void*>(3 * sizeof(float)));
    }
    f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (position >= 0)
        f.glDisableVertexAttribArray(GLuint(position));
    if (texCoord >= 0)
        f.glDisableVertexAttribArray(GLuint(texCoord));
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glUseProgram(0);
}

} // namespace sonar3d
