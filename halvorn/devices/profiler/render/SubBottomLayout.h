#pragma once
// Where the profiler view's panes stand (in the 0..1 view space, y up), the
// echo-time window they show, and the grid lines and label positions of the
// waterfall and wiggle panes in data coordinates.

#include <cstdint>
#include <vector>

namespace sbp {

struct PaneRect {
    bool shown = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

struct PaneMargins {
    float top, left, right, gap, bottom;
};

struct PaneLayout {
    PaneMargins margins{};
    PaneRect lfWaterfall, lfWiggle, hfWaterfall, hfWiggle;
};

constexpr float kWigglePaneWidth = 0.14f;

PaneLayout layoutPanes(bool labels, bool wiggle, bool both, float labelMargin);

// The echo-time window in ms: the configured origin and range narrowed by the zoom offsets.
struct EchoWindow {
    double top = 0.0;
    double span = 0.0;
    double bottom() const { return top + span; }
};
EchoWindow echoWindow(double originMs, double rangeMs, double topZoomMs, double bottomZoomMs);

// The waterfall scrolls by whole pixels, so that columns drawn once stay
// right as the picture moves: pixel column c of a pane `width` wide covers
// the times [c, c + 1) × msPerPixel after the first trace, and the pane shows
// the columns [end − width, end), `end` the first column after the newest time.
struct ScrollWindow {
    int width = 1;
    double msPerPixel = 1.0;
    std::int64_t end = 0;
    std::int64_t begin() const { return end - width; }
    double beginMs() const { return static_cast<double>(begin()) * msPerPixel; }
    double endMs() const { return static_cast<double>(end) * msPerPixel; }
    // Where column c stands in a texture of `width` columns used as a ring.
    int ringColumn(std::int64_t c) const { return static_cast<int>(((c % width) + width) % width); }
};
ScrollWindow scrollWindow(double newestMs, double timeRangeMs, int width);

struct WaterfallGrid {
    std::vector<float> lines;          // x0, y0, x1, y1 per line
    std::vector<double> times;         // x of every labelled time line
    std::vector<double> echoTimes;     // every labelled echo time
};
// `now` is the newest trace's time (the time range before any trace).
WaterfallGrid buildWaterfallGrid(double now, double timeRangeMs, int verticalLines, int horizontalLines,
                                 const EchoWindow& window);
std::vector<float> buildWiggleGrid(double maxIntensity, int horizontalLines, const EchoWindow& window);

} // namespace sbp
