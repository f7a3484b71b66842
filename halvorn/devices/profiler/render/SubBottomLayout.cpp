/*
 * Turns view settings into numbers for drawing: pane rectangles, the echo-time and scroll windows,
 * and grid lines with their label positions. The functions keep no state between calls; the two
 * grid builders take the EchoWindow that echoWindow() makes. Pane rectangles are fractions of the
 * view, while grid vertices are in data units, with echo time as y.
 */
#include "devices/profiler/render/SubBottomLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sbp {

PaneLayout layoutPanes(bool labels, bool wiggle, bool both, float labelMargin)
{
    PaneLayout l;
    l.margins = labels ? PaneMargins{0.04f, 0.03f, labelMargin, 0.04f, 0.06f}
                       : PaneMargins{0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
    const PaneMargins& m = l.margins;
    // The top margin counts twice because it also separates the two stacked panes. With labels, h
    // = (1 - 0.08 - 0.06) / 2 = 0.43, so the upper pane spans 0.96 to 0.53 and the lower one 0.49
    // to 0.06.
    const float h = (1.0f - 2.0f * m.top - m.bottom) * 0.5f;
    const float waterfallRight = wiggle ? 1.0f - (kWigglePaneWidth + m.right + m.gap) : 1.0f - m.right;
    const float lfBottom = both ? 1.0f - m.top - h : m.bottom;
    l.lfWaterfall = {true, m.left, 1.0f - m.top, waterfallRight, lfBottom};
    if (wiggle)
        l.lfWiggle = {true, 1.0f - m.right - kWigglePaneWidth, 1.0f - m.top, 1.0f - m.right, lfBottom};
    if (both) {
        l.hfWaterfall = {true, m.left, h + m.bottom, waterfallRight, m.bottom};
        if (wiggle)
            l.hfWiggle = {true, 1.0f - m.right - kWigglePaneWidth, h + m.bottom, 1.0f - m.right, m.bottom};
    }
    return l;
}

EchoWindow echoWindow(double originMs, double rangeMs, double topZoomMs, double bottomZoomMs)
{
    EchoWindow w;
    // Negative zoom offsets have no effect, so the window never starts before the origin or spans
    // more than the range.
    w.top = std::max(originMs, originMs + topZoomMs);
    w.span = std::min(rangeMs, rangeMs - bottomZoomMs);
    return w;
}

ScrollWindow scrollWindow(double newestMs, double timeRangeMs, int width)
{
    ScrollWindow s;
    // At least one column, and 1 ms a pixel for an empty range, keep the divisions here and in
    // ringColumn() off zero.
    s.width = std::max(1, width);
    s.msPerPixel = timeRangeMs > 0.0 ? timeRangeMs / s.width : 1.0;
    // A newest time on a column's edge ends the window there, not a column later.
    s.end = static_cast<std::int64_t>(std::ceil(newestMs / s.msPerPixel - 1e-9));
    return s;
}

WaterfallGrid buildWaterfallGrid(double now, double timeRangeMs, int verticalLines, int horizontalLines,
                                 const EchoWindow& window)
{
    WaterfallGrid g;
    const int vCount = std::clamp(verticalLines, 2, 12);
    const int hCount = std::clamp(horizontalLines, 2, 8);
    const double echoStep = window.span / hCount;
    const auto f = [](double v) { return static_cast<float>(v); };
    // Lines go only between divisions, but labels include both edges: 4 divisions give 3 lines and
    // 5 echo times.
    for (int i = 1; i < hCount; ++i) {
        const double y = window.top + i * echoStep;
        g.lines.insert(g.lines.end(), {f(now), f(y), f(now - timeRangeMs), f(y)});
    }
    for (int i = 0; i < hCount; ++i)
        g.echoTimes.push_back(window.top + i * echoStep);
    g.echoTimes.push_back(window.top + window.span);

    const auto step = static_cast<std::int64_t>(timeRangeMs / vCount);
    // A range under vCount ms gives step 0, which the modulo below cannot take.
    if (step <= 0)
        return g;
    // Lines stay on multiples of the step as now advances. With now 65000, range 60000 and vCount
    // 6, step is 10000 and phase 5000, so lines run from 60000 down to 10000.
    const std::int64_t phase = static_cast<std::int64_t>(now) % step;
    const auto vertical = [&](double x) {
        g.lines.insert(g.lines.end(), {f(x), f(window.top), f(x), f(window.bottom())});
        g.times.push_back(x);
    };
    // With now on a multiple of the step, both edges are labelled without a line.
    if (phase == 0) {
        g.times.push_back(now);
        for (int k = 1; k < vCount; ++k)
            vertical(now - static_cast<double>(k * step));
        g.times.push_back(now - timeRangeMs);
    } else {
        for (int k = 0; k < vCount; ++k)
            vertical(now - static_cast<double>(phase + k * step));
    }
    return g;
}

std::vector<float> buildWiggleGrid(double maxIntensity, int horizontalLines, const EchoWindow& window)
{
    std::vector<float> lines;
    const int hCount = std::clamp(horizontalLines, 2, 8);
    const auto f = [](double v) { return static_cast<float>(v); };
    for (int i = 1; i < hCount; ++i) {
        const double y = window.top + i * window.span / hCount;
        lines.insert(lines.end(), {0.0f, f(y), f(maxIntensity), f(y)});
    }
    const double mid = maxIntensity / 2.0;
    lines.insert(lines.end(), {f(mid), f(window.top), f(mid), f(window.bottom())});
    return lines;
}

} // namespace sbp
