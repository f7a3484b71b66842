/*
 * Computes the chart grid's geometry as plain numbers, with no drawing and no state kept between
 * calls. Lines and label slots both take their positions from bandsOf, so labels meet their lines
 * as long as both calls get the same count and half sizes. The scale bar goes by the count as
 * given instead.
 */
#include "devices/chart/views/renderers/ChartGridLayout.h"

namespace views {

namespace {

// Bands in half the view, which is also the lines on one side with the centre line counted: 5
// gives 3 and so 2 x 3 - 1 = 5 lines, 4 gives 2 and so 3 lines.
int bandsOf(int lineCount) { return lineCount < 1 ? 0 : (lineCount + 1) / 2; }

void line(std::vector<float>& out, float x0, float y0, float x1, float y1)
{
    out.insert(out.end(), {x0, y0, 0.0f, x1, y1, 0.0f});
}

} // namespace

std::vector<float> chartGridLines(int lineCount, float w, float h)
{
    std::vector<float> out;
    const int m = bandsOf(lineCount);
    if (m == 0)
        return out;
    line(out, -w, 0.0f, w, 0.0f);
    line(out, 0.0f, h, 0.0f, -h);
    for (int j = 1; j < m; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(m);
        line(out, -w, t * h, w, t * h);
        line(out, -w, -t * h, w, -t * h);
        line(out, t * w, h, t * w, -h);
        line(out, -t * w, h, -t * w, -h);
    }
    return out;
}

std::vector<GridLabelSlot> chartGridLabelSlots(int lineCount, float w, float h)
{
    std::vector<GridLabelSlot> out;
    out.push_back({GridLabelSlot::North, QVector3D(-w, h, 0.0f), 0.0f});
    const int m = bandsOf(lineCount);
    for (int i = 0; i < m; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(m);
        out.push_back({GridLabelSlot::Bottom, QVector3D(t * w, -h, 0.0f), t * w});
        if (i > 0)
            out.push_back({GridLabelSlot::Bottom, QVector3D(-t * w, -h, 0.0f), -t * w});
        out.push_back({GridLabelSlot::Left, QVector3D(-w, t * h, 0.0f), t * h});
        if (i > 0)
            out.push_back({GridLabelSlot::Left, QVector3D(-w, -t * h, 0.0f), -t * h});
    }
    return out;
}

std::vector<bool> labelsClearOfEachOther(const std::vector<QRectF>& boxes, qreal gap)
{
    std::vector<bool> kept(boxes.size(), false);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Only the new box is widened, so the space asked for between two labels is gap, not twice
        // gap.
        const QRectF widened = boxes[i].adjusted(-gap, -gap, gap, gap);
        bool clear = true;
        for (std::size_t j = 0; j < i && clear; ++j)
            clear = !(kept[j] && widened.intersects(boxes[j]));
        // A dropped box blocks nothing: if B meets A, and C meets only B, then A and C are both
        // kept.
        kept[i] = clear;
    }
    return kept;
}

ScaleBar chartScaleBar(int lineCount, const QSizeF& viewSize)
{
    const float n = static_cast<float>(lineCount < 0 ? 0 : lineCount);
    const float k = n + 1.0f;
    ScaleBar bar;
    bar.length = static_cast<float>(viewSize.width()) / k * 0.5f;
    bar.height = static_cast<float>(viewSize.height()) / k * 0.5f;
    // For 5 lines in a view 1200 wide the spacing is 200, the length 100 and the centre x -500,
    // the middle of the leftmost cell (-600 to -400).
    bar.centre = QVector3D(-bar.length * n, -bar.height * n, 0.0f);
    return bar;
}

std::vector<float> chartScaleBarVertices()
{
    std::vector<float> out;
    line(out, -0.5f, 0.0f, 0.5f, 0.0f);
    for (float x : {-0.5f, 0.5f, 0.0f})
        line(out, x, 0.0f, x, 0.25f);
    for (float x : {-0.1f, 0.1f, -0.2f, 0.2f, -0.3f, 0.3f, -0.4f, 0.4f})
        line(out, x, 0.0f, x, 0.125f);
    return out;
}

} // namespace views
