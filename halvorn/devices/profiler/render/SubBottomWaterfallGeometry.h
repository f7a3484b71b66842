#pragma once
// The waterfall as triangle strips, built incrementally: each build turns
// only the traces received since the last one into columns (a column runs
// from its trace's time to the next trace's time, at most one second wide)
// and stages just those vertices and indices, laid out for buffers of the
// fixed sizes below. The index space wraps to the start when a batch would
// run past its end; what an older pass left beyond the new end is still
// held as a second range until overwritten. The view draws its panes from
// the traces' samples and takes from here only which columns are held (from
// the oldest kept to the newest joined); it hands staged batches back
// without uploading them.

#include "devices/profiler/render/ProfilerTraceRing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sbp {

class SubBottomWaterfallGeometry {
public:
    static constexpr std::size_t kVertexBufferBytes = 180'300'000;
    static constexpr std::size_t kPositionCount = 18'030'000;
    static constexpr std::size_t kIntensityOffset = kPositionCount * 2 * sizeof(float);
    static constexpr std::size_t kIndexBufferBytes = 36'108'080;
    static constexpr std::size_t kIndexCount = kIndexBufferBytes / sizeof(std::uint32_t);
    static constexpr std::uint32_t kMaxColumnMs = 1000;
    static_assert(kIntensityOffset == 144'240'000, "positions come first in the vertex buffer");
    static_assert(kIntensityOffset + kPositionCount * 2 == kVertexBufferBytes, "then two intensities a vertex");
    static_assert(kIndexCount == 9'027'020, "index space");

    // A smaller index space only for exercising the wrap.
    explicit SubBottomWaterfallGeometry(std::size_t indexCapacity = kIndexCount);

    // Converts the `pending` newest traces of the ring (joined to the one
    // before them when earlier geometry exists). True when there is geometry to draw.
    bool build(const TraceRing::Reader& ring, int pending);
    // Forgets all geometry (counters to zero).
    void reset();

    std::size_t vertexWrite() const { return m_vertexWrite; }
    std::size_t indexWrite() const { return m_indexWrite; }
    std::size_t batchVertices() const { return m_batchVertices; }
    std::size_t batchIndexCount() const { return m_batchIndices; }
    std::size_t highWater() const { return m_highWater; }
    std::size_t indexCapacity() const { return m_capacity; }

    // A batch staged for upload: its vertices go at vertexStart, its indices at indexStart.
    struct Staged {
        std::size_t vertexStart = 0;
        std::size_t indexStart = 0;
        std::vector<float> positions;            // x, y a vertex
        std::vector<std::uint8_t> intensities;   // channel 1, channel 2 a vertex
        std::vector<std::uint32_t> indices;
    };
    // Batches built since the last upload, oldest first (several when the
    // view did not paint between builds).
    const std::vector<Staged>& staged() const { return m_staged; }
    bool uploadPending() const { return !m_staged.empty(); }
    void uploaded();
    // The last batch built.
    const std::vector<float>& positions() const { return last().positions; }
    const std::vector<std::uint8_t>& intensities() const { return last().intensities; }
    const std::vector<std::uint32_t>& indices() const { return last().indices; }

    // The index ranges to draw: [0, firstEnd) and [olderStart, highWater).
    std::size_t firstEnd() const { return m_indexWrite + m_batchIndices; }
    // The older pass is drawn from its first column the newer one has not
    // reached: a column cut at its start would show only its deeper samples.
    std::size_t olderStart() const;
    // The time of the oldest column still held; false when none is.
    bool oldestTime(std::uint32_t& time) const;
    // The newest trace joined into the geometry: the next column starts there.
    std::uint32_t newestTime() const { return m_newestTime; }

private:
    std::size_t m_capacity;
    std::size_t m_vertexWrite = 0;
    std::size_t m_indexWrite = 0;
    std::size_t m_batchVertices = 0;
    std::size_t m_batchIndices = 0;
    std::size_t m_highWater = 0;
    std::uint32_t m_lastIndex = 0;   // the value of the last index written
    std::size_t m_stagedIndices = 0;
    std::vector<Staged> m_staged;
    std::vector<Staged> m_spare;   // uploaded batches, kept for their storage
    // Where each column of the current and of the older pass starts in the index space, and its time.
    struct ColumnStart {
        std::size_t index;
        std::uint32_t time;
    };
    std::vector<ColumnStart> m_passColumns;
    std::vector<ColumnStart> m_olderColumns;
    std::uint32_t m_newestTime = 0;
    const Staged& last() const;
};

} // namespace sbp
