#pragma once
// The echo waterfall's columns on the GPU: one buffer, allocated once, with
// room for 3850 columns of 1024 samples (two vertices a sample: positions as
// float pairs, then one intensity byte a vertex). Each paint writes only the
// columns recorded since the last one, at the slot of their sequence number;
// a flip or a scroll only changes the projection. A history that starts
// again empties the slots. A column is written with a point per pixel row it
// covers (AltimeterColumnDecimation); a shown column written for another
// scale (a resize, a new range) is written again when it is next drawn.
// GUI thread, the view's context current.

#include "devices/altimeter/render/AltimeterPlotData.h"

#include <QtGui/qopengl.h>

#include <cstdint>
#include <vector>

namespace opengl {
struct GLContext;
}

namespace AltimetersObjects {

class WaterfallMk2 {
public:
    static constexpr int kColumns = 3850;
    static constexpr int kColumnVertices = 2 * gui::altimeter::kMaxSamples;
    static constexpr std::size_t kPositionBytes = std::size_t(kColumns) * kColumnVertices * 2 * sizeof(float);
    static constexpr std::size_t kBufferBytes = kPositionBytes + std::size_t(kColumns) * kColumnVertices;

    // What the next draw shows: the plot's pixel rows per millimetre and the
    // sequence numbers of the oldest and the newest column in view.
    struct View {
        double rowsPerMm = 0.0;
        std::int32_t first = 0;
        std::int32_t last = -1;
    };

    void createBuffers(opengl::GLContext& gl);
    // Writes the columns the history holds beyond those already written, and
    // again those in view written for another scale; returns how many new.
    int update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data, const View& view);
    // Draws the columns with sequence numbers from `first` to `last`, the program bound.
    void draw(opengl::GLContext& gl, std::int32_t first, std::int32_t last) const;
    void cleanup(opengl::GLContext& gl);
    bool hasStorage() const { return m_buffer != 0; }
    std::size_t gpuBytes() const { return m_buffer ? kBufferBytes : 0; }
    int lastWritten() const { return m_lastWritten; }
    // Columns already written that the last update wrote again for a new scale.
    int lastRewritten() const { return m_lastRewritten; }
    // Vertices the columns in view hold, from `first` to `last`.
    std::int64_t verticesIn(std::int32_t first, std::int32_t last) const;

private:
    void clear();
    void write(opengl::GLContext& gl, const gui::altimeter::Mk2Sample& entry, double rowsPerMm);
    int wantedPoints(const gui::altimeter::Mk2Sample& entry, double rowsPerMm) const;

    GLuint m_buffer = 0;
    int m_lastWritten = 0;
    int m_lastRewritten = 0;
    std::int32_t m_written = -1;   // the newest sequence number written, -1 for none
    std::vector<std::int32_t> m_slotSequence = std::vector<std::int32_t>(kColumns, -1);
    std::vector<std::int32_t> m_slotVertices = std::vector<std::int32_t>(kColumns, 0);
    std::vector<std::int32_t> m_slotPoints = std::vector<std::int32_t>(kColumns, 0);   // before runs were left out
    std::vector<float> m_rows = std::vector<float>(gui::altimeter::kMaxSamples);
    std::vector<std::uint8_t> m_peaks = std::vector<std::uint8_t>(gui::altimeter::kMaxSamples);
    std::vector<float> m_positions = std::vector<float>(std::size_t(kColumnVertices) * 2);
    std::vector<std::uint8_t> m_levels = std::vector<std::uint8_t>(kColumnVertices);
};

} // namespace AltimetersObjects
