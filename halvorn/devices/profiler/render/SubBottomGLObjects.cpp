#include "devices/profiler/render/SubBottomGLObjects.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace SBP_Objects {

namespace {
constexpr GLushort kQuadIndices[] = {0, 1, 2, 0, 2, 3};
constexpr GLsizeiptr kCornerBytes = 8 * sizeof(float);
constexpr int kRightStrip = 30;
} // namespace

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
    m_width = std::max(1, static_cast<int>(std::floor((viewWidth - kRightStrip) * r.width())));
    m_height = std::max(1, static_cast<int>(std::floor(viewHeight * r.height())));
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!m_framebuffer)
        gl->glGenFramebuffers(1, &m_framebuffer);
    if (!m_texture)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void Screen::setTextureSpan(opengl::GLContext& gl, float u0, float u1)
{
    const float corners[8] = {u0, 1.0f, u0, 0.0f, u1, 0.0f, u1, 1.0f};
    if (std::equal(std::begin(corners), std::end(corners), m_vertices.begin() + 8))
        return;
    std::copy(std::begin(corners), std::end(corners), m_vertices.begin() + 8);
    createBuffers(gl);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferSubData(GL_ARRAY_BUFFER, kCornerBytes, kCornerBytes, m_vertices.data() + 8);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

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

void WaterfallSBP::allocate(opengl::GLContext& gl)
{
    using G = sbp::SubBottomWaterfallGeometry;
    if (m_vertexBuffer)
        return;
    gl->glGenBuffers(1, &m_vertexBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(G::kVertexBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glGenBuffers(1, &m_indexBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(G::kIndexBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void WaterfallSBP::upload(opengl::GLContext& gl, sbp::SubBottomWaterfallGeometry& g)
{
    using G = sbp::SubBottomWaterfallGeometry;
    if (!m_vertexBuffer || !g.uploadPending())
        return;
    for (const auto& batch : g.staged()) {
        const std::size_t vertices = batch.positions.size() / 2;
        if (vertices) {
            gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
            gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(batch.vertexStart * 8),
                                static_cast<GLsizeiptr>(vertices * 8), batch.positions.data());
            gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(G::kIntensityOffset + batch.vertexStart * 2),
                                static_cast<GLsizeiptr>(vertices * 2), batch.intensities.data());
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        if (!batch.indices.empty()) {
            // An appended batch starts on the previous one's last index: that much sharing is expected.
            for (const Range& r : m_uploads)
                if (batch.indexStart + 1 < r.start + r.count && r.start < batch.indexStart + batch.indices.size())
                    m_uploadsOverlap = true;
            m_uploads.push_back({batch.indexStart, batch.indices.size()});
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
            gl->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(batch.indexStart * 4),
                                static_cast<GLsizeiptr>(batch.indices.size() * 4), batch.indices.data());
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
    }
    g.uploaded();
}

void WaterfallSBP::bindArrays(opengl::GLContext& gl) const
{
    using G = sbp::SubBottomWaterfallGeometry;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_UNSIGNED_BYTE, GL_FALSE, 2, reinterpret_cast<const void*>(G::kIntensityOffset));
}

void WaterfallSBP::unbindArrays(opengl::GLContext& gl) const
{
    gl->glDisableVertexAttribArray(1);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void WaterfallSBP::drawStrips(opengl::GLContext& gl, const sbp::SubBottomWaterfallGeometry& g) const
{
    if (!m_vertexBuffer || g.highWater() == 0)
        return;
    bindArrays(gl);
    const std::size_t first = std::min(g.firstEnd(), g.highWater());
    if (first)
        gl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(first), GL_UNSIGNED_INT, nullptr);
    const std::size_t older = g.olderStart();
    if (g.highWater() > older)
        gl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(g.highWater() - older), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(older * 4));
    unbindArrays(gl);
}

void WaterfallSBP::drawUploads(opengl::GLContext& gl) const
{
    if (!m_vertexBuffer || m_uploads.empty())
        return;
    bindArrays(gl);
    for (const Range& r : m_uploads)
        gl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(r.start * 4));
    unbindArrays(gl);
}

void WaterfallSBP::cleanup(opengl::GLContext& gl)
{
    if (m_vertexBuffer)
        gl->glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer)
        gl->glDeleteBuffers(1, &m_indexBuffer);
    m_vertexBuffer = m_indexBuffer = 0;
    forgetUploads();
}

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
    constexpr std::size_t kSecond = sbp::kMaxTraceSamples * 2;
    for (std::uint32_t i = 0; i < m_samples; ++i) {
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
    m_vertices = static_cast<int>(std::min(lines.size() / 2, m_maxVertices));
    if (m_vertices)
        gl->glBufferSubData(GL_ARRAY_BUFFER, 0, m_vertices * 8, lines.data());
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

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
