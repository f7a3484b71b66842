/*
 * Turns depth and altitude readings into what the chart draws. take() corrects and dates a
 * reading, stores it in the ring and, when a repaint is due, lets autoRange() move the vertical
 * window. The drawing side then calls buildVertices() and updateTimeLabels(), which catch up with
 * the readings stored since. Sequence numbers, rising by one from 0 in an empty chart, tie ring,
 * vertices and labels together. Nothing here locks, so the owner must keep take() and the drawing
 * side apart.
 */
#include "devices/bathy/render/BathyStripChart.h"

#include <algorithm>
#include <cmath>

namespace bathy {

namespace {

constexpr std::int32_t kMinimumRangeMm = 5000;

} // namespace

BathyStripChart::BathyStripChart(std::function<QDateTime()> utcNow)
    : m_now(utcNow ? std::move(utcNow) : [] { return QDateTime::currentDateTimeUtc(); })
    , m_vertices(kVertices, Vertex{0, 0, 0, 0, 0})
{
}

void BathyStripChart::setVerticalRange(std::int32_t rangeMm)
{
    // A range below a few divisions would give a zero step and no scrolling at all.
    m_rangeMm = std::max(rangeMm, kMinimumRangeMm);
    m_rangeChanged = true;
}

const BathyStripChart::Entry& BathyStripChart::newest() const
{
    // Adding kCapacity first keeps the unsigned index from passing below 0: with m_write at 0 the
    // newest slot is 3839. An empty ring has no newest reading, so check m_count before relying on
    // the result.
    return m_ring[(m_write + kCapacity - 1) % kCapacity];
}

const BathyStripChart::Entry* BathyStripChart::entry(std::uint32_t sequence) const
{
    if (m_count == 0)
        return nullptr;
    const std::uint32_t latest = newest().sequence;
    // The later-number test must come first, because the unsigned difference would wrap. With 3
    // entries and latest 9 the ring holds 7 to 9, and 6 gives null.
    if (sequence > latest || latest - sequence >= m_count)
        return nullptr;
    return &m_ring[(m_write + kCapacity - 1 - (latest - sequence)) % kCapacity];
}

void BathyStripChart::push(const Entry& entry)
{
    m_ring[m_write] = entry;
    m_write = (m_write + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
    m_newEntries = std::min(m_newEntries + 1, kCapacity);
}

void BathyStripChart::reset(const QDateTime& now)
{
    m_count = 0;
    m_write = 0;
    m_newEntries = 0;
    m_blockStart = 0;
    m_blockLength = 0;
    m_total = 0;
    m_timeLabels.clear();
    m_lastRepaint = now;
}

void BathyStripChart::updateTimeLabels(int spacing, int plotWidth)
{
    if (m_count == 0 || spacing <= 0)
        return;
    // For example, 350 readings at spacing 160 in a wider plot give 350 / 160 + 1 = 3 labels, at
    // 349, 189 and 29.
    const std::size_t wanted =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(plotWidth, 0)), m_count) / spacing + 1;
    const std::uint32_t latest = newest().sequence;
    if (!m_timeLabelsLaid) {
        m_timeLabelsLaid = true;
        m_timeLabels.clear();
        // Sequence numbers start at 0: a label before the first reading is none.
        for (std::size_t i = 0; i < wanted && i * spacing <= latest; ++i)
            m_timeLabels.push_back(latest - static_cast<std::uint32_t>(i * spacing));
    } else if (m_timeLabels.empty() || latest - m_timeLabels.front() > static_cast<std::uint32_t>(spacing)) {
        m_timeLabels.push_front(latest);
    }
    while (m_timeLabels.size() > wanted)
        m_timeLabels.pop_back();
}

bool BathyStripChart::take(const VQF::DuskfinBathyRec& record, const Offsets& offsets)
{
    if (!record.depthValid || !record.altitudeValid)
        return false;
    const QDateTime now = m_now();
    const std::int64_t timeOfDay = record.timeOfDayMs % 86400000u;
    // The first valid reading only fixes the start date and time; it is not stored.
    if (!m_lastRepaint.isValid()) {
        m_startDate = now.toLocalTime().date();
        m_lastRepaint = now;
        m_startTime = QDateTime(m_startDate, QTime(0, 0), Qt::UTC).addMSecs(timeOfDay);
        m_lastRecordTime = m_startTime;
        return false;
    }
    const QDateTime previous = m_lastRecordTime;
    QDateTime recordTime = QDateTime(m_startDate, QTime(0, 0), Qt::UTC).addMSecs(timeOfDay);
    // Readings carry a time of day only. From 23:59:59.900 to 00:00:00.100 the step back is
    // 86399800 ms, above kRolloverMs, so the date moves on; a smaller step back counts as a
    // restart.
    if (recordTime.msecsTo(previous) > kRolloverMs) {
        m_startDate = m_startDate.addDays(1);
        recordTime = recordTime.addDays(1);
    }
    // An equal or earlier time empties the chart, and this reading is not stored either.
    // m_startTime stays, so elapsedMs can be negative afterwards.
    if (previous.msecsTo(recordTime) <= 0) {
        reset(now);
        m_lastRecordTime = recordTime;
        return true;
    }
    m_lastRecordTime = recordTime;
    // Depth 10 m with offset 500 and zero 200 gives 9.7 m; altitude 5 m with offset 300 then puts
    // the seabed at 15 m.
    const double depth = record.depthM - offsets.depthOffsetMm / 1000.0 + offsets.depthZeroMm / 1000.0;
    const double seabed = depth + record.altitudeM + offsets.altitudeOffsetMm / 1000.0;
    Entry e;
    e.sequence = m_count == 0 ? 0 : newest().sequence + 1;
    e.elapsedMs = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_startTime.msecsTo(recordTime), INT32_MIN, INT32_MAX));
    e.seabedMm = static_cast<std::int32_t>(std::clamp(std::trunc(seabed * 1000.0), -2.0e9, 2.0e9));
    e.depthMm = static_cast<std::int32_t>(std::clamp(std::trunc(depth * 1000.0), -2.0e9, 2.0e9));
    push(e);
    if (m_lastRepaint.msecsTo(now) < kRepaintIntervalMs)
        return false;
    autoRange();
    m_lastRepaint = now;
    return true;
}

void BathyStripChart::autoRange()
{
    const Entry& e = newest();
    const std::int32_t lo = std::min(e.depthMm, e.seabedMm);
    const std::int32_t hi = std::max(e.depthMm, e.seabedMm);
    const float fLo = static_cast<float>(lo - m_offsetMm) / static_cast<float>(m_rangeMm);
    const float fHi = static_cast<float>(hi - m_offsetMm) / static_cast<float>(m_rangeMm);
    if (fLo > 0.05f && fHi < 0.95f) {
        m_rangeChanged = false;
        return;
    }
    // With range 100000 and 4 divisions the step is 25000: a value of 97000 stands at 0.97, so the
    // offset becomes 25000 and the value stands at 0.72.
    const std::int32_t step = std::max(1, m_rangeMm / std::max(1, m_divisions));
    std::int32_t offset = 0;
    if (fHi > 0.95f) {
        do
            offset += step;
        while (static_cast<float>(hi - offset) / static_cast<float>(m_rangeMm) > 0.95f);
    }
    m_rangeChanged = offset != m_offsetMm;
    m_offsetMm = offset;
}

void BathyStripChart::buildVertices()
{
    std::size_t n = std::min(m_newEntries, m_count);
    if (n == 0)
        return;
    // A wrapped build starts at vertex 2, so 3839 entries end exactly at 2 + 7678 = kVertices.
    n = std::min(n, kCapacity - 1);
    std::size_t w = m_blockStart + m_blockLength;
    std::size_t start = w;
    if (w + 2 * n >= kVertices) {
        // The two vertices before the wrap go first, so the lines go on without a gap.
        if (w >= 2) {
            m_vertices[0] = m_vertices[w - 2];
            m_vertices[1] = m_vertices[w - 1];
        }
        // The old end is kept as the total, so older vertices past the new block are still drawn.
        // With w = 7600 and n = 50 the block becomes 0 to 101, and 102 to 7599 remain.
        m_total = w;
        w = 2;
        start = 0;
    }
    const float range = static_cast<float>(m_rangeMm);
    for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = m_ring[(m_write + kCapacity - n + k) % kCapacity];
        const float seq = static_cast<float>(e.sequence);
        const float shade =
            std::clamp(1.0f - static_cast<float>(e.seabedMm - m_offsetMm) / range, 0.2f, 0.9f);
        // Each reading makes a pair: depth and seabed first, then the window's lower edge. The
        // lines read only the first of a pair, the area reads x2 and y2 of both.
        m_vertices[w++] = {seq, static_cast<float>(e.depthMm), seq, static_cast<float>(e.seabedMm), shade};
        m_vertices[w++] = {0.0f, 0.0f, seq, static_cast<float>(m_offsetMm + m_rangeMm), 0.2f};
    }
    m_blockStart = start;
    m_blockLength = w - start;
    m_total = std::max(m_total, w);
    m_newEntries = 0;
}

int BathyStripChart::divisionsFor(int textHeight, int plotHeight)
{
    if (plotHeight <= 0)
        return 2;
    int n = 2;
    // The cap of 28 leaves at least two of the kGridLines for time labels.
    while ((n + 1) * static_cast<double>(textHeight) / plotHeight < 0.15 && n < 28)
        n += 2;
    return n;
}

} // namespace bathy
