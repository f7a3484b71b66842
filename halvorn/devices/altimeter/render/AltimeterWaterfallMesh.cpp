#include "devices/altimeter/render/AltimeterWaterfallMesh.h"

#include "devices/altimeter/render/AltimeterColumnDecimation.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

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
    std::fill(m_slotPoints.begin(), m_slotPoints.end(), 0);
}

int WaterfallMk2::update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, const View& view)
{
    m_lastWritten = 0;
    m_lastRewritten = 0;
    const auto& history = data.mk2();
    const std::int32_t latest = data.latestSequence();
    if (history.count() == 0 || latest < m_written)
        clear();   // the history started again
    if (!m_buffer || history.count() == 0)
        return 0;
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const int fresh = std::min(history.count(), static_cast<int>(latest - m_written));
    for (int d = fresh - 1; d >= 0; --d)
        write(gl, history.back(d), view.rowsPerMm);
    if (fresh > 0) {
        m_written = latest;
        m_lastWritten = fresh;
    }
    // Older columns in view may have been written for another scale.
    const std::int32_t first = std::max({view.first, latest - history.count() + 1, 0});
    const std::int32_t last = std::min(view.last, latest - std::max(fresh, 0));
    for (std::int32_t s = first; s <= last; ++s) {
        const auto& entry = history.back(static_cast<int>(latest - s));
        const auto slot = static_cast<std::size_t>(s % kColumns);
        if (entry.sequence != s || m_slotSequence[slot] != s ||
            m_slotPoints[slot] == wantedPoints(entry, view.rowsPerMm))
            continue;
        write(gl, entry, view.rowsPerMm);
        ++m_lastRewritten;
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return m_lastWritten;
}

int WaterfallMk2::wantedPoints(const gui::altimeter::Mk2Sample& entry, double rowsPerMm) const
{
    const int samples = std::clamp(entry.sampleCount, 0, gui::altimeter::kMaxSamples);
    // One sample or an empty window has no height: nothing to draw.
    if (samples < 2 || gui::altimeter::sampleStep(entry.startMm, entry.endMm, samples) == 0.0f)
        return 0;
    if (!(rowsPerMm > 0.0))
        return samples;   // no scale known: every sample
    const double spanMm = std::abs(static_cast<double>(entry.endMm) - static_cast<double>(entry.startMm));
    return gui::altimeter::columnPointCount(samples, spanMm * rowsPerMm);
}

void WaterfallMk2::write(opengl::GLContext& gl, const gui::altimeter::Mk2Sample& entry, double rowsPerMm)
{
    const auto slot = static_cast<std::size_t>(entry.sequence % kColumns);
    const int points = wantedPoints(entry, rowsPerMm);
    m_slotSequence[slot] = entry.sequence;
    m_slotPoints[slot] = points;
    if (points == 0) {
        m_slotVertices[slot] = 0;
        return;
    }
    const int samples = std::clamp(entry.sampleCount, 0, gui::altimeter::kMaxSamples);
    gui::altimeter::peakLevels(entry.samples.data(), samples, points, m_peaks.data());
    const double start = entry.startMm;
    const double step = (static_cast<double>(entry.endMm) - start) / (points - 1);
    for (int k = 0; k < points; ++k)
        m_rows[static_cast<std::size_t>(k)] = static_cast<float>(start + step * k);
    const int kept = gui::altimeter::dropLevelRuns(m_rows.data(), m_peaks.data(), points);
    const float left = static_cast<float>(entry.sequence);
    for (int k = 0; k < kept; ++k) {
        const float y = m_rows[static_cast<std::size_t>(k)];
        float* p = &m_positions[static_cast<std::size_t>(k) * 4];
        p[0] = left;
        p[1] = y;
        p[2] = left + 1.0f;
        p[3] = y;
        m_levels[static_cast<std::size_t>(k) * 2] = m_levels[static_cast<std::size_t>(k) * 2 + 1] =
            m_peaks[static_cast<std::size_t>(k)];
    }
    const int vertices = 2 * kept;
    m_slotVertices[slot] = vertices;
    const std::size_t firstVertex = slot * kColumnVertices;
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstVertex * 2 * sizeof(float)),
                        static_cast<GLsizeiptr>(vertices * 2 * sizeof(float)), m_positions.data());
    gl->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kPositionBytes + firstVertex),
                        static_cast<GLsizeiptr>(vertices), m_levels.data());
}

std::int64_t WaterfallMk2::verticesIn(std::int32_t first, std::int32_t last) const
{
    std::int64_t vertices = 0;
    for (std::int32_t s = std::max(first, 0); s <= last; ++s) {
        const auto slot = static_cast<std::size_t>(s % kColumns);
        if (m_slotSequence[slot] == s)
            vertices += m_slotVertices[slot];
    }
    return vertices;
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
