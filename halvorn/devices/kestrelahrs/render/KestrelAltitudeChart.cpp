#include "devices/kestrelahrs/render/KestrelAltitudeChart.h"

namespace gui {

namespace {
constexpr int kDayMs = 86400000;
constexpr int kHalfDayMs = kDayMs / 2;
constexpr int kLateByMs = 1000;   // a sample this much older than the newest still stays
} // namespace

KestrelAltitudeChart::KestrelAltitudeChart(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QTime::currentTime(); };
}

int KestrelAltitudeChart::msecsBetween(const QTime& older, const QTime& newer)
{
    int ms = older.msecsTo(newer);
    if (ms <= -kHalfDayMs)
        ms += kDayMs;
    else if (ms > kHalfDayMs)
        ms -= kDayMs;
    return ms;
}

bool KestrelAltitudeChart::take(const VQF::AltimeterDataRecord& record)
{
    if (!record.valid)
        return false;
    if (record.channel != 'A' && record.channel != 'B')
        return true;
    History& history = record.channel == 'A' ? m_200 : m_500;
    // A stamped record is placed at its own time of day, the first one too.
    const QTime time = record.timeOfDayMs != 0
                           ? QTime::fromMSecsSinceStartOfDay(static_cast<int>(record.timeOfDayMs % kDayMs))
                           : m_clock();
    history.push_front({time, static_cast<float>(record.rangeM), static_cast<float>(record.altitudeM)});
    for (auto it = history.begin() + 1; it != history.end(); ++it) {
        const int age = msecsBetween(it->time, time);
        if (age > m_timeRange || age < -kLateByMs) {
            history.erase(it, history.end());
            break;
        }
    }
    return true;
}

void KestrelAltitudeChart::stepRange(int n)
{
    const float next = m_range + kStep * n;
    if (n < 0 && next <= m_origin)
        m_range = m_origin + kStep;
    else if (n > 0 && next >= kMaxRange)
        m_range = kMaxRange;
    else
        m_range = next;
}

void KestrelAltitudeChart::stepOrigin(int n)
{
    const float next = m_origin + kStep * n;
    if (n < 0 && next < 0.0f)
        m_origin = 0.0f;
    else if (n > 0 && next > m_range - kStep)
        m_origin = m_range - kStep;
    else
        m_origin = next;
}

void KestrelAltitudeChart::setTimeRangeMinutes(int minutes) { m_timeRange = static_cast<float>(minutes) * 60.0f * 1000.0f; }

void KestrelAltitudeChart::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_compact = width < kCompactBelow;
}

KestrelAltitudeChart::Cells KestrelAltitudeChart::cells() const
{
    const float cellW = static_cast<float>(m_width) / (columns() + 2);
    const float cellH = static_cast<float>(m_height) / (rows() + 2);
    return {cellW, cellH, cellW, m_width - cellW, cellH, m_height - cellH};
}

std::vector<QPointF> KestrelAltitudeChart::trace(char channel, bool plotAltitude, bool flipped, float k) const
{
    const History& history = this->history(channel);
    std::vector<QPointF> points;
    if (history.size() < 2 || m_range <= m_origin)
        return points;
    const Cells c = cells();
    const QTime oldest = history.back().time;
    const float span = timeSpanMs();
    points.reserve(history.size());
    for (const KestrelAltitudeSample& s : history) {
        const float xf = static_cast<float>(msecsBetween(oldest, s.time)) / span;
        const float value = plotAltitude ? s.altitude : s.range;
        const float f = (m_range - value) / (m_range - m_origin) * k;
        const float x = static_cast<int>(c.x1 - c.x0) * xf + static_cast<int>(c.x0);
        const float y = flipped ? static_cast<int>(c.y1) - static_cast<int>(c.y1 - c.y0) * f
                                : static_cast<int>(c.y1 - c.y0) * f + static_cast<int>(c.y0);
        points.emplace_back(x, y);
    }
    return points;
}

} // namespace gui
