/*
 * Streams one textured rectangle into the caller's buffer and draws it as a triangle strip. The
 * caller must have bound the program and texture and set the uniforms; buffer, texture and program
 * are unbound at the end, so they have to be bound again for another draw.
 */
#include "devices/lumora/render/chart/TexturedQuad.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

namespace opengl {

void drawTexturedQuad(GLContext& gl, GLuint buffer, GLint position, GLint texCoord, const float (&quad)[20])
{
    constexpr GLsizei kStride = 5 * sizeof(float);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(GLuint(position));
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    // A shader without this attribute reports -1, which is no valid index.
    if (texCoord >= 0) {
        gl->glEnableVertexAttribArray(GLuint(texCoord));
        gl->glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(GLuint(position));
    if (texCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(texCoord));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

} // namespace opengl
