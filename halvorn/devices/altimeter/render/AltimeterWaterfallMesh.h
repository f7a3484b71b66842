#pragma once
// The echo waterfall's columns on the GPU: one buffer, allocated once, with
// room for 3850 columns of 1024 samples (two vertices a sample: positions as
// float pairs, then one intensity byte a vertex). Each paint writes only the
// columns recorded since the last one, at the slot of their sequence number;
// a flip or a scroll only changes the projection. A history that starts
// again empties the slots. GUI thread, the view's context current.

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

    void createBuffers(opengl::GLContext& gl);
    // Writes the columns the history holds beyond those already written; returns how many.
    int update(opengl::GLContext& gl, const gui::altimeter::AltimeterPlotIntake& data);
    // Draws the columns with sequence numbers from `first` to `last`, the program bound.
    void draw(opengl::GLContext& gl, std::int32_t first, std::int32_t last) const;
    void cleanup(opengl::GLContext& gl);
    bool hasStorage() const { return m_buffer != 0; }
    std::size_t gpuBytes() const { return m_buffer ? kBufferBytes : 0; }
    int lastWritten() const { return m_lastWritten; }

private:
    void clear();
    void write(opengl::GLContext& gl, const gui::altimeter::Mk2Sample& entry);

    GLuint m_buffer = 0;
    int m_lastWritten = 0;
    std::int32_t m_written = -1;   // the newest sequence number written, -1 for none
    std::vector<std::int32_t> m_slotSequence = std::vector<std::int32_t>(kColumns, -1);
    std::vector<std::int32_t> m_slotVertices = std::vector<std::int32_t>(kColumns, 0);
    std::vector<float> m_positions = std::vector<float>(std::size_t(kColumnVertices) * 2);
    std::vector<std::uint8_t> m_levels = std::vector<std::uint8_t>(kColumnVertices);
};

} // namespace AltimetersObjects
