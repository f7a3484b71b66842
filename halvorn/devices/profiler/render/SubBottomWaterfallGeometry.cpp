/*
 * Tracks which waterfall columns a fixed index space holds, and stages their strip data as traces
 * arrive. build() first closes the previous batch, then either appends after it or restarts at
 * index 0, turning the finished pass into the older range. The column starts recorded for both
 * passes let olderStart() and oldestTime() find what the newer pass has not overwritten. Staged
 * batches gather until uploaded() takes them, and reset() brings back the empty state.
 */
#include "devices/profiler/render/SubBottomWaterfallGeometry.h"

#include <algorithm>

namespace sbp {

namespace {
// Two indices a sample plus two that link to the next column; a trace without samples makes no
// column. This must match what build() writes.
std::size_t indicesOf(const ProfilerTrace& older) { return older.sampleCount ? 2u * older.sampleCount + 2u : 0u; }
} // namespace

SubBottomWaterfallGeometry::SubBottomWaterfallGeometry(std::size_t indexCapacity)
    : m_capacity(std::min(indexCapacity, kIndexCount))
{
}

// Spare batches are kept, since they hold only reusable storage.
void SubBottomWaterfallGeometry::reset()
{
    m_vertexWrite = m_indexWrite = m_batchVertices = m_batchIndices = m_highWater = 0;
    m_lastIndex = 0;
    m_staged.clear();
    m_stagedIndices = 0;
    m_passColumns.clear();
    m_olderColumns.clear();
    m_newestTime = 0;
}

std::size_t SubBottomWaterfallGeometry::olderStart() const
{
    const std::size_t end = firstEnd();
    // Column starts ascend within a pass, so a binary search works. If the new pass ends at 12 and
    // older columns start at 0, 10 and 20, the range begins at 20. With no column left, the result
    // is at least m_highWater, which makes the range empty.
    const auto kept = std::lower_bound(m_olderColumns.begin(), m_olderColumns.end(), end,
                                       [](const ColumnStart& c, std::size_t at) { return c.index < at; });
    return kept == m_olderColumns.end() ? std::max(end, m_highWater) : std::min(kept->index, m_highWater);
}

bool SubBottomWaterfallGeometry::oldestTime(std::uint32_t& time) const
{
    const std::size_t older = olderStart();
    if (older < m_highWater) {
        // A start below m_highWater is always a recorded column's index, so this search finds that
        // column and the result can be dereferenced.
        const auto kept = std::lower_bound(m_olderColumns.begin(), m_olderColumns.end(), older,
                                           [](const ColumnStart& c, std::size_t at) { return c.index < at; });
        time = kept->time;
        return true;
    }
    if (m_passColumns.empty())
        return false;
    time = m_passColumns.front().time;
    return true;
}

void SubBottomWaterfallGeometry::uploaded()
{
    for (Staged& batch : m_staged)
        m_spare.push_back(std::move(batch));
    m_staged.clear();
}

const SubBottomWaterfallGeometry::Staged& SubBottomWaterfallGeometry::last() const
{
    // Static, so the returned reference stays valid when nothing is staged.
    static const Staged none;
    return m_staged.empty() ? none : m_staged.back();
}

bool SubBottomWaterfallGeometry::build(const TraceRing::Reader& ring, int pending)
{
    // Moves the write positions past the previous batch. Zeroing the counts keeps a build that
    // returns early from making the next one advance twice, and firstEnd() is the same before and
    // after.
    m_vertexWrite += m_batchVertices;
    m_indexWrite += m_batchIndices;
    m_batchVertices = m_batchIndices = 0;
    if (m_staged.empty())
        m_stagedIndices = 0;

    bool append = m_indexWrite != 0;
    // A column needs the following trace for its right edge. Five pending traces make five columns
    // when joined to the trace before them, but four on a fresh start.
    int pairs = append ? pending : pending - 1;
    pairs = std::min(pairs, ring.count() - 1);
    if (pairs <= 0)
        return m_highWater != 0;

    std::size_t needed = 0;
    for (int p = 0; p < pairs; ++p)
        needed += indicesOf(ring.back(p + 1));
    // More new columns than the whole index space holds: the oldest of them are left out.
    while (needed > m_capacity && pairs > 0) {
        // Dropping the oldest pair breaks the join with the earlier geometry, so the batch must
        // start a new pass.
        needed -= indicesOf(ring.back(pairs));
        --pairs;
        append = false;
    }
    if (needed == 0)
        return m_highWater != 0;

    std::uint32_t vertex = append ? m_lastIndex + 1 : 0;
    // Batches are not split across the end of the index space. On a wrap, the finished pass
    // replaces the older one, and m_highWater falls back to its end.
    if (!append || m_indexWrite + needed > m_capacity) {
        if (m_indexWrite != 0) {
            m_highWater = m_indexWrite;
            m_olderColumns.swap(m_passColumns);
        } else {
            m_olderColumns.clear();
        }
        m_passColumns.clear();
        m_vertexWrite = m_indexWrite = 0;
        vertex = 0;
        append = false;
    }
    Staged batch;
    if (!m_spare.empty()) {
        batch = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // A column has two fewer indices than 2n + 2 as vertices, so the index limit also keeps the
    // vertices within their larger buffer.
    std::size_t vertices = 0;
    for (int p = pairs; p >= 1; --p)
        vertices += 2u * ring.back(p).sampleCount;
    batch.positions.resize(vertices * 2);
    batch.intensities.resize(vertices * 2);
    batch.indices.resize(needed + (append ? 1 : 0));
    float* position = batch.positions.data();
    std::uint8_t* intensity = batch.intensities.data();
    // Reused storage may hold old values, but the loops below write every element.
    std::uint32_t* index = batch.indices.data();
    // Where this batch's first index lands (an appended one starts on the previous batch's last index).
    const std::size_t base = append ? m_indexWrite - 1 : 0;
    if (append)
        *index++ = m_lastIndex + 1;   // the previous batch's end now links to this one

    for (int p = pairs; p >= 1; --p) {
        const ProfilerTrace& older = ring.back(p);
        const ProfilerTrace& newer = ring.back(p - 1);
        if (older.sampleCount == 0)
            continue;
        const float left = static_cast<float>(older.time);
        const std::uint32_t dt = newer.time - older.time;
        // A gap of 2500 ms gives a column 1000 ms wide and leaves the rest blank.
        const float right = dt > kMaxColumnMs ? static_cast<float>(older.time + kMaxColumnMs) : static_cast<float>(newer.time);
        const std::uint8_t* one = older.channel1.data();
        const std::uint8_t* two = older.channel2.data();
        const float step = older.sampleInterval;
        m_passColumns.push_back({base + static_cast<std::size_t>(index - batch.indices.data()), older.time});
        for (std::uint32_t j = 0; j < older.sampleCount; ++j) {
            // The first sample lies one interval down, not at zero.
            const float y = static_cast<float>(j + 1) * step;
            const std::uint8_t a = one[j];
            const std::uint8_t b = older.dual ? two[j] : 0;
            position[0] = left;
            position[1] = y;
            position[2] = right;
            position[3] = y;
            position += 4;
            // Left and right vertices share their values, so intensity varies only along the echo
            // time.
            intensity[0] = intensity[2] = a;
            intensity[1] = intensity[3] = b;
            intensity += 4;
            index[0] = vertex;
            index[1] = vertex + 1;
            index += 2;
            vertex += 2;
        }
        // A link to the next column's first vertex; the newest column ends on itself.
        index[0] = vertex - 1;
        // Repeated indices make triangles without area between columns. Two columns of two samples
        // give 0 1 2 3, 3 4, 4 5 6 7, 7 7.
        index[1] = vertex;
        index += 2;
    }
    std::vector<float>& positions = batch.positions;
    std::vector<std::uint32_t>& indices = batch.indices;
    // No vertex follows yet, so the last link repeats the final vertex until the next appended
    // batch patches it.
    indices.back() = vertex - 1;
    m_lastIndex = vertex - 1;
    m_newestTime = ring.back(0).time;

    m_batchVertices = positions.size() / 2;
    m_batchIndices = indices.size();
    if (append) {
        // After a first batch of 6 indices, an appended two-sample column stages 7 indices from
        // position 5 and ends at 12, just the 6 new ones that the capacity check counted.
        m_indexWrite -= 1;   // the patched link index goes up with the batch
        m_highWater = std::max(m_highWater, m_indexWrite + m_batchIndices);
    } else {
        m_highWater = std::max(m_highWater, m_batchIndices);
    }
    batch.vertexStart = m_vertexWrite;
    batch.indexStart = m_indexWrite;
    // Batches the view never took are overwritten by the newer ones once
    // they fill the index space: only that much is kept staged.
    m_stagedIndices += m_batchIndices;
    m_staged.push_back(std::move(batch));
    // The oldest batch goes only when the remaining ones fill the index space by themselves, and
    // the latest is always kept.
    while (m_staged.size() > 1 && m_stagedIndices - m_staged.front().indices.size() >= m_capacity) {
        m_stagedIndices -= m_staged.front().indices.size();
        m_staged.erase(m_staged.begin());
    }
    return m_highWater != 0;
}

} // namespace sbp
