#pragma once
// What the altimeter's waterfall plots, without any GL: the histories of the
// records it was given (a ring of 3840 per generation), the intake rules
// (time base, day roll-over, a backward step restarting the history, the
// sequence limit, at most one repaint per 62 ms, at most 1024 samples a
// column), the altitude strip's vertices with their wrap round 7700, and the
// axis layout (division count, time-label count, range labels). GUI thread.

#include "vqf/SensorDataRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace gui::altimeter {

constexpr int kHistoryCapacity = 3840;
constexpr int kMaxSamples = 1024;
constexpr int kStripVertices = 7700;
constexpr int kRepaintIntervalMs = 62;
constexpr std::int64_t kDayRollOverMs = 86340000;   // 23 h 59 min
constexpr std::int32_t kSequenceLimit = 2592000;
constexpr int kMaxGridLines = 30;

struct Mk1Sample {
    std::int32_t sequence = 0;
    std::int32_t elapsedMs = 0;
    std::int32_t valueMm = 0;
};

struct Mk2Sample {
    std::int32_t sequence = 0;
    std::int32_t elapsedMs = 0;
    std::int32_t altitudeMm = 0;
    std::int32_t sampleCount = 0;
    std::int32_t startMm = 0;
    std::int32_t endMm = 0;
    std::array<std::uint8_t, kMaxSamples> samples{};
};

template <typename Sample>
class HistoryRing {
public:
    explicit HistoryRing(int capacity) : m_entries(static_cast<std::size_t>(capacity)) {}
    int capacity() const { return static_cast<int>(m_entries.size()); }
    int count() const { return m_count; }
    int writeIndex() const { return m_write; }
    int oldestIndex() const { return m_oldest; }
    void push(const Sample& sample);
    // The entry the next push writes, to be filled in place and then
    // committed; a large entry is then written once instead of built and copied.
    Sample& nextSlot() { return m_entries[static_cast<std::size_t>(m_write)]; }
    void commit();
    // The entry written `d` steps before the newest (d < count()).
    const Sample& back(int d) const;
    void clear() { m_write = m_oldest = m_count = 0; }

private:
    std::vector<Sample> m_entries;
    int m_write = 0;
    int m_oldest = 0;
    int m_count = 0;
};

class AltimeterPlotIntake {
public:
    using Clock = std::function<QDateTime()>;   // the current UTC time

    AltimeterPlotIntake(bool mk2, Clock clock);

    // Both answer whether a repaint is to be asked for.
    bool takeMk1(const VQF::AltimeterDataRecord& record, bool slantCorrected);
    bool takeMk2(const VQF::AltimeterDataRecordMk2& record);
    void reset();

    bool isMk2() const { return m_mk2; }
    const HistoryRing<Mk1Sample>& mk1() const { return m_mk1; }
    const HistoryRing<Mk2Sample>& mk2() const { return m_mk2History; }
    std::int32_t latestSequence() const { return m_latestSequence; }
    int newSamples() const { return m_newSamples; }
    void samplesTaken() { m_newSamples = 0; }
    QDateTime startTime() const;
    QDateTime lastRecordTime() const;
    std::int64_t elapsedMs() const { return m_elapsedMs; }

private:
    // Steps 1 to 4 of either intake; false when the record is only the time base.
    enum class Timing { BaseOnly, Reset, Store };
    Timing time(std::uint32_t timeOfDayMs);
    bool throttle();
    int nextSequence() const;

    const bool m_mk2;
    Clock m_clock;
    HistoryRing<Mk1Sample> m_mk1{kHistoryCapacity};
    HistoryRing<Mk2Sample> m_mk2History;
    std::int32_t m_latestSequence = 0;
    int m_newSamples = 0;
    // Record times in UTC milliseconds since the epoch: a record's time is
    // its time of day on the record date, kept as that day's midnight.
    std::int64_t m_startMs = 0;
    std::int64_t m_lastRecordMs = 0;
    std::int64_t m_recordDayMs = 0;
    bool m_hasStart = false;
    bool m_hasLastRecord = false;
    QDateTime m_lastUpdateTime;
    std::int64_t m_elapsedMs = 0;
};

// The altitude strip's vertices (x, y, alpha), two per entry, in a store of
// 7700 that wraps, keeping the newest pair at its start.
class AltitudeStrip {
public:
    struct Settings {
        std::int32_t rangeMm = 100000;
        std::int32_t originMm = 0;
        bool areaAboveCurve = true;
    };
    AltitudeStrip();
    void build(const AltimeterPlotIntake& data, bool rebuild, const Settings& settings);
    int offset() const { return m_offset; }
    int batch() const { return m_batch; }
    int highWater() const { return m_highWater; }
    const float* vertex(int i) const { return &m_store[static_cast<std::size_t>(i) * 3]; }
    void reset() { m_offset = m_batch = m_highWater = 0; }

private:
    void pair(int at, std::int32_t x, float y1, float a1, float y2, float a2);
    std::vector<float> m_store;
    int m_offset = 0;
    int m_batch = 0;
    int m_highWater = 0;
};

// The height a first-generation reading is drawn at, in the strip and on
// the altitude line: raised to the range's thousandth, cut at 99.9 m.
float stripTopMm(std::int32_t valueMm, std::int32_t rangeMm);
// The altitude line through the newest `columns` entries, oldest first, as
// (x, y) pairs at the strip's upper vertices.
std::vector<float> altitudeLinePoints(const AltimeterPlotIntake& data, int columns, std::int32_t rangeMm);

// Spacing of the samples of one column; 0 for fewer than two samples.
float sampleStep(std::int32_t startMm, std::int32_t endMm, std::int32_t sampleCount);
// Upper alpha of a second-generation strip pair; an empty window gives 0.2.
float scanWindowAlpha(std::int32_t altitudeMm, std::int32_t startMm, std::int32_t endMm);
// Range divisions for a text and plot height: even, at least 2, within the grid's 30 lines.
int divisionCount(float textHeight, float plotHeight);
// Time labels that fit; none without a spacing (no font).
int timeLabelCount(int plotWidth, int entries, int traceWidth, int spacing);
// Range values from origin to range in `divisions` steps, the last the range itself.
std::vector<std::int32_t> rangeLabelValues(std::int32_t originMm, std::int32_t rangeMm, int divisions);
// "25.0m": the value in the display unit with one decimal and the unit.
QString rangeLabelText(std::int32_t valueMm, int unitSystem);

} // namespace gui::altimeter
