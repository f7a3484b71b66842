#pragma once
// The square off-screen image a device's chart renderer draws its picture
// into before laying it on the chart: an RGBA colour texture (linear
// filtering, clamped) with a 32-bit float depth buffer, and the vertex buffer
// of the rectangle that lays it. GUI thread, with the view's context current.

#include <qopengl.h>

namespace opengl {

struct GLContext;

class OffscreenImage {
public:
    // Makes the objects at size x size; false, with nothing kept, when the
    // framebuffer is incomplete. The framebuffer bound before stays bound.
    bool create(GLContext& gl, int size);
    void destroy(GLContext& gl);

    bool valid() const { return m_framebuffer != 0; }
    GLuint framebuffer() const { return m_framebuffer; }
    GLuint colourTexture() const { return m_colourTexture; }
    GLuint quadBuffer() const { return m_quadBuffer; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_colourTexture = 0;
    GLuint m_depthBuffer = 0;
    GLuint m_quadBuffer = 0;
};

} // namespace opengl
