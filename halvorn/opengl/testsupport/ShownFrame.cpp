/*
 * Copies a widget's framebuffer into an image without triggering a paint, and returns a null image
 * for a widget whose GL context isn't ready.
 */
#include "ShownFrame.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

namespace gltest {

QImage shownFrame(QOpenGLWidget& widget)
{
    if (!widget.isValid())
        return QImage();
    widget.makeCurrent();
    const qreal ratio = widget.devicePixelRatioF();
    // The framebuffer is in device pixels: a widget 200 wide at ratio 1.5 gives 300.
    const QSize size(int(widget.width() * ratio), int(widget.height() * ratio));
    // As QOpenGLWidget reads its own frame buffer: premultiplied RGBA bytes, bottom row first.
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QOpenGLFunctions* f = widget.context()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, widget.defaultFramebufferObject());
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    widget.doneCurrent();
    return image.mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace gltest
