#pragma once
// The echo waterfall's columns on the GPU, as their raw scans: a texture of
// one row of samples per slot (3850 slots of up to 1024 samples), allocated
// once, and beside it a small texture of what each slot holds (its sequence
// number, sample count, scan window, and the points it is cut to at the
// plot's scale: a point per pixel row it covers, AltimeterColumnDecimation).
// Each paint copies only the columns recorded since the last one, straight
// from the history into their slots (runs of them in one copy); the colours
// are made from the scans when a column is drawn into the kept picture
// ("altimeter_scan_columns"). A new scale rewrites only the points of the
// slots; a history that starts again empties them. GUI thread, the view's
// context current.

#include "devices/altimeter/render/AltimeterPlotData.h"

#include <QtGui/qopengl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace opengl {
struct GLContext;
}

namespace AltimetersObjects {

class WaterfallMk2 {
public:
    static constexpr int kColumns = 3850;
    static constexpr std::size_t kScanBytes = std::size_t(kColumns) * gui::altimeter::kMaxSamples;
    // Two texels of four 32-bit integers a slot.
    static constexpr std::size_t kSlotInfoBytes = 2 * 4 * sizeof(std::int32_t);
    static constexpr std::size_t kGpuBytes = kScanBytes + std::size_t(kColumns) * kSlotInfoBytes;

    // What the next draw shows: the plot's pixel rows per millimetre and the
    // sequence numbers of the oldest and the newest column in view.
    struct View {
        double rowsPerMm = 0.0;
        std::int32_t first = 0;
        std::int32_t last = -1;
    };

    void createBuffers(opengl::GLContext& gl);
    // Copies the columns the history holds beyond those already copied, and
    // the points of every slot when the scale changed; returns how many new.
    int update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, const View& view);
    void cleanup(opengl::GLContext& gl);
    bool hasStorage() const { return m_scans != 0; }
    std::size_t gpuBytes() const { return m_scans ? kGpuBytes : 0; }
    std::size_t cpuBytes() const { return m_slots.size() * sizeof(Slot); }
    GLuint scanTexture() const { return m_scans; }
    GLuint slotTexture() const { return m_info; }
    int lastWritten() const { return m_lastWritten; }
    // Columns in view, already copied, that the last update cut to other points for a new scale.
    int lastRewritten() const { return m_lastRewritten; }
    // The points the column of `sequence` is drawn with; -1 when no slot holds it.
    int pointsOf(std::int32_t sequence) const;

private:
    // As the slot texture holds it: sequence, samples, points, 0, start mm, end mm, 0, 0.
    using Slot = std::array<std::int32_t, 8>;
    static_assert(sizeof(Slot) == kSlotInfoBytes);

    void clear();
    void copyScans(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, int fresh);
    void uploadSlots(opengl::GLContext& gl, int first, int count) const;

    GLuint m_scans = 0;
    GLuint m_info = 0;
    int m_lastWritten = 0;
    int m_lastRewritten = 0;
    double m_rowsPerMm = -1.0;
    std::int32_t m_written = -1;   // the newest sequence number copied, -1 for none
    std::vector<Slot> m_slots = std::vector<Slot>(kColumns);
};

// The points a column is cut to at `rowsPerMm` pixel rows a millimetre: 0 when
// it has nothing to draw (fewer than two samples, an empty window), every
// sample when no scale is known.
int waterfallPoints(int samples, std::int32_t startMm, std::int32_t endMm, double rowsPerMm);

} // namespace AltimetersObjects
