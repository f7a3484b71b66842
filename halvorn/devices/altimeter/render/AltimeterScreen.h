#pragma once
// The off-screen target of a 2-D plot and the quad that puts it into the
// view: an RGB texture exactly as large as the plot, drawn into through its
// framebuffer, then drawn as two triangles (or framed by a line loop) at the
// plot rectangle. Created and used with the view's context current.

#include <QRect>

#include <QtGui/qopengl.h>

#include <array>

namespace opengl {
struct GLContext;
}

namespace AltimetersObjects {

class Screen {
public:
    void createBuffers(opengl::GLContext& gl);
    // Corners at the plot rectangle (view pixels, y up) and a target of its size.
    void resize(opengl::GLContext& gl, const QRect& plot);
    // Draws into the target from here on; returns the framebuffer bound before.
    GLuint bind(opengl::GLContext& gl) const;
    void draw(opengl::GLContext& gl, bool drawLines);
    void cleanup(opengl::GLContext& gl);

    GLuint framebuffer() const { return m_framebuffer; }
    GLuint texture() const { return m_texture; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::array<float, 16>& vertices() const { return m_vertices; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    // Four corners (top-left, bottom-left, bottom-right, top-right), then their texture coordinates.
    std::array<float, 16> m_vertices{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1};
};

} // namespace AltimetersObjects
