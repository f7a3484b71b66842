/*
 * Keeps one off-screen colour and depth image across frames and rebuilds it when the requested
 * size changes. ensure must succeed before readDepth can fetch a pixel's depth from what was last
 * drawn. Each call that takes the GL functions needs the context that owns the framebuffer to be
 * current.
 */
#include "devices/sonar3d/render/FrameTarget.h"

#include <QOpenGLExtraFunctions>

namespace sonar3d {

bool FrameTarget::ensure(QOpenGLExtraFunctions& f, const QSize& size)
{
    // An incomplete target of unchanged size also returns here, as false, so a failed build isn't
    // repeated every frame. This path binds nothing, whereas a build leaves the new framebuffer
    // bound.
    if (m_framebuffer && size == m_size)
        return m_complete;
    release(f);
    if (size.isEmpty())
        return false;
    m_size = size;
    f.glGenTextures(1, &m_colour);
    f.glBindTexture(GL_TEXTURE_2D, m_colour);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glGenTextures(1, &m_depth);
    f.glBindTexture(GL_TEXTURE_2D, m_depth);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size.width(), size.height(), 0, GL_DEPTH_COMPONENT,
                   GL_FLOAT, nullptr);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glGenFramebuffers(1, &m_framebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    m_complete = f.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return m_complete;
}

void FrameTarget::release(QOpenGLExtraFunctions& f)
{
    if (m_framebuffer)
        f.glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour)
        f.glDeleteTextures(1, &m_colour);
    if (m_depth)
        f.glDeleteTextures(1, &m_depth);
    // Zeroed names make a second release harmless and force the next ensure to build.
    m_framebuffer = m_colour = m_depth = 0;
    m_size = QSize();
    m_complete = false;
}

bool FrameTarget::readDepth(QOpenGLExtraFunctions& f, int x, int row, float& depth) const
{
    // Rows count from the bottom: at 800 x 600, row 599 is the top and 600 is refused, leaving
    // depth untouched.
    if (!m_complete || x < 0 || row < 0 || x >= m_size.width() || row >= m_size.height())
        return false;
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    f.glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return true;
}

} // namespace sonar3d
