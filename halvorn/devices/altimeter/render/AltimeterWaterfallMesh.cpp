#include "devices/altimeter/render/AltimeterWaterfallMesh.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>

namespace AltimetersObjects {

void WaterfallMk2::createBuffers(opengl::GLContext& gl)
{
    if (m_buffer)
        return;
    gl->glGenBuffers(1, &m_buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    clear();
}

void WaterfallMk2::clear()
{
    m_written = -1;
    std::fill(m_slotSequence.begin(), m_slotSequence.end(), -1);
    std::fill(m_slotVertices.begin(), m_slotVertices.end(), 0);
}

int WaterfallMk2::update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data)
{
    m_lastWritten = 0;
    const auto& history = data.mk2();
    const std::int32_t latest = data.latestSequence();
    if (history.count() == 0 || latest < m_written)
        clear();   // the history started again
    if (!m_buffer || history.count() == 0)
        return 0;
    const int fresh = std::min(history.count(), static_cast<int>(latest - m_written));
    if (fresh <= 0)
        return 0;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    for (int d = fresh - 1; d >= 0; --d)
        write(gl, history.back(d));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_written = latest;
    m_lastWritten = fresh;
    return fresh;
}

void WaterfallMk2::write(opengl::GLContext& gl, const gui::altimeter::Mk2Sample& entry)
{
    const int slot = entry.sequence % kColumns;
    m_slotSequence[static_cast<std::size_t>(slot)] = entry.sequence;
    const int samples = std::clamp(entry.sampleCount, 0, gui::altimeter::kMaxSamples);
    // One sample or an empty window has no height: nothing to draw.
    const float step = gui::altimeter::sampleStep(entry.startMm, entry.endMm, samples);
    if (samples < 2 || step == 0.0f) {
        m_slotVertices[static_cast<std::size_t>(slot)] = 0;
        return;
    }
    const float left = static_cast<float>(entry.sequence);
    for (int j = 0; j < samples; ++j) {
        const float y = static_cast<float>(entry.startMm) + static_cast<float>(j) * step;
        float* p = &m_positions[static_cast<std::size_t>(j) * 4];
        p[0] = left;
        p[1] = y;
        p[2] = left + 1.0f;
        p[3] = y;
        m_levels[static_cast<std::size_t>(j) * 2] = m_levels[static_cast<std::size_t>(j) * 2 + 1] =
            entry.samples[static_cast<std::size_t>(j)];
    }
    const int vertices = 2 * samples;
    m_slotVertices[static_cast<std::size_t>(slot)] = vertices;
    const std::size_t firstVertex = static_cast<std::size_t>(slot) * kColumnVertices;
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstVertex * 2 * sizeof(float)),
                        static_cast<GLsizeiptr>(vertices * 2 * sizeof(float)), m_positions.data());
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kPositionBytes + firstVertex),
                        static_cast<GLsizeiptr>(vertices), m_levels.data());
}

void WaterfallMk2::draw(opengl::GLContext& gl, std::int32_t first, std::int32_t last) const
{
    if (!m_buffer)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glVertexAttribPointer(1, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, reinterpret_cast<const void*>(kPositionBytes));
    for (std::int32_t s = std::max(first, 0); s <= last; ++s) {
        const auto slot = static_cast<std::size_t>(s % kColumns);
        if (m_slotSequence[slot] == s && m_slotVertices[slot] > 0)
            gl->glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(slot * kColumnVertices), m_slotVertices[slot]);
    }
    gl->glDisableVertexAttribArray(1);
    gl->glDisableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void WaterfallMk2::cleanup(opengl::GLContext& gl)
{
    if (m_buffer)
        gl->glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    clear();
}

} // namespace AltimetersObjects
