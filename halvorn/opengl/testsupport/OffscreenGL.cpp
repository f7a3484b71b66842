/*
 * Sets up an off-screen context with shaders and a framebuffer, which begin binds and clears for a
 * frame and read copies into an image. If the context can't be made, the constructor stops early
 * with no framebuffer, so check valid() before begin or read.
 */
#include "opengl/testsupport/OffscreenGL.h"

#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

namespace opengl {
namespace test {

OffscreenGL::OffscreenGL(QSize size)
{
    m_surface.create();
    if (!m_context.create() || !m_context.makeCurrent(&m_surface))
        return;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
    ShaderMgr::loadShaders(&m_context);
    m_gl = GLContext(&m_context);
    m_gl.m_width = size.width();
    m_gl.m_height = size.height();
    m_valid = m_fbo->isValid();
}

OffscreenGL::~OffscreenGL()
{
    if (m_context.isValid()) {
        // Shaders and framebuffer belong to this context, so it must be current while they are
        // released.
        m_context.makeCurrent(&m_surface);
        ShaderMgr::cleanup(&m_context);
        m_fbo.reset();
        m_context.doneCurrent();
    }
}

void OffscreenGL::begin(const QColor& clear)
{
    m_fbo->bind();
    m_gl->glViewport(0, 0, m_fbo->width(), m_fbo->height());
    m_gl->glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), 1.0f);
    m_gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A new frame: no device's name is drawn in it yet.
    m_gl.m_nameRows = LabelRows();
}

QImage OffscreenGL::read() { return m_fbo->toImage(); }

} // namespace test
} // namespace opengl
