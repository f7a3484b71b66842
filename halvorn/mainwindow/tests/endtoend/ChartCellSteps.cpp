/*
 * Lays a small cell of depth areas under the chart view and judges from two pictures whether it
 * was drawn. Geography becomes pixels in pixelsOf, which degreesShown uses in turn to find how
 * much of the world the view spans, the size cellAbout scales its layout by. The colours come from
 * the same s57FeatureColour rule the chart views declare, and sampleBox counts pixels that took on
 * such a colour. No state is kept here, so a box measured before the view moves or zooms no longer
 * fits a later picture.
 */
#include "ChartCellSteps.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/S57FeatureColours.h"
#include "opengl/widget/GLWidget.h"

#include <algorithm>
#include <cmath>

namespace endtoend {

namespace {

// The fractions in cellAbout are worked out for these counts; kRows leaves out the land's row, so
// the layout has 9 squares in 4 rows.
constexpr int kAcross = 3;
constexpr int kRows = 3;

} // namespace

chartstest::SyntheticCellLayout cellAbout(const app::CLatLong& at, const QSizeF& viewDegrees, const std::string& name)
{
    chartstest::SyntheticCellLayout layout;
    layout.name = name;
    layout.across = kAcross;
    layout.squares = kAcross * kRows;
    layout.pointsPerEdge = 3;
    layout.shoalest = 0.0;
    layout.depthStep = 5.0;
    layout.bounded = true;
    layout.soundingSets = 3;
    layout.soundingsPerSet = 5;
    layout.land = true;
    // Four rows (the land's the fourth) over 64 % of the view's height, three
    // columns over 78 % of its width.
    layout.spacingLat = 0.16 * viewDegrees.height();
    layout.spacingLon = 0.28 * viewDegrees.width();
    // `at` in the middle of the middle column, four tenths into the second row.
    layout.west = at.longitude() - 1.4 * layout.spacingLon;
    // With `at` in the view's centre the cell starts 1.4 * 0.16 = 0.224 of the height below it and
    // its fourth row ends 0.416 above, so about 0.276 stays open at the south edge and 0.084 at
    // the north.
    layout.south = at.latitude() - 1.4 * layout.spacingLat;
    return layout;
}

QColor depthAreaColour(const chartstest::SyntheticCellLayout& layout, int q)
{
    // The colour depends on the deepest value of the whole cell as well as on the area's own
    // range, so all squares are gone through, not just q.
    double deepest = 0.0;
    for (int i = 0; i < layout.squares; ++i)
        deepest = std::max({deepest, layout.shoalDepth(i), layout.deepDepth(i)});
    views::S57ColourInput area;
    area.code = 42;   // DEPARE
    area.primitive = 3;
    area.value0 = layout.shoalDepth(q);
    area.value1 = layout.deepDepth(q);
    // Without a colour for this input the result is an invalid QColor, which equals no pixel of a
    // picture.
    return views::s57FeatureColour(area, float(deepest)).value_or(QColor());
}

QColor landColour()
{
    views::S57ColourInput land;
    land.code = 71;   // LNDARE
    land.primitive = 3;
    return views::s57FeatureColour(land, 1.0f).value_or(QColor());
}

QRectF pixelsOf(const views::DeviceChartWidget& view, const gui::DeviceChart& chart, const chartstest::CellBox& box)
{
    opengl::GLWidget* gl = view.glWidget();
    const QPointF centre = chart.latLongToDisplay(view.getSceneCentre());
    const QVector3D camera = gl->getCamera().translation();
    const double scale = double(gl->getViewScale());
    // Display units from the scene's centre, less the camera's shift, divided by the units per
    // pixel: 50 units east with the camera at 10 and a scale of 0.5 in a widget 800 wide gives 400
    // + 40 / 0.5 = 480. The y term is subtracted because picture rows count downwards. Longitude
    // comes first here, but CLatLong takes latitude first.
    const auto pixel = [&](double lon, double lat) {
        const QPointF d = chart.latLongToDisplay(app::CLatLong(lat, lon, 0.0)) - centre;
        return QPointF(gl->width() / 2.0 + (d.x() - double(camera.x())) / scale,
                       gl->height() / 2.0 - (d.y() - double(camera.y())) / scale);
    };
    return QRectF(pixel(box.west, box.north), pixel(box.east, box.south)).normalized();
}

QSizeF degreesShown(const views::DeviceChartWidget& view, const gui::DeviceChart& chart)
{
    // A thousandth of a degree each way about the view's centre, measured in pixels.
    const app::CLatLong centre = view.getSceneCentre();
    const double step = 0.001;
    const QRectF pixels = pixelsOf(
        view, chart, {centre.longitude(), centre.latitude(), centre.longitude() + step, centre.latitude() + step});
    const opengl::GLWidget* gl = view.glWidget();
    // A view that gives the step no extent would divide by zero below; the caller gets an invalid
    // QSizeF instead.
    if (pixels.width() <= 0.0 || pixels.height() <= 0.0)
        return {};
    // If 0.001 degrees cover 40 pixels of a widget 800 wide, the view spans 800 / 40 * 0.001 =
    // 0.02 degrees.
    return QSizeF(gl->width() / pixels.width() * step, gl->height() / pixels.height() * step);
}

BoxSamples sampleBox(const QImage& before, const QImage& after, const QRectF& box, const QColor& colour)
{
    BoxSamples counted;
    // The outer 15 % on every side is left out, which keeps the samples off the box's own edges: a
    // box 100 wide is sampled from 15 to 85, in steps of 8.75.
    const QRectF middle = box.adjusted(0.15 * box.width(), 0.15 * box.height(), -0.15 * box.width(), -0.15 * box.height());
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            const QPoint p(int(std::lround(middle.left() + middle.width() * i / 8.0)),
                           int(std::lround(middle.top() + middle.height() * j / 8.0)));
            // Points outside either picture are not counted, so samples can stay below 81, or at 0
            // for a box out of view.
            if (!after.rect().contains(p) || !before.rect().contains(p))
                continue;
            ++counted.samples;
            const QColor was = before.pixelColor(p);
            bool plain = true;
            for (const QPoint& d : {QPoint(2, 0), QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2)})
                plain = plain && before.rect().contains(p + d) && before.pixelColor(p + d) == was;
            if (!plain)
                continue;
            // The counters nest: samples >= open >= changed >= inColour. A pixel that had the
            // wanted colour before and kept it counts as open but not as changed, so it never
            // reaches inColour.
            ++counted.open;
            const QColor now = after.pixelColor(p);
            if (now == was)
                continue;
            ++counted.changed;
            counted.inColour += now == colour;
        }
    return counted;
}

} // namespace endtoend
