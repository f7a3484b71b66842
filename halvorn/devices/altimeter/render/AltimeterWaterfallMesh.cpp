/*
 * Mirrors the newest records of the history in two textures, where a record's row is its sequence
 * number modulo kColumns. update() leads: it notices a restarted history, cuts kept slots to a new
 * scale, describes the new records in m_slots, and has copyScans() and uploadSlots() send samples
 * and descriptions. m_slots is the CPU copy of the description texture, and m_written tells how
 * far the history has been copied. createBuffers() has to come first, since update() copies
 * nothing without the textures.
 */
#include "devices/altimeter/render/AltimeterWaterfallMesh.h"

#include "devices/altimeter/render/AltimeterColumnDecimation.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace AltimetersObjects {

namespace {

// A sequence of -1 marks an empty slot: update() skips negative ones when it cuts to a new scale.
constexpr std::array<std::int32_t, 8> kEmptySlot{-1, 0, 0, 0, 0, 0, 0, 0};

void integerTexture(opengl::GLContext& gl, GLuint texture)
{
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // Integer textures are only complete unfiltered.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

int waterfallPoints(int samples, std::int32_t startMm, std::int32_t endMm, double rowsPerMm)
{
    samples = std::clamp(samples, 0, gui::altimeter::kMaxSamples);
    // One sample or an empty window has no height: nothing to draw.
    if (samples < 2 || gui::altimeter::sampleStep(startMm, endMm, samples) == 0.0f)
        return 0;
    // Written as a negation so that a scale that is not a number also counts as unknown.
    if (!(rowsPerMm > 0.0))
        return samples;   // no scale known: every sample
    // Taken in double, since the difference of two 32-bit ends may overflow. A window of 10000 mm
    // at 0.05 rows per mm covers 500 rows.
    const double spanMm = std::abs(static_cast<double>(endMm) - static_cast<double>(startMm));
    return gui::altimeter::columnPointCount(samples, spanMm * rowsPerMm);
}

void WaterfallMk2::createBuffers(opengl::GLContext& gl)
{
    if (m_scans)
        return;
    // The slots are uploaded below as the texture's first contents. Left at the zeros they are
    // constructed with, each would seem to hold sequence 0.
    clear();
    gl->glGenTextures(1, &m_scans);
    integerTexture(gl, m_scans);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, gui::altimeter::kMaxSamples, kColumns, 0, GL_RED_INTEGER,
                     GL_UNSIGNED_BYTE, nullptr);
    gl->glGenTextures(1, &m_info);
    integerTexture(gl, m_info);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32I, 2, kColumns, 0, GL_RGBA_INTEGER, GL_INT, m_slots.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void WaterfallMk2::clear()
{
    // With -1 the next update() takes the whole history as new, and the scale of -1 makes it cut
    // the points again.
    m_written = -1;
    m_rowsPerMm = -1.0;
    std::fill(m_slots.begin(), m_slots.end(), kEmptySlot);
}

int WaterfallMk2::pointsOf(std::int32_t sequence) const
{
    if (sequence < 0)
        return -1;
    // Sequences 0 and 3850 share slot 0, so the number stored there decides whether the column
    // asked for is still held.
    const Slot& slot = m_slots[static_cast<std::size_t>(sequence % kColumns)];
    return slot[0] == sequence ? slot[2] : -1;
}

int WaterfallMk2::update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, const View& view)
{
    m_lastWritten = 0;
    m_lastRewritten = 0;
    const auto& history = data.mk2();
    const std::int32_t latest = data.latestSequence();
    bool allSlots = false;
    if (history.count() == 0 || latest < m_written) {
        clear();   // the history started again
        allSlots = true;
    }
    if (!m_scans)
        return 0;
    if (view.rowsPerMm != m_rowsPerMm) {
        // A new scale: every kept column is cut to its new points.
        for (Slot& slot : m_slots) {
            if (slot[0] < 0)
                continue;
            const int points = waterfallPoints(slot[1], slot[4], slot[5], view.rowsPerMm);
            // Only changes in view are counted, as they alone make the kept picture stale; slots
            // out of view still get their new points.
            if (points != slot[2] && slot[0] >= view.first && slot[0] <= view.last)
                ++m_lastRewritten;
            slot[2] = points;
        }
        m_rowsPerMm = view.rowsPerMm;
        allSlots = true;
    }
    // With nothing written yet, latest 9 gives 10 new columns. The history's count limits this, so
    // records it has already dropped are passed over.
    const int fresh = history.count() == 0 ? 0 : std::min(history.count(), static_cast<int>(latest - m_written));
    for (int d = fresh - 1; d >= 0; --d) {
        const auto& entry = history.back(d);
        m_slots[static_cast<std::size_t>(entry.sequence % kColumns)] = {
            entry.sequence, entry.sampleCount, waterfallPoints(entry.sampleCount, entry.startMm, entry.endMm, view.rowsPerMm),
            0, entry.startMm, entry.endMm, 0, 0};
    }
    if (fresh > 0) {
        copyScans(gl, data, fresh);
        m_written = latest;
        m_lastWritten = fresh;
    }
    gl->glBindTexture(GL_TEXTURE_2D, m_info);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (allSlots) {
        uploadSlots(gl, 0, kColumns);
    } else if (fresh > 0) {
        // The new slots, in at most two runs: up to the ring's end, then from its start.
        const int first = static_cast<int>((latest - fresh + 1) % kColumns);
        // With latest 3851 and 4 new columns, the first slot is 3848: two go to slots 3848 and
        // 3849, the other two to slots 0 and 1.
        const int tail = std::min(fresh, kColumns - first);
        uploadSlots(gl, first, tail);
        if (fresh > tail)
            uploadSlots(gl, 0, fresh - tail);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return m_lastWritten;
}

void WaterfallMk2::uploadSlots(opengl::GLContext& gl, int first, int count) const
{
    // One row of two texels per slot, read straight from the vector's contiguous memory. The
    // caller has to have m_info bound.
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, 2, count, GL_RGBA_INTEGER, GL_INT,
                        m_slots[static_cast<std::size_t>(first)].data());
}

void WaterfallMk2::copyScans(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, int fresh)
{
    // The history keeps its entries side by side: a run of columns that are
    // neighbours both there and in the slots goes in one copy, each entry's
    // samples a row of the copy.
    using Entry = gui::altimeter::Mk2Sample;
    const auto& history = data.mk2();
    gl->glBindTexture(GL_TEXTURE_2D, m_scans);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length counts pixels, and a sample is one byte, so the size of an entry steps from one
    // entry's samples to the next one's.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(sizeof(Entry)));
    int d = fresh - 1;
    while (d >= 0) {
        const Entry* first = &history.back(d);
        int rows = 1;
        int widest = first->sampleCount;
        // A run ends where the history's memory is no longer adjacent, or before slot 0: starting
        // at sequence 3848 it holds at most two rows.
        while (d - rows >= 0 && &history.back(d - rows) == first + rows &&
               (first->sequence + rows) % kColumns != 0) {
            widest = std::max(widest, first[rows].sampleCount);
            ++rows;
        }
        widest = std::clamp(widest, 0, gui::altimeter::kMaxSamples);
        if (widest > 0)
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first->sequence % kColumns, widest, rows, GL_RED_INTEGER,
                                GL_UNSIGNED_BYTE, first->samples.data());
        // The run is passed even when it had no samples to copy, so the loop always moves on.
        d -= rows;
    }
    // Left set, this row length would make later uploads step through their tightly packed rows
    // wrongly.
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void WaterfallMk2::cleanup(opengl::GLContext& gl)
{
    if (m_scans)
        gl->glDeleteTextures(1, &m_scans);
    if (m_info)
        gl->glDeleteTextures(1, &m_info);
    m_scans = m_info = 0;
    // Forgetting what was copied makes a later createBuffers() and update() fill the new textures
    // from the history again.
    clear();
}

} // namespace AltimetersObjects
