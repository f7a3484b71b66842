#pragma once
// An S-57 cell laid out under the chart's view about the vehicle, and how the
// chart view's picture shows it.

#include "charts/s57/testsupport/SyntheticS57Cell.h"

#include "application/geodesy/ChartTypes.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <string>

namespace gui {
class DeviceChart;
}
namespace views {
class DeviceChartWidget;
}

namespace endtoend {

// Three rows of three depth areas, each band 5 m deeper than the one before,
// a few soundings, and a land area north of them with its coastline, over
// most of a view `viewDegrees` across (in longitude and latitude) about `at`,
// which lies in the middle area; the view's south edge stays open.
chartstest::SyntheticCellLayout cellAbout(const app::CLatLong& at, const QSizeF& viewDegrees, const std::string& name);

// The chart's colour of the layout's depth area q, against the deepest of the
// cell, and of its land.
QColor depthAreaColour(const chartstest::SyntheticCellLayout& layout, int q);
QColor landColour();

// Where the box lies in the picture the view's framebuffer holds.
QRectF pixelsOf(const views::DeviceChartWidget& view, const gui::DeviceChart& chart, const chartstest::CellBox& box);
// How many degrees of longitude and latitude the view's picture spans.
QSizeF degreesShown(const views::DeviceChartWidget& view, const gui::DeviceChart& chart);

struct BoxSamples {
    int samples = 0;
    int open = 0;       // where the picture before was plain: no line, label or edge drawn there
    int changed = 0;    // of those, the ones unlike the picture before
    int inColour = 0;   // of those, the ones in the colour looked for
};
// A 9 x 9 grid of samples over the middle 70 % of the box. A sample is open
// when the picture before has its colour 2 pixels away on every side too.
BoxSamples sampleBox(const QImage& before, const QImage& after, const QRectF& box, const QColor& colour);

} // namespace endtoend
