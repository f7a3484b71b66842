/*
 * Keeps the magnetometer samples newest first and turns them into what the graph shows: an axis
 * start, the visible samples, time labels and pixel positions. axisStart() is the common
 * reference, since drawnSamples() filters by it and the labels count from it; sample positions
 * must be measured from it too.
 */
#include "opengl/graph/DiagnosticsGraph.h"

#include <algorithm>
#include <cmath>

namespace opengl {

void DiagnosticsGraph::add(const QTime& now, float x, float y, float z)
{
    m_samples.push_front({now, x, y, z, std::sqrt(x * x + y * y + z * z)});
    for (auto it = m_samples.begin(); it != m_samples.end(); ++it) {
        const int age = it->time.msecsTo(now);
        // The new sample has age 0 and stays; at the first one out of range, it and all behind it
        // go. A clock set back by more than a second therefore clears the history, as does
        // midnight, because QTime has no date and the age turns negative.
        if (age < -1000 || age > kKeptMs) {
            m_samples.erase(it, m_samples.end());
            break;
        }
    }
}

void DiagnosticsGraph::setTimeRange(unsigned minutes)
{
    m_timeWindowMs = static_cast<float>(minutes * 60000u);
    // The axis is a fifth longer than the window, leaving room at the right: 1 minute gives a 72 s
    // axis of which 60 s can fill.
    m_timeAxisMs = 1.2f * m_timeWindowMs;
}

QTime DiagnosticsGraph::axisStart() const
{
    if (m_samples.size() < 2)
        return QTime(0, 0, 0, 0);
    const QTime newest = m_samples.front().time;
    const QTime oldest = m_samples.back().time;
    if (oldest.msecsTo(newest) > m_timeWindowMs)
        return newest.addMSecs(-static_cast<int>(m_timeWindowMs));
    return oldest;
}

std::vector<const MagSample*> DiagnosticsGraph::drawnSamples() const
{
    std::vector<const MagSample*> out;
    if (m_samples.size() < 2)
        return out;
    const QTime start = axisStart();
    // The pointers lead into m_samples, so use them before the next add(), which may erase
    // samples.
    for (const MagSample& s : m_samples)
        if (start.msecsTo(s.time) >= 0)
            out.push_back(&s);
    return out;
}

std::vector<QString> DiagnosticsGraph::timeLabels() const
{
    const QTime start = axisStart();
    // One label per grid column: a 72 s axis gives steps of 14.4 s.
    const int step = static_cast<int>(m_timeAxisMs / 5);
    std::vector<QString> labels;
    for (int i = 0; i < 5; ++i)
        labels.push_back(start.addMSecs(i * step).toString(Qt::TextDate));
    return labels;
}

double DiagnosticsGraph::sampleX(double msFromStart, double timeAxisMs, double W)
{
    const double cw = W / (kXDivisions + 0.5);
    const int plotWidth = static_cast<int>(W - 0.4 * cw - 0.1 * cw);
    // For W = 550 the plot is 500 wide and starts at 10, so a sample halfway along the axis lies
    // at 260.
    return plotWidth * (msFromStart / timeAxisMs) + static_cast<int>(0.1 * cw);
}

double DiagnosticsGraph::sampleY(float value, double H)
{
    const double ch = H / (kYDivisions + 1.5);
    // Readings beyond the scale are held at the plot's edge. For H = 750, a value of 1.5 lies at
    // 650, 0 at 350 and -1.5 at 50.
    const float v = std::clamp(value, kYMin, kYMax);
    const double f = (kYMax - v) / (kYMax - kYMin);
    return static_cast<int>(H - ch) - static_cast<int>(6 * ch) * f;
}

QString DiagnosticsGraph::fitted(QString text, double width, const std::function<double(const QString&)>& measure,
                                 bool& clipped)
{
    clipped = false;
    const QChar ellipsis(0x2026);
    while (measure(text) > width) {
        if (text.size() <= 2) {
            clipped = true;
            return text;
        }
        if (!text.contains(ellipsis))
            text += ellipsis;
        // Removes the character before the ellipsis: "12:34:56" becomes "12:34:5…", then
        // "12:34:…". Later passes each shorten the text by one, so the loop ends.
        text.remove(text.indexOf(ellipsis) - 1, 1);
    }
    return text;
}

} // namespace opengl
