/*
 * Loads an image into a mipmapped 2-D texture, binds it to a texture unit for drawing and deletes
 * it on cleanup. All three steps call OpenGL, so the context must be current.
 */
#include "opengl/scene/Texture.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

namespace opengl {

Texture::Texture(GLContext& gl, const QString& fileLocation)
{
    // An image that cannot be loaded ends the constructor before a texture is generated.
    if (!m_image.load(fileLocation))
        return;
    // The upload reads 32-bit BGRA pixels.
    m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    gl->glGenTextures(1, &m_textureID);
    gl->glBindTexture(GL_TEXTURE_2D, m_textureID);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_image.width(), m_image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     m_image.constBits());
    // The minifying filter reads mipmaps, so without these levels the texture would be incomplete
    // and not sample properly.
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::UseTexture(GLContext& gl, GLuint unit)
{
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    gl->glBindTexture(GL_TEXTURE_2D, m_textureID);
}

void Texture::cleanup(GLContext& gl)
{
    if (m_textureID != 0)
        gl->glDeleteTextures(1, &m_textureID);
    // Zeroing the name makes a repeated cleanup harmless.
    m_textureID = 0;
}

} // namespace opengl
