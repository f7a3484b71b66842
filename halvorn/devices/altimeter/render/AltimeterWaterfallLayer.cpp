/*
 * Owns a texture used as a ring of columns, and the framebuffer that draws into it. The caller
 * sizes it with resize(), binds it with bind(), clears or covers places in it, and then binds
 * again the framebuffer that bind() returned. After that draw() shows the whole ring as one quad
 * that begins at the oldest column. Both kinds of quad go through m_vertices and one vertex buffer
 * in drawQuad().
 */
#include "devices/altimeter/render/AltimeterWaterfallLayer.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>

namespace AltimetersObjects {

bool WaterfallLayer::resize(opengl::GLContext& gl, int columns, int traceWidth, int height)
{
    // Sizes below 1 are raised to 1, so the texture has an area and placeOf() a divisor above
    // zero.
    columns = std::max(1, columns);
    traceWidth = std::max(1, traceWidth);
    height = std::max(1, height);
    if (m_texture && columns == m_columns && traceWidth == m_traceWidth && height == m_height)
        return false;
    m_columns = columns;
    m_traceWidth = traceWidth;
    m_height = height;
    // The caller's framebuffer is remembered here and bound again at the end, so a resize does not
    // redirect its drawing.
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!m_framebuffer)
        gl->glGenFramebuffers(1, &m_framebuffer);
    if (!m_texture)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Across the ring's seam the picture wraps round to its first column.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // New storage is given no pixels, so whatever was kept is gone; returning true tells the
    // caller to draw every column again.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width(), m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

GLuint WaterfallLayer::bind(opengl::GLContext& gl) const
{
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return static_cast<GLuint>(previous);
}

int WaterfallLayer::placeOf(std::int32_t sequence) const
{
    if (m_columns <= 0)
        return 0;
    // In C++ the remainder takes the sign of the dividend: with 100 columns, sequence -1 gives -1
    // and becomes place 99.
    const int place = static_cast<int>(sequence % m_columns);
    return place < 0 ? place + m_columns : place;
}

void WaterfallLayer::clearColumns(opengl::GLContext& gl, std::int32_t first, std::int32_t last) const
{
    if (last < first || m_columns <= 0)
        return;
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Counted in 64 bits, as the distance between two 32-bit numbers may not fit in 32. A range as
    // long as the ring needs no scissor.
    if (static_cast<std::int64_t>(last) - first + 1 >= m_columns) {
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // At most two runs of places: up to the ring's end, then from its start.
    gl->glEnable(GL_SCISSOR_TEST);
    const int from = placeOf(first);
    const int to = placeOf(last);
    auto clearPlaces = [&](int a, int b) {
        gl->glScissor(a * m_traceWidth, 0, (b - a + 1) * m_traceWidth, m_height);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    };
    // With 100 columns, sequences 95 to 104 have places 95 and 4, so 95 to 99 are cleared first
    // and then 0 to 4.
    if (from <= to) {
        clearPlaces(from, to);
    } else {
        clearPlaces(from, m_columns - 1);
        clearPlaces(0, to);
    }
    gl->glDisable(GL_SCISSOR_TEST);
}

void WaterfallLayer::draw(opengl::GLContext& gl, std::int32_t latest, bool flipped, int width, int height)
{
    if (!m_texture)
        return;
    // The oldest column in view, latest + 1 - N, has the place of latest + 1.
    const float oldest = static_cast<float>(placeOf(latest + 1)) / static_cast<float>(m_columns);
    // With 100 columns and latest 249, place 50 is the oldest: the coordinate runs from 0.5 to
    // 1.5, or from 1.5 to 0.5 when flipped.
    const float left = flipped ? oldest + 1.0f : oldest;
    const float right = flipped ? oldest : oldest + 1.0f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    m_vertices = {0.0f, 0.0f, left, 0.0f, w, 0.0f, right, 0.0f, 0.0f, h, left, 1.0f, w, h, right, 1.0f};
    drawQuad(gl, true);
}

void WaterfallLayer::drawPlaces(opengl::GLContext& gl, int first, int last)
{
    if (!m_texture || last < first)
        return;
    // The last place is included, hence the + 1: places 2 to 4 with traces 3 wide cover x 6 to 15.
    const auto x0 = static_cast<float>(first * m_traceWidth);
    const auto x1 = static_cast<float>((last + 1) * m_traceWidth);
    const auto h = static_cast<float>(m_height);
    m_vertices = {x0, 0.0f, 0.0f, 0.0f, x1, 0.0f, 0.0f, 0.0f, x0, h, 0.0f, 0.0f, x1, h, 0.0f, 0.0f};
    drawQuad(gl, false);
}

void WaterfallLayer::drawQuad(opengl::GLContext& gl, bool withTexture)
{
    // The buffer is made at the first quad with room for 16 floats; later quads replace only its
    // contents.
    if (!m_vertexBuffer) {
        gl->glGenBuffers(1, &m_vertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(m_vertices), nullptr, GL_DYNAMIC_DRAW);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(m_vertices), m_vertices.data());
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    if (withTexture) {
        gl->glEnableVertexAttribArray(1);
        // A vertex is 16 bytes: x and y at byte 0, u and v at byte 8.
        gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (withTexture)
        gl->glDisableVertexAttribArray(1);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void WaterfallLayer::cleanup(opengl::GLContext& gl)
{
    if (m_framebuffer)
        gl->glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture)
        gl->glDeleteTextures(1, &m_texture);
    if (m_vertexBuffer)
        gl->glDeleteBuffers(1, &m_vertexBuffer);
    // With names and sizes at zero a second cleanup deletes nothing, and the next resize() creates
    // everything again.
    m_framebuffer = m_texture = m_vertexBuffer = 0;
    m_columns = m_traceWidth = m_height = 0;
}

} // namespace AltimetersObjects
