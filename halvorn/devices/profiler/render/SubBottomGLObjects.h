#pragma once
// The GL objects of the profiler view: a pane's off-screen target and its
// quad, the traces' samples and each waterfall pane's column map, and the
// newest trace as wiggle lines. Used with the view's context current.

#include "devices/profiler/render/ProfilerTraceRing.h"
#include "devices/profiler/render/SubBottomColumnMap.h"
#include "devices/profiler/render/SubBottomLayout.h"
#include "devices/profiler/render/SubBottomWaterfallGeometry.h"

#include <QtGui/qopengl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace opengl {
struct GLContext;
}

namespace SBP_Objects {

class Screen {
public:
    void createBuffers(opengl::GLContext& gl);
    // Corners at the pane rectangle (0..1 view space).
    void setRect(opengl::GLContext& gl, const sbp::PaneRect& rect);
    // A target of ⌊(view width − 30) × pane width⌋ × ⌊view height × pane height⌋ pixels.
    void resize(opengl::GLContext& gl, int viewWidth, int viewHeight, const sbp::PaneRect& rect);
    // The texture's columns from u0 to u1 across the quad (the texture repeats, so a ring can be shown in order).
    void setTextureSpan(opengl::GLContext& gl, float u0, float u1);
    GLuint bind(opengl::GLContext& gl) const;   // returns the framebuffer bound before
    void draw(opengl::GLContext& gl, bool drawLines);
    void cleanup(opengl::GLContext& gl);

    GLuint texture() const { return m_texture; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    std::array<float, 16> m_vertices{0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1};
};

// The traces' raw samples on the GPU: one row of up to 1500 levels a trace
// slot, the first channels in rows 0 to 5999 and the second channels below
// them, allocated once (18 MB). Slot s holds the trace of sequence number
// s mod 6000, so the ring's traces never move; each paint copies only the
// traces received since the last one.
class TraceSamples {
public:
    static constexpr int kSlots = sbp::TraceRing::kCapacity;
    static constexpr std::size_t kBytes = std::size_t(2) * kSlots * sbp::kMaxTraceSamples;
    static int slotOf(std::uint64_t sequence) { return static_cast<int>(sequence % kSlots); }

    void allocate(opengl::GLContext& gl);
    // Copies the trace of `sequence` into its slot.
    void put(opengl::GLContext& gl, std::uint64_t sequence, const sbp::ProfilerTrace& trace);
    void cleanup(opengl::GLContext& gl);
    GLuint texture() const { return m_texture; }
    bool allocated() const { return m_texture != 0; }

private:
    GLuint m_texture = 0;
};

// A pane's map of pixel columns to trace slots (sbp::mapColumns), a row of
// four floats a column.
class ColumnMap {
public:
    void set(opengl::GLContext& gl, const std::vector<sbp::PlaceTrace>& places);
    void cleanup(opengl::GLContext& gl);
    GLuint texture() const { return m_texture; }

private:
    GLuint m_texture = 0;
    int m_width = 0;
};

class SBP_Trace {
public:
    static constexpr std::size_t kVertices = 2 * sbp::kMaxTraceSamples;
    void createBuffers(opengl::GLContext& gl);
    void setTrace(opengl::GLContext& gl, const sbp::ProfilerTrace& trace);
    // The first channel from vertex 0, the second from vertex 1500.
    void draw(opengl::GLContext& gl, bool secondChannel) const;
    void cleanup(opengl::GLContext& gl);

private:
    GLuint m_buffer = 0;
    std::uint32_t m_samples = 0;
    bool m_dual = false;
    std::array<float, kVertices * 2> m_vertices{};
};

// A short list of 2-D line vertices in a dynamic buffer of fixed size.
class Lines {
public:
    explicit Lines(std::size_t maxVertices) : m_maxVertices(maxVertices) {}
    void set(opengl::GLContext& gl, const std::vector<float>& lines);
    void draw(opengl::GLContext& gl, GLenum mode = GL_LINES) const;
    void cleanup(opengl::GLContext& gl);

private:
    std::size_t m_maxVertices;
    GLuint m_buffer = 0;
    int m_vertices = 0;
};

} // namespace SBP_Objects
