/*
 * Draws a fixed 256 x 256 texture over a whole viewport, as a plain load to time other views
 * against. The renderer holds only a size until initialiseGL builds the quad with the context's
 * functions; paintGL then draws it and cleanup destroys it. paintGL uses the quad without a null
 * check, so it may run only between those two calls. The quad makes GL calls when built, drawn and
 * destroyed, so the context must be current each time.
 */
#pragma once
// The benches' reference for a full-screen view: one textured quad over the
// whole target, drawn by a program of its own, and the renderer that puts it
// in a view of the program's GL widget.

#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <memory>
#include <utility>
#include <vector>

namespace bench {

// The reference: one textured quad over the whole target.
class TexturedQuad {
public:
    TexturedQuad(QOpenGLExtraFunctions& f, int width, int height) : m_f(f), m_width(width), m_height(height)
    {
        // Corners are already in clip space, so no matrix is needed. uv maps -1 to 0 and 1 to 1,
        // which spreads the texture once over the view.
        const char* vs = "#version 330\nlayout(location = 0) in vec2 p;\nout vec2 uv;\n"
                         "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fs = "#version 330\nuniform sampler2D t;\nin vec2 uv;\nout vec4 c;\n"
                         "void main() { c = texture(t, uv); }\n";
        m_program = m_f.glCreateProgram();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = m_f.glCreateShader(type);
            m_f.glShaderSource(shader, 1, &source, nullptr);
            m_f.glCompileShader(shader);
            m_f.glAttachShader(m_program, shader);
            // Deleting an attached shader only marks it; GL frees it when the program is deleted,
            // so the destructor need not track it.
            m_f.glDeleteShader(shader);
        }
        m_f.glLinkProgram(m_program);
        std::vector<unsigned char> pixels(256 * 256 * 4);
        // The cast keeps the low byte, so values wrap: i = 37 gives 259, stored as 3.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        m_f.glGenTextures(1, &m_texture);
        m_f.glBindTexture(GL_TEXTURE_2D, m_texture);
        m_f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it the
        // texture would be incomplete and not sample properly.
        m_f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Strip order: bottom left, bottom right, top left, top right. Four vertices give two
        // triangles that share a diagonal.
        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        m_f.glGenVertexArrays(1, &m_vao);
        m_f.glBindVertexArray(m_vao);
        m_f.glGenBuffers(1, &m_buffer);
        m_f.glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        m_f.glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        m_f.glEnableVertexAttribArray(0);
        // Records the buffer now bound to GL_ARRAY_BUFFER in the vertex array, so draw needs to
        // bind only the latter.
        m_f.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        m_f.glBindVertexArray(0);
    }
    ~TexturedQuad()
    {
        m_f.glDeleteBuffers(1, &m_buffer);
        m_f.glDeleteVertexArrays(1, &m_vao);
        m_f.glDeleteTextures(1, &m_texture);
        m_f.glDeleteProgram(m_program);
    }
    // Draws into whichever framebuffer the caller has bound. The clear also resets depth, so old
    // values cannot hide the quad if depth testing is on.
    void draw()
    {
        m_f.glViewport(0, 0, m_width, m_height);
        m_f.glClearColor(0, 0, 0, 1);
        m_f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_f.glUseProgram(m_program);
        m_f.glActiveTexture(GL_TEXTURE0);
        m_f.glBindTexture(GL_TEXTURE_2D, m_texture);
        m_f.glBindVertexArray(m_vao);
        m_f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_f.glBindVertexArray(0);
        m_f.glUseProgram(0);
    }

private:
    // Held by reference and used again in the destructor, so the functions object must outlive the
    // quad.
    QOpenGLExtraFunctions& m_f;
    int m_width;
    int m_height;
    GLuint m_program = 0;
    GLuint m_texture = 0;
    GLuint m_vao = 0;
    GLuint m_buffer = 0;
};

// The reference view's renderer: the textured quad over the whole view.
class QuadRenderer : public opengl::GLRendererBase {
public:
    QuadRenderer(int width, int height) : m_width(width), m_height(height) {}
    void initialiseGL(opengl::GLContext& gl) override
    {
        m_quad = std::make_unique<TexturedQuad>(*gl.m_context->extraFunctions(), m_width, m_height);
    }
    void paintGL(opengl::GLContext&) override { m_quad->draw(); }
    void cleanup(opengl::GLContext&) override { m_quad.reset(); }
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

private:
    int m_width;
    int m_height;
    std::unique_ptr<TexturedQuad> m_quad;
};

} // namespace bench
