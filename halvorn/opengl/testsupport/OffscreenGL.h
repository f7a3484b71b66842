#pragma once
// An off-screen OpenGL context of the default format, current while the
// object lives, with the views' shader set loaded and a framebuffer to draw
// into and read back.

#include "opengl/render/GLContext.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <memory>

namespace opengl {
namespace test {

class OffscreenGL {
public:
    explicit OffscreenGL(QSize size = QSize(64, 64));
    ~OffscreenGL();

    bool valid() const { return m_valid; }
    GLContext& gl() { return m_gl; }
    QOpenGLContext* context() { return &m_context; }
    // Begins a frame: binds the framebuffer, sets the viewport and clears to a colour.
    void begin(const QColor& clear = Qt::black);
    QImage read();

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    GLContext m_gl;
    bool m_valid = false;
};

} // namespace test
} // namespace opengl
