/*
 * Reads image files into 32-bit pixels and uploads such pixels as textures. The two steps meet in
 * the null image: a file that fails to load gives one, and the texture function turns it into name
 * 0, so a caller can chain them without a check between.
 */
#include "devices/scene/render/SceneImages.h"

#include "opengl/render/GLContext.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLFunctions>

namespace opengl {

namespace {
constexpr GLenum kBgra = 0x80E1;
} // namespace

QString defaultSceneImageFolder() { return QCoreApplication::applicationDirPath(); }

QImage loadSceneImage(const QString& folder, const QString& relative)
{
    // The parts are joined as they stand, so the slash between them has to come from relative.
    const QString path = folder + relative;
    QImage image;
    if (!QFileInfo::exists(path) || !image.load(path)) {
        SYS_LOG(warning) << "3D scene: image " << path.toStdString() << " is missing or unreadable; skipped";
        return QImage();
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

unsigned int makeRepeatTexture(GLContext& gl, const QImage& image)
{
    if (image.isNull())
        return 0;
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, kBgra, GL_UNSIGNED_BYTE,
                     image.constBits());
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only level 0 is uploaded; the default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace opengl
