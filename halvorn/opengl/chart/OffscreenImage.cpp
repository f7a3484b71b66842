/*
 * Creates and releases the GL objects of a square render target as one set. create builds texture,
 * depth buffer and framebuffer in that order, since the framebuffer needs the other two to attach,
 * and hands everything back through destroy if the result is unusable.
 */
#include "opengl/chart/OffscreenImage.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

namespace opengl {

bool OffscreenImage::create(GLContext& gl, int size)
{
    // Calling create again, for another size say, must not lose the names of the objects held so
    // far.
    destroy(gl);
    GLint previous = 0;
    // Only the framebuffer binding is restored at the end; the 2-D texture and renderbuffer
    // bindings are left at 0.
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->glGenTextures(1, &m_colourTexture);
    gl->glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data reserves the storage only; the pixels are undefined until something is drawn or
    // cleared.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glGenRenderbuffers(1, &m_depthBuffer);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, size, size);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl->glGenFramebuffers(1, &m_framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colourTexture, 0);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // Only a name is made here; whoever draws the rectangle fills the buffer.
    gl->glGenBuffers(1, &m_quadBuffer);
    if (!complete)
        destroy(gl);
    return complete;
}

void OffscreenImage::destroy(GLContext& gl)
{
    if (m_framebuffer)
        gl->glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colourTexture)
        gl->glDeleteTextures(1, &m_colourTexture);
    if (m_depthBuffer)
        gl->glDeleteRenderbuffers(1, &m_depthBuffer);
    if (m_quadBuffer)
        gl->glDeleteBuffers(1, &m_quadBuffer);
    // Zeroed names make valid() false and a second destroy a no-op.
    m_framebuffer = m_colourTexture = m_depthBuffer = m_quadBuffer = 0;
}

} // namespace opengl
