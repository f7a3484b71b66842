#pragma once
// What an OpenGL view shows: its frame buffer as its last paint left it, read
// without drawing it again (grabFramebuffer paints first, so a view that
// failed to repaint would still look up to date). GUI thread.

#include <QImage>

class QOpenGLWidget;

namespace gltest {

QImage shownFrame(QOpenGLWidget& widget);

} // namespace gltest
