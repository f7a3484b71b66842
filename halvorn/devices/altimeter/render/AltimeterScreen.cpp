/*
 * Keeps an off-screen colour texture the size of the plot, and the rectangle that covers the plot.
 * resize() must come first, as it creates and sizes everything; bind() then directs drawing into
 * the texture, and draw() submits the rectangle filled or as an outline. draw() selects neither a
 * shader program nor a texture, so the caller does. All of it needs the same current GL context.
 */
#include "devices/altimeter/render/AltimeterScreen.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <iterator>

namespace AltimetersObjects {

namespace {
// Two triangles sharing the diagonal from corner 0 (top left) to corner 2 (bottom right).
constexpr GLushort kIndices[] = {0, 1, 2, 0, 2, 3};
constexpr GLsizeiptr kVertexBytes = 16 * sizeof(float);
// The buffer holds 16 floats: four corner positions in the first 32 bytes, then the second
// attribute's four pairs. This size is therefore also the offset of that second half.
constexpr GLsizeiptr kCornerBytes = 8 * sizeof(float);
} // namespace

void Screen::createBuffers(opengl::GLContext& gl)
{
    if (!m_vertexBuffer) {
        gl->glGenBuffers(1, &m_vertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, kVertexBytes, m_vertices.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (!m_indexBuffer) {
        gl->glGenBuffers(1, &m_indexBuffer);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Screen::resize(opengl::GLContext& gl, const QRect& plot)
{
    const float left = static_cast<float>(plot.x());
    const float bottom = static_cast<float>(plot.y());
    const float right = left + static_cast<float>(plot.width());
    const float top = bottom + static_cast<float>(plot.height());
    const float corners[8] = {left, top, left, bottom, right, bottom, right, top};
    // Filled before createBuffers(), which uploads the whole array when the buffer is new. On
    // later calls only the sub-data upload below brings the new corners.
    std::copy(std::begin(corners), std::end(corners), m_vertices.begin());
    createBuffers(gl);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, kCornerBytes, m_vertices.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    // An empty plot still gets a 1 x 1 texture, since a zero-sized attachment would leave the
    // framebuffer incomplete.
    m_width = std::max(1, plot.width());
    m_height = std::max(1, plot.height());
    GLint previous = 0;
    // Remembered and restored at the end because the framebuffer in use under Qt is not always 0.
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!m_framebuffer)
        gl->glGenFramebuffers(1, &m_framebuffer);
    if (!m_texture)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is allocated without data, so the contents are undefined after each resize and must
    // be drawn again.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GLuint Screen::bind(opengl::GLContext& gl) const
{
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // The caller needs this handle to return to the earlier target. The viewport is not changed
    // here.
    return static_cast<GLuint>(previous);
}

void Screen::draw(opengl::GLContext& gl, bool drawLines)
{
    if (!m_vertexBuffer || !m_indexBuffer)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    if (drawLines) {
        // The corners run round the rectangle in order, so the same four vertices close into an
        // outline without indices.
        gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    } else {
        gl->glEnableVertexAttribArray(1);
        // A byte offset into the bound array buffer, not an address; m_vertexBuffer must still be
        // bound here.
        gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<const void*>(kCornerBytes));
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->glDisableVertexAttribArray(1);
    }
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Screen::cleanup(opengl::GLContext& gl)
{
    if (m_framebuffer)
        gl->glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture)
        gl->glDeleteTextures(1, &m_texture);
    if (m_vertexBuffer)
        gl->glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer)
        gl->glDeleteBuffers(1, &m_indexBuffer);
    // Zeroed handles make draw() return early and let a later resize() create everything anew.
    m_framebuffer = m_texture = m_vertexBuffer = m_indexBuffer = 0;
    m_width = m_height = 0;
}

} // namespace AltimetersObjects
