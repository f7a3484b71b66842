/*
 * Copies a picture into a new GL texture through the active texture unit and returns its id, which
 * the caller then owns: nothing here keeps or deletes it.
 */
#include "devices/vehicle/render/VehicleTextures.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

namespace vehicle {

unsigned uploadTexture(opengl::GLContext& gl, const QImage& picture, TextureFilter filter, bool wrapS)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return 0;
    // At four bytes a pixel the rows carry no padding, so the whole image uploads in one call
    // under GL's default unpack alignment.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    GLuint id = 0;
    gl->glGenTextures(1, &id);
    gl->glBindTexture(GL_TEXTURE_2D, id);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint minify = filter == TextureFilter::Mipmapped        ? GL_LINEAR_MIPMAP_LINEAR
                         : filter == TextureFilter::SmallMipmapped ? GL_LINEAR_MIPMAP_NEAREST
                                                                   : GL_LINEAR;
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    // ARGB32 words are BGRA bytes in memory on this little-endian machine.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, argb.width(), argb.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     argb.constBits());
    // Has to follow the upload, as the smaller levels are computed from level 0; without them a
    // mipmapped minifying filter leaves the texture incomplete.
    if (filter != TextureFilter::Linear)
        gl->glGenerateMipmap(GL_TEXTURE_2D);
    // The unit ends with no 2-D texture bound, whatever was bound before the call.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

} // namespace vehicle
