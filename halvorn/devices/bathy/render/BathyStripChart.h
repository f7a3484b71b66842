#pragma once
// The data side of the bathymetric strip chart: the history ring of
// accepted readings (depth and seabed in millimetres, their time since the
// chart's start), the vertical window that scrolls by whole divisions to
// keep both lines in view, and the vertex store of the lines (two vertices a
// reading, written as a circular store that wraps without a gap). No OpenGL:
// the renderer draws what it holds. The clock is injectable.

#include "vqf/BathyDataRecords.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <deque>
#include <cstdint>
#include <functional>
#include <vector>

namespace bathy {

class BathyStripChart {
public:
    static constexpr std::size_t kCapacity = 3840;
    static constexpr std::size_t kVertices = 7680;
    static constexpr std::int64_t kRepaintIntervalMs = 100;
    static constexpr std::int64_t kRolloverMs = 86340000;

    struct Entry {
        std::uint32_t sequence = 0;
        std::int32_t elapsedMs = 0;
        std::int32_t seabedMm = 0;
        std::int32_t depthMm = 0;
    };
    struct Vertex {
        float x1, y1, x2, y2, shade;
    };
    struct Offsets {
        double depthOffsetMm = 0.0;
        double depthZeroMm = 0.0;
        double altitudeOffsetMm = 0.0;
    };

    explicit BathyStripChart(std::function<QDateTime()> utcNow = {});

    // One reading; true when the chart asks for a repaint.
    bool take(const VQF::DuskfinBathyRec& record, const Offsets& offsets);
    // Rebuilds the vertices of the entries taken since the last build.
    void buildVertices();

    void setVerticalRange(std::int32_t rangeMm);
    void setDivisions(int divisions) { m_divisions = divisions; }
    std::int32_t verticalOffset() const { return m_offsetMm; }
    std::int32_t verticalRange() const { return m_rangeMm; }
    int divisions() const { return m_divisions; }
    bool rangeChanged() const { return m_rangeChanged; }

    std::size_t count() const { return m_count; }
    const Entry& newest() const;
    // The entry of a sequence number, when it is still in the ring.
    const Entry* entry(std::uint32_t sequence) const;
    QDateTime startTime() const { return m_startTime; }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    std::size_t verticesInUse() const { return m_total; }
    std::size_t lastBlockStart() const { return m_blockStart; }
    std::size_t lastBlockLength() const { return m_blockLength; }

    // The time labels' sequence numbers, newest first. Laid out `spacing`
    // pixels apart on the first call with readings, they then keep their
    // readings and scroll with them: a new label enters at the newest reading
    // once the last one is more than `spacing` behind it, and the oldest
    // leave as the plot fills.
    void updateTimeLabels(int spacing, int plotWidth);
    const std::deque<std::uint32_t>& timeLabels() const { return m_timeLabels; }
    // At most this many lines the grid draws, depth and time together.
    static constexpr int kGridLines = 30;
    // The smallest even N >= 2 with (N + 1) x text height / plot height >= 0.15.
    static int divisionsFor(int textHeight, int plotHeight);

private:
    void push(const Entry& entry);
    void reset(const QDateTime& now);
    void autoRange();

    std::function<QDateTime()> m_now;
    std::array<Entry, kCapacity> m_ring{};
    std::size_t m_write = 0;
    std::size_t m_count = 0;
    std::size_t m_newEntries = 0;
    QDate m_startDate;
    QDateTime m_startTime;
    QDateTime m_lastRecordTime;
    QDateTime m_lastRepaint;
    std::int32_t m_offsetMm = 0;
    std::int32_t m_rangeMm = 100000;
    int m_divisions = 4;
    bool m_rangeChanged = true;
    std::vector<Vertex> m_vertices;
    std::size_t m_blockStart = 0;
    std::size_t m_blockLength = 0;
    std::size_t m_total = 0;
    std::deque<std::uint32_t> m_timeLabels;
    bool m_timeLabelsLaid = false;
};

} // namespace bathy
