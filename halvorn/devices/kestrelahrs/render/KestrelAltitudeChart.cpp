/*
 * Keeps a queue of samples for each altimeter channel and turns it into pixel positions. take()
 * puts a record at the front and cuts off what has left the time window, the step methods move the
 * distance window while keeping origin + 5 <= range <= 50, and resize() sets the grid. The traces
 * combine these when asked, so a changed setting shows in the next trace without touching the
 * samples.
 */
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

// The result lies above -12 h and reaches up to 12 h. From 23:59:59 to 00:00:01 msecsTo gives
// -86398000, and adding a day makes it 2000.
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
    // Records of other channels are not stored, yet the caller is told true.
    if (record.channel != 'A' && record.channel != 'B')
        return true;
    History& history = record.channel == 'A' ? m_200 : m_500;
    // A stamped record is placed at its own time of day, the first one too.
    const QTime time = record.timeOfDayMs != 0
                           ? QTime::fromMSecsSinceStartOfDay(static_cast<int>(record.timeOfDayMs % kDayMs))
                           : m_clock();
    history.push_front({time, static_cast<float>(record.rangeM), static_cast<float>(record.altitudeM)});
    // The search starts behind the new sample, so that one stays. The first sample beyond the time
    // window, or more than a second newer than this record (the time was set back), goes together
    // with everything behind it.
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
    // With origin 20 and range 25 a step down stays at 25, so the window that traceInto divides by
    // cannot become 0.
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

// Samples outside a shorter window go at their channel's next record, not here.
void KestrelAltitudeChart::setTimeRangeMinutes(int minutes) { m_timeRange = static_cast<float>(minutes) * 60.0f * 1000.0f; }

void KestrelAltitudeChart::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_compact = width < kCompactBelow;
}

KestrelAltitudeChart::Cells KestrelAltitudeChart::cells() const
{
    // The two extra cells are the margins: 1200 px with 10 columns give cells of 100 px and a grid
    // from x = 100 to 1100.
    const float cellW = static_cast<float>(m_width) / (columns() + 2);
    const float cellH = static_cast<float>(m_height) / (rows() + 2);
    return {cellW, cellH, cellW, m_width - cellW, cellH, m_height - cellH};
}

std::vector<QPointF> KestrelAltitudeChart::trace(char channel, bool plotAltitude, bool flipped, float k) const
{
    std::vector<float> xyz;
    traceInto(xyz, channel, plotAltitude, flipped, k);
    std::vector<QPointF> points;
    points.reserve(xyz.size() / 3);
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3)
        points.emplace_back(xyz[i], xyz[i + 1]);
    return points;
}

void KestrelAltitudeChart::traceInto(std::vector<float>& xyz, char channel, bool plotAltitude, bool flipped,
                                     float k) const
{
    xyz.clear();
    const History& history = this->history(channel);
    if (history.size() < 2 || m_range <= m_origin)
        return;
    const Cells c = cells();
    const int oldest = history.back().time.msecsSinceStartOfDay();
    const float span = timeSpanMs();
    const float width = static_cast<float>(static_cast<int>(c.x1 - c.x0));
    const float height = static_cast<float>(static_cast<int>(c.y1 - c.y0));
    const float left = static_cast<float>(static_cast<int>(c.x0));
    const float bottom = static_cast<float>(static_cast<int>(c.y0));
    const float top = static_cast<float>(static_cast<int>(c.y1));
    const float window = m_range - m_origin;
    xyz.resize(history.size() * 3);
    float* out = xyz.data();
    for (const KestrelAltitudeSample& s : history) {
        int ms = s.time.msecsSinceStartOfDay() - oldest;
        if (ms <= -kHalfDayMs)
            ms += kDayMs;
        else if (ms > kHalfDayMs)
            ms -= kDayMs;
        // The span is 1.2 times the time window, so with a full 5 minutes the newest sample lies
        // at 300000 / 360000, five sixths of the width.
        const float xf = static_cast<float>(ms) / span;
        // The share counts from the range down to the origin: range 50, origin 0, k = 1 and a
        // sample of 20 give 0.6. It is not clamped, so values outside the window land outside the
        // grid.
        const float f = (m_range - (plotAltitude ? s.altitude : s.range)) / window * k;
        *out++ = width * xf + left;
        *out++ = flipped ? top - height * f : height * f + bottom;
        *out++ = 0.0f;
    }
}

} // namespace gui
