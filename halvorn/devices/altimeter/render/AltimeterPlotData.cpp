/*
 * Turns altimeter records into plot-ready history, strip vertices and axis labels. A record passes
 * through takeMk1 or takeMk2, where time() places it on a UTC time line and decides whether it is
 * stored; stored samples enter a ring and raise newSamples(). AltitudeStrip::build then reads that
 * count and appends the newest entries to its vertex store. The count stays until samplesTaken()
 * clears it, so building twice without that call appends the same entries again.
 */
#include "devices/altimeter/render/AltimeterPlotData.h"

#include "application/units/Units.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui::altimeter {

template <typename Sample>
void HistoryRing<Sample>::push(const Sample& sample)
{
    nextSlot() = sample;
    commit();
}

template <typename Sample>
void HistoryRing<Sample>::commit()
{
    const int n = capacity();
    if (++m_write == n)
        m_write = 0;
    // Once full, the slot just written was the oldest, so the oldest index moves on with the write
    // index and the count stays.
    if (m_count == n) {
        if (++m_oldest == n)
            m_oldest = 0;
    } else {
        ++m_count;
    }
}

template <typename Sample>
const Sample& HistoryRing<Sample>::back(int d) const
{
    const int n = capacity();
    // With 3840 entries and the write index just wrapped to 0, back(0) gives -1 and folds to 3839.
    // The modulo keeps the index inside the vector for an out-of-range d, but the entry found is
    // then not a meaningful one.
    int i = m_write - 1 - d;
    if (i < 0) {
        i += n;
        if (i < 0)
            i = (i % n + n) % n;
    } else if (i >= n) {
        i %= n;
    }
    return m_entries[static_cast<std::size_t>(i)];
}

// The member bodies live in this source file, so a ring of another sample type needs its own line
// here to link.
template class HistoryRing<Mk1Sample>;
template class HistoryRing<Mk2Sample>;

namespace {

std::int32_t truncatedMm(double metres)
{
    // Not a number and infinity become 0, and the clamp comes before the cast because casting an
    // out-of-range double is undefined. The cast cuts toward zero: 1.2349 m gives 1234 mm.
    const double mm = metres * 1000.0;
    if (!std::isfinite(mm))
        return 0;
    return static_cast<std::int32_t>(std::clamp(mm, -2147483648.0, 2147483647.0));
}

std::int32_t clampedMm(std::uint32_t mm) { return static_cast<std::int32_t>(std::min<std::uint32_t>(mm, INT32_MAX)); }

} // namespace

// The ring of scan samples takes about 4 MB at full capacity (3840 entries of 1048 bytes), so a
// first-generation intake keeps a single entry there.
AltimeterPlotIntake::AltimeterPlotIntake(bool mk2, Clock clock)
    : m_mk2(mk2), m_clock(std::move(clock)), m_mk2History(mk2 ? kHistoryCapacity : 1)
{
}

QDateTime AltimeterPlotIntake::startTime() const
{
    return m_hasStart ? QDateTime::fromMSecsSinceEpoch(m_startMs, Qt::UTC) : QDateTime();
}

QDateTime AltimeterPlotIntake::lastRecordTime() const
{
    return m_hasLastRecord ? QDateTime::fromMSecsSinceEpoch(m_lastRecordMs, Qt::UTC) : QDateTime();
}

// In whole milliseconds of UTC, where a day always has 86,400,000: the
// arithmetic of dates and times in UTC without building one per record.
AltimeterPlotIntake::Timing AltimeterPlotIntake::time(std::uint32_t timeOfDayMs)
{
    constexpr std::int64_t kDayMs = 86400000;
    const std::int64_t timeOfDay = timeOfDayMs % 86400000u;
    // A null update time doubles as the mark for "no time base yet". The first record supplies
    // only the start time, on the clock's current date, and is not stored.
    if (m_lastUpdateTime.isNull()) {
        m_lastUpdateTime = m_clock();
        const QDate date = m_lastUpdateTime.date();
        m_recordDayMs = date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() : 0;
        m_startMs = m_lastRecordMs = m_recordDayMs + timeOfDay;
        m_hasStart = m_hasLastRecord = true;
        return Timing::BaseOnly;
    }
    const std::int64_t previous = m_lastRecordMs;
    m_lastRecordMs = m_recordDayMs + timeOfDay;
    // A drop of more than 23 h 59 min means midnight passed: from 86399900 to 50 the step is
    // 86399850, so the day moves on and the record lies 150 ms after the previous one. A smaller
    // backward step falls through to the reset below.
    if (previous - m_lastRecordMs > kDayRollOverMs) {
        m_recordDayMs += kDayMs;
        m_lastRecordMs += kDayMs;
    }
    m_elapsedMs = m_lastRecordMs - m_startMs;
    if (m_lastRecordMs < previous) {
        // Only the histories are emptied. The start time stays, and the new record time becomes
        // the one the next record is compared with.
        reset();
        return Timing::Reset;
    }
    return Timing::Store;
}

bool AltimeterPlotIntake::throttle()
{
    const QDateTime now = m_clock();
    // A refused repaint leaves the stored time alone, so the interval runs from the last granted
    // repaint and a steady stream of records cannot postpone it.
    if (m_lastUpdateTime.msecsTo(now) < kRepaintIntervalMs)
        return false;
    m_lastUpdateTime = now;
    return true;
}

int AltimeterPlotIntake::nextSequence() const
{
    if (m_mk2)
        return m_mk2History.count() == 0 ? 0 : m_mk2History.back(0).sequence + 1;
    return m_mk1.count() == 0 ? 0 : m_mk1.back(0).sequence + 1;
}

bool AltimeterPlotIntake::takeMk1(const VQF::AltimeterDataRecord& record, bool slantCorrected)
{
    if (!record.valid || m_mk2)
        return false;
    const Timing timing = time(record.timeOfDayMs);
    if (timing == Timing::BaseOnly)
        return false;
    if (timing == Timing::Reset) {
        // A restart asks for a repaint at once, past the throttle, and the 62 ms count again from
        // here. The record that caused it is not stored.
        m_lastUpdateTime = m_clock();
        return true;
    }
    Mk1Sample sample;
    sample.sequence = m_latestSequence = nextSequence();
    // Clamped since the elapsed time has 64 bits and the sample 32: INT32_MAX milliseconds are
    // about 24.8 days.
    sample.elapsedMs = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_elapsedMs, INT32_MIN, INT32_MAX));
    sample.valueMm = truncatedMm(slantCorrected ? record.rangeM : record.altitudeM);
    m_mk1.push(sample);
    m_newSamples = std::min(m_newSamples + 1, kHistoryCapacity);
    return throttle();
}

bool AltimeterPlotIntake::takeMk2(const VQF::AltimeterDataRecordMk2& record)
{
    if (!record.reading.valid || !m_mk2)
        return false;
    const Timing timing = time(record.reading.timeOfDayMs);
    if (timing == Timing::BaseOnly)
        return false;
    if (timing == Timing::Reset) {
        m_lastUpdateTime = m_clock();
        return true;
    }
    const int sequence = nextSequence();
    m_latestSequence = sequence;
    // At the limit this record is dropped along with the time base. The next valid record sets a
    // new base, and the one after it starts at sequence 0.
    if (sequence == kSequenceLimit) {
        m_hasStart = false;
        m_lastUpdateTime = QDateTime();
        reset();
        return false;
    }
    // Written straight into the history: bytes past the sample count are left as they were.
    Mk2Sample& sample = m_mk2History.nextSlot();
    sample.sequence = sequence;
    sample.elapsedMs = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_elapsedMs, INT32_MIN, INT32_MAX));
    sample.altitudeMm = truncatedMm(record.reading.altitudeM);
    // Never more samples than a column holds, whatever the record claims.
    sample.sampleCount = static_cast<std::int32_t>(std::min<std::uint32_t>(record.scanBytes(), kMaxSamples));
    sample.startMm = clampedMm(record.startMm);
    sample.endMm = clampedMm(record.endMm);
    std::memcpy(sample.samples.data(), record.scan, static_cast<std::size_t>(sample.sampleCount));
    // Only now does the entry count as history, so every field has to be filled before this call.
    m_mk2History.commit();
    m_newSamples = std::min(m_newSamples + 1, kHistoryCapacity);
    return throttle();
}

void AltimeterPlotIntake::reset()
{
    // Clearing only rewinds the indices; old entries stay in memory, which is why readers must
    // keep to count().
    m_mk1.clear();
    m_mk2History.clear();
}

AltitudeStrip::AltitudeStrip() : m_store(static_cast<std::size_t>(kStripVertices) * 3, 0.0f) {}

void AltitudeStrip::pair(int at, std::int32_t x, float y1, float a1, float y2, float a2)
{
    float* v = &m_store[static_cast<std::size_t>(at) * 3];
    v[0] = static_cast<float>(x);
    v[1] = y1;
    v[2] = a1;
    v[3] = static_cast<float>(x);
    v[4] = y2;
    v[5] = a2;
}

void AltitudeStrip::build(const AltimeterPlotIntake& data, bool rebuild, const Settings& s)
{
    const int entries = data.isMk2() ? data.mk2().count() : data.mk1().count();
    // Step past the previous batch, so the new vertices follow it.
    m_offset += m_batch;
    int first = m_offset;
    int batch = 0;
    // newSamples() can exceed the entries after a history reset, as the reset leaves it alone.
    int count = std::min(data.newSamples(), entries);
    if (rebuild) {
        count = entries;
        m_offset = first = 0;
        m_highWater = 0;
    } else if (m_offset + 2 * count > kStripVertices) {
        // Wrap: the newest pair goes to the start, writing continues after it.
        if (m_offset >= 2)
            std::copy_n(&m_store[static_cast<std::size_t>(m_offset - 2) * 3], 6, m_store.begin());
        m_highWater = m_offset;
        m_offset = 0;
        first = 2;
        batch = 2;
    }
    // With at most 3840 entries this does not bite, as even after a wrap 3849 pairs fit. It guards
    // the store if the capacities change.
    count = std::min(count, (kStripVertices - first) / 2);
    const float range = static_cast<float>(s.rangeMm);
    for (int k = count - 1; k >= 0; --k) {
        // back() counts from the newest, so k runs downwards to write oldest first: of 3 entries,
        // k = 2 lands at first and k = 0 at first + 4.
        const int at = first + 2 * (count - 1 - k);
        if (data.isMk2()) {
            const Mk2Sample& e = data.mk2().back(k);
            const float low = static_cast<float>(s.areaAboveCurve ? s.rangeMm : e.startMm);
            pair(at, e.sequence, static_cast<float>(e.altitudeMm), scanWindowAlpha(e.altitudeMm, e.startMm, e.endMm),
                 low, 0.9f);
        } else {
            const Mk1Sample& e = data.mk1().back(k);
            const float y = stripTopMm(e.valueMm, s.rangeMm);
            // Nearer readings are more opaque: at range 100000, y 25000 gives 0.75 and y 5000
            // gives 0.95, cut to 0.9. A zero range skips the division.
            const float alpha = range > 0.0f ? std::clamp(1.0f - y / range, 0.2f, 0.9f) : 0.2f;
            pair(at, e.sequence, y, alpha, static_cast<float>(s.areaAboveCurve ? s.rangeMm : s.originMm), 0.2f);
        }
    }
    m_batch = batch + 2 * count;
    m_highWater = std::max(m_highWater, m_offset + m_batch);
}

float stripTopMm(std::int32_t valueMm, std::int32_t rangeMm)
{
    // At range 100000 a reading of 40 is drawn at 100, and 150000 at 99900.
    return static_cast<float>(std::min(std::max(valueMm, rangeMm / 1000), 99900));
}

std::vector<float> altitudeLinePoints(const AltimeterPlotIntake& data, int columns, std::int32_t rangeMm)
{
    std::vector<float> points;
    if (data.isMk2()) {
        for (int d = std::min(columns, data.mk2().count()) - 1; d >= 0; --d) {
            const Mk2Sample& e = data.mk2().back(d);
            points.insert(points.end(), {static_cast<float>(e.sequence) + 0.5f, static_cast<float>(e.altitudeMm)});
        }
    } else {
        for (int d = std::min(columns, data.mk1().count()) - 1; d >= 0; --d) {
            const Mk1Sample& e = data.mk1().back(d);
            points.insert(points.end(), {static_cast<float>(e.sequence) + 0.5f, stripTopMm(e.valueMm, rangeMm)});
        }
    }
    return points;
}

float sampleStep(std::int32_t startMm, std::int32_t endMm, std::int32_t sampleCount)
{
    if (sampleCount < 2)
        return 0.0f;
    // The subtraction is done in double because two 32-bit ends can differ by more than 32 bits
    // hold. From 0 to 1000, 5 samples have 4 gaps of 250.
    return static_cast<float>((static_cast<double>(endMm) - static_cast<double>(startMm)) / (sampleCount - 1));
}

float scanWindowAlpha(std::int32_t altitudeMm, std::int32_t startMm, std::int32_t endMm)
{
    if (endMm == startMm)
        return 0.2f;
    const float relative = static_cast<float>(altitudeMm - startMm) / static_cast<float>(endMm - startMm);
    return std::max(0.2f, 1.0f - relative);
}

int divisionCount(float textHeight, float plotHeight)
{
    // Written as negated comparisons so that a NaN height also ends here.
    if (!(plotHeight > 0.0f) || !(textHeight > 0.0f))
        return 2;
    const float ratio = textHeight / plotHeight;
    // n stays odd, so the result is even. Text 12 on a plot of 600 has ratio 0.02: n climbs 3, 5,
    // 7 and stops at 9 (0.18), giving 8 divisions.
    int n = 3;
    // The grid holds 30 lines: more divisions than that are not drawn.
    while (ratio * static_cast<float>(n) < 0.15f && n - 1 < kMaxGridLines)
        n += 2;
    return std::min(n - 1, kMaxGridLines);
}

int timeLabelCount(int plotWidth, int entries, int traceWidth, int spacing)
{
    if (entries <= 0 || spacing <= 0 || traceWidth <= 0)
        return 0;
    // Widened before multiplying, so the product cannot overflow an int. A plot of 800 with 300
    // entries of width 2 shows 600 pixels; spacing 100 gives 7 labels.
    const long long shown = std::min<long long>(plotWidth, static_cast<long long>(entries) * traceWidth);
    return static_cast<int>(std::max<long long>(shown, 0) / spacing + 1);
}

std::vector<std::int32_t> rangeLabelValues(std::int32_t originMm, std::int32_t rangeMm, int divisions)
{
    std::vector<std::int32_t> values;
    if (divisions <= 0)
        return {rangeMm};
    const std::int32_t step = (rangeMm - originMm) / divisions;
    for (int i = 0; i < divisions; ++i)
        values.push_back(originMm + i * step);
    // The step is cut to whole millimetres, so the range is added as given: 0 to 100000 in 6
    // divisions steps by 16666 up to 83330, then 100000.
    values.push_back(rangeMm);
    return values;
}

QString rangeLabelText(std::int32_t valueMm, int unitSystem)
{
    const double shown = units::convertFromMetric(unitSystem, units::length, valueMm / 1000.0);
    return QStringLiteral("%1%2").arg(shown, 0, 'f', 1).arg(units::unitSuffixFor(unitSystem, units::length));
}

} // namespace gui::altimeter
