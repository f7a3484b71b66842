/*
 * Holds the OpenGL objects the profiler's panes are drawn with: off-screen pictures, the traces'
 * samples, the column map, the amplitude line and plain line sets. Objects are made on first need
 * and keep their ids until cleanup sets them to zero, so a zero id means there is nothing to draw
 * from or upload to yet. The calls need a current context, and the draw methods expect the caller
 * to have set the program, its uniforms and the textures. Vertices are pairs of floats, 8 bytes
 * each, on attribute 0; Screen adds texture coordinates on attribute 1.
 */
#include "devices/profiler/render/SubBottomGLObjects.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace SBP_Objects {

namespace {
// Two triangles over the corners left-top, left-bottom, right-bottom, right-top. setRect and
// setTextureSpan must both write their corners in this order.
constexpr GLushort kQuadIndices[] = {0, 1, 2, 0, 2, 3};
constexpr GLsizeiptr kCornerBytes = 8 * sizeof(float);
// Pixels taken off the view's width before a pane gets its share: a view 1030 wide gives a pane of
// width 0.5 a texture of 500 columns.
constexpr int kRightStrip = 30;
} // namespace

// The first upload sends all of m_vertices, positions and texture coordinates, so setRect and
// setTextureSpan can each replace just their own half afterwards.
void Screen::createBuffers(opengl::GLContext& gl)
{
    if (!m_vertexBuffer) {
        gl->glGenBuffers(1, &m_vertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(float) * m_vertices.size(), m_vertices.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (!m_indexBuffer) {
        gl->glGenBuffers(1, &m_indexBuffer);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Screen::setRect(opengl::GLContext& gl, const sbp::PaneRect& r)
{
    const float corners[8] = {r.left, r.top, r.left, r.bottom, r.right, r.bottom, r.right, r.top};
    std::copy(std::begin(corners), std::end(corners), m_vertices.begin());
    createBuffers(gl);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, kCornerBytes, m_vertices.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Screen::resize(opengl::GLContext& gl, int viewWidth, int viewHeight, const sbp::PaneRect& r)
{
    // At least one pixel each way, because a view narrower than the strip would give a negative
    // size and an empty texture cannot be a framebuffer's attachment.
    m_width = std::max(1, static_cast<int>(std::floor((viewWidth - kRightStrip) * r.width())));
    m_height = std::max(1, static_cast<int>(std::floor(viewHeight * r.height())));
    GLint previous = 0;
    // The view itself may be drawn into a framebuffer other than 0, so the one bound on entry is
    // put back at the end.
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!m_framebuffer)
        gl->glGenFramebuffers(1, &m_framebuffer);
    if (!m_texture)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating across lets a span run past 1: from 0.3 to 1.3 it shows the columns from 0.3 to
    // the right edge, then those from the left edge up to 0.3.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // New storage has undefined contents, so after a resize the whole pane has to be drawn before
    // it is shown.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void Screen::setTextureSpan(opengl::GLContext& gl, float u0, float u1)
{
    // The top corners get 1 and the bottom ones 0, since a texture's first row is its lowest.
    const float corners[8] = {u0, 1.0f, u0, 0.0f, u1, 0.0f, u1, 1.0f};
    // An unchanged span costs no upload. cleanup leaves m_vertices alone, so the copy compared
    // here also matches a buffer made again later.
    if (std::equal(std::begin(corners), std::end(corners), m_vertices.begin() + 8))
        return;
    std::copy(std::begin(corners), std::end(corners), m_vertices.begin() + 8);
    createBuffers(gl);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, kCornerBytes, kCornerBytes, m_vertices.data() + 8);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Returns the framebuffer bound before, which the caller must bind again when the pane is done.
// The viewport is not changed here.
GLuint Screen::bind(opengl::GLContext& gl) const
{
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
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
        // The corners run round the pane in order, so a loop over the four positions is its frame;
        // it needs neither indices nor texture coordinates.
        gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    } else {
        gl->glEnableVertexAttribArray(1);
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
    m_framebuffer = m_texture = m_vertexBuffer = m_indexBuffer = 0;
    m_width = m_height = 0;
}

void TraceSamples::allocate(opengl::GLContext& gl)
{
    if (m_texture)
        return;
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // Integer textures cannot be filtered linearly; with any other filter the texture would be
    // incomplete and the samples unreadable.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows 0 to kSlots - 1 hold the first channel and the next kSlots rows the second, so a slot's
    // second channel lies exactly kSlots rows further on.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, static_cast<GLsizei>(sbp::kMaxTraceSamples), 2 * kSlots, 0,
                     GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Only the first sampleCount texels of the slot's two rows are written. Those beyond keep what an
// earlier trace left there, so whoever reads a row must stop at the trace's own count.
void TraceSamples::put(opengl::GLContext& gl, std::uint64_t sequence, const sbp::ProfilerTrace& trace)
{
    const auto samples = static_cast<GLsizei>(std::min(trace.sampleCount, sbp::kMaxTraceSamples));
    if (!m_texture || samples == 0)
        return;
    const int slot = slotOf(sequence);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // Samples are single bytes and a row can have any length, which the default alignment of 4
    // does not allow for. The default is put back below for other uploads.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, slot, samples, 1, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                        trace.channel1.data());
    // A single-channel trace's second channel is zeros, as its waterfall shows it.
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, kSlots + slot, samples, 1, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                        trace.channel2.data());
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void TraceSamples::cleanup(opengl::GLContext& gl)
{
    if (m_texture)
        gl->glDeleteTextures(1, &m_texture);
    m_texture = 0;
}

void ColumnMap::set(opengl::GLContext& gl, const std::vector<sbp::PlaceTrace>& places)
{
    // An empty map leaves the texture and its width as they were.
    const auto width = static_cast<int>(places.size());
    if (width == 0)
        return;
    if (!m_texture)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Storage is made anew only when the width changes. cleanup zeroes m_width, so a texture
    // generated after it comes through here and gets its storage and filters.
    if (width != m_width) {
        // Entries must not be blended: halfway between slots 4 and 8 a linear filter would read
        // slot 6, a different trace.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, 1, 0, GL_RGBA, GL_FLOAT, places.data());
        m_width = width;
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, 1, GL_RGBA, GL_FLOAT, places.data());
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void ColumnMap::cleanup(opengl::GLContext& gl)
{
    if (m_texture)
        gl->glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_width = 0;
}

// Reserves room for both channels at full length, so setTrace never has to enlarge the buffer. It
// has to run before setTrace, which without a buffer uploads nothing.
void SBP_Trace::createBuffers(opengl::GLContext& gl)
{
    if (m_buffer)
        return;
    gl->glGenBuffers(1, &m_buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(float) * m_vertices.size(), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SBP_Trace::setTrace(opengl::GLContext& gl, const sbp::ProfilerTrace& t)
{
    m_samples = std::min(t.sampleCount, sbp::kMaxTraceSamples);
    m_dual = t.dual != 0;
    // The second channel has a fixed place whatever the sample count: float 3000, which is vertex
    // 1500 and byte 12000. draw starts its line at the same vertex.
    constexpr std::size_t kSecond = sbp::kMaxTraceSamples * 2;
    for (std::uint32_t i = 0; i < m_samples; ++i) {
        // Sample 0 lies one interval down, not at zero: at 0.064 ms per sample it is at 0.064 ms
        // and sample 99 at 6.4 ms.
        const float y = static_cast<float>(i + 1) * t.sampleInterval;
        m_vertices[2 * i] = t.channel1[i];
        m_vertices[2 * i + 1] = y;
        if (m_dual) {
            m_vertices[kSecond + 2 * i] = t.channel2[i];
            m_vertices[kSecond + 2 * i + 1] = y;
        }
    }
    if (!m_buffer || m_samples == 0)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_samples * 8), m_vertices.data());
    if (m_dual)
        gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kSecond * 4), static_cast<GLsizeiptr>(m_samples * 8),
                            m_vertices.data() + kSecond);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SBP_Trace::draw(opengl::GLContext& gl, bool secondChannel) const
{
    // With a single-channel trace the buffer's second half may still hold an earlier trace, so
    // nothing is drawn for that channel.
    if (!m_buffer || m_samples == 0 || (secondChannel && !m_dual))
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glDrawArrays(GL_LINE_STRIP, secondChannel ? static_cast<GLint>(sbp::kMaxTraceSamples) : 0,
                     static_cast<GLsizei>(m_samples));
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The sample count stays, so once the buffer has been made again setTrace must fill it before
// draw.
void SBP_Trace::cleanup(opengl::GLContext& gl)
{
    if (m_buffer)
        gl->glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

void Lines::set(opengl::GLContext& gl, const std::vector<float>& lines)
{
    if (!m_buffer) {
        gl->glGenBuffers(1, &m_buffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_maxVertices * 8), nullptr, GL_DYNAMIC_DRAW);
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    }
    // The buffer never grows, so vertices beyond m_maxVertices are left out: 100 floats are 50
    // vertices, of which a set made for 48 keeps the first 48. An empty list leaves nothing to
    // draw.
    m_vertices = static_cast<int>(std::min(lines.size() / 2, m_maxVertices));
    if (m_vertices)
        gl->glBufferSubData(GL_ARRAY_BUFFER, 0, m_vertices * 8, lines.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The mode decides how the vertices are joined, so one set can serve as separate lines or as
// filled triangles.
void Lines::draw(opengl::GLContext& gl, GLenum mode) const
{
    if (!m_buffer || m_vertices == 0)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glDrawArrays(mode, 0, m_vertices);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Lines::cleanup(opengl::GLContext& gl)
{
    if (m_buffer)
        gl->glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    m_vertices = 0;
}

} // namespace SBP_Objects
