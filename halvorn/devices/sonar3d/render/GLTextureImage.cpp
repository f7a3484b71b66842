/*
 * Loads a picture through QImage and hands it to GL as a clamped, trilinearly filtered texture,
 * which the caller owns and must delete.
 */
#include "devices/sonar3d/render/GLTextureImage.h"

#include "logger/Log.h"

#include <QImage>
#include <QOpenGLExtraFunctions>

namespace sonar3d {

unsigned loadMipmappedTexture(QOpenGLExtraFunctions& f, const QString& resource, bool bottomRowFirst)
{
    const QImage loaded(resource);
    if (loaded.isNull()) {
        SYS_LOG(warning) << "3-D sonar view: no picture " << resource.toStdString();
        return 0;
    }
    // Four bytes per pixel in fixed R, G, B, A order match the GL_RGBA upload and keep rows
    // aligned to GL's default of four bytes.
    QImage image = loaded.convertToFormat(QImage::Format_RGBA8888);
    if (bottomRowFirst)
        image = image.mirrored(false, true);
    GLuint texture = 0;
    f.glGenTextures(1, &texture);
    f.glBindTexture(GL_TEXTURE_2D, texture);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.constBits());
    // The minifying filter below reads the smaller levels, so they must exist.
    f.glGenerateMipmap(GL_TEXTURE_2D);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace sonar3d
