#pragma once
// The data side of the unit's altitude chart: the two channels' histories
// (200 kHz from channel 'A', 500 kHz from 'B', newest first), the distance
// window in 5 m steps, the time window and the grid of the view's size, and
// the pixel positions of a trace. Times are times of day; ages are taken
// across midnight, so a history is pruned by age alone. GUI thread only.

#include "vqf/SensorDataRecords.h"

#include <QPointF>
#include <QTime>

#include <deque>
#include <functional>
#include <vector>

namespace gui {

struct KestrelAltitudeSample {
    QTime time;
    float range = 0.0f;      // metres
    float altitude = 0.0f;   // metres
};

class KestrelAltitudeChart {
public:
    using History = std::deque<KestrelAltitudeSample>;
    // The local time of day, for records the unit did not stamp.
    using Clock = std::function<QTime()>;

    static constexpr float kMaxRange = 50.0f;
    static constexpr float kStep = 5.0f;
    static constexpr int kCompactBelow = 962;

    explicit KestrelAltitudeChart(Clock clock = {});

    // False when nothing changed that a repaint would show (an invalid record).
    bool take(const VQF::AltimeterDataRecord& record);
    void stepRange(int steps);
    void stepOrigin(int steps);
    void setTimeRangeMinutes(int minutes);
    void resize(int width, int height);

    float range() const { return m_range; }
    float origin() const { return m_origin; }
    float timeRangeMs() const { return m_timeRange; }
    float timeSpanMs() const { return 1.2f * m_timeRange; }
    bool compact() const { return m_compact; }
    int columns() const { return m_compact ? 5 : 10; }
    int rows() const { return columns(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const History& history(char channel) const { return channel == 'A' ? m_200 : m_500; }

    struct Cells {
        float cellW, cellH, x0, x1, y0, y1;
    };
    Cells cells() const;
    // Milliseconds from older to newer, taken across midnight (within half a day either way).
    static int msecsBetween(const QTime& older, const QTime& newer);
    // The trace of one channel in view pixels, newest first; k scales the share of the window.
    std::vector<QPointF> trace(char channel, bool plotAltitude, bool flipped, float k) const;
    // The same as x, y, 0 triples into `xyz`, whose storage is kept from paint to paint.
    void traceInto(std::vector<float>& xyz, char channel, bool plotAltitude, bool flipped, float k) const;
    // The value of distance label v (0 ... rows - 1), in metres.
    float distanceLabelValue(int v) const { return m_range - v * (m_range - m_origin) / rows(); }

private:
    Clock m_clock;
    History m_200;
    History m_500;
    float m_range = kMaxRange;
    float m_origin = 0.0f;
    float m_timeRange = 5 * 60000.0f;
    bool m_compact = true;
    int m_width = 10;
    int m_height = 10;
};

} // namespace gui
