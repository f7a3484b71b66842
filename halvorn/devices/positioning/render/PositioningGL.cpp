/*
 * Finds a textured GL program's locations, builds and draws textured quads, and turns resource
 * images into textures. Callers collect quads with appendQuad and pass the floats to drawTextured,
 * which copies them into the caller's buffer before drawing. The functions agree on one vertex
 * layout of five floats, position first and then texture coordinates. A program that fails to load
 * stays 0, and drawTextured then draws nothing.
 */
#include "devices/positioning/render/PositioningGL.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QImage>
#include <QOpenGLFunctions>

namespace opengl {

void TextureProgram::load(GLContext& gl, const char* name)
{
    program = ShaderMgr::getProgram(QString::fromLatin1(name), gl);
    if (!program)
        return;
    // A name the shader lacks gives -1. GL ignores uniform calls at -1, but an attribute index of
    // -1 is an error, so drawTextured tests both attributes before using them.
    position = gl->glGetAttribLocation(program, "position");
    texCoord = gl->glGetAttribLocation(program, "texCoord");
    modelView = gl->glGetUniformLocation(program, "modelViewMatrix");
    projection = gl->glGetUniformLocation(program, "projMatrix");
    colour = gl->glGetUniformLocation(program, "colour");
    texture = gl->glGetUniformLocation(program, "tex");
}

void drawTextured(GLContext& gl, const TextureProgram& p, GLuint buffer, const float* vertices, int vertexCount,
                  GLenum mode, GLuint texture, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                  const QColor& colour)
{
    if (!p.program || p.position < 0 || !buffer || vertexCount <= 0)
        return;
    constexpr GLsizei kStride = 5 * sizeof(float);
    gl->glUseProgram(p.program);
    gl->glUniformMatrix4fv(p.modelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection.constData());
    gl->glUniform4f(p.colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    gl->glUniform1i(p.texture, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // glBufferSubData does not allocate: the buffer must already hold at least vertexCount * 20
    // bytes, 120 for one quad.
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexCount) * kStride, vertices);
    gl->glEnableVertexAttribArray(GLuint(p.position));
    gl->glVertexAttribPointer(GLuint(p.position), 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    if (p.texCoord >= 0) {
        gl->glEnableVertexAttribArray(GLuint(p.texCoord));
        gl->glVertexAttribPointer(GLuint(p.texCoord), 2, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
    }
    gl->glDrawArrays(mode, 0, vertexCount);
    gl->glDisableVertexAttribArray(GLuint(p.position));
    if (p.texCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(p.texCoord));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

void appendQuad(std::vector<float>& out, float x, float y, float h)
{
    // v = 0 lies on the y + h edge, so the image's first row is on top where y points up. With x =
    // 10, y = 20, h = 5 the quad spans 5 to 15 by 15 to 25.
    const float v[30] = {x - h, y + h, 0, 0, 0, x - h, y - h, 0, 0, 1, x + h, y + h, 0, 1, 0,
                         x + h, y + h, 0, 1, 0, x - h, y - h, 0, 0, 1, x + h, y - h, 0, 1, 1};
    out.insert(out.end(), v, v + 30);
}

GLuint loadTexture(GLContext& gl, const QString& path, bool clampToEdge)
{
    // Converting a null image gives a null image, so the one test below also covers a file that
    // cannot be read.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return 0;
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (clampToEdge) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The image's 32-bit pixels as they lie: BGRA in memory.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.constBits());
    // The minifying filter reads mipmaps; without the full chain the texture would be incomplete.
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace opengl
