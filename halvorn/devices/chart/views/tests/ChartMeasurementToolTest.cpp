// The chart's measurement tool measures on the ground: the same lengths and
// areas in the web-map and UTM displays, and shapes that stay on the ground
// when the display projection changes.
#include "devices/chart/views/ChartMeasurementTool.h"
#include "devices/chart/views/DeviceChartWidget.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "opengl/tools/MeasurementToolRenderer.h"
#include "opengl/widget/RefreshTick.h"

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace {

constexpr int kWgs84 = 9;

// Places a chart at a known origin and drives the tool with display points made from ground
// offsets in metres, so expected lengths and areas follow from plain arithmetic.
class ChartMeasuring : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->setDeviceID(1);
        // Set before the view is created and given the chart, because displayed() assumes that the
        // scene centre is this origin.
        chart->settings.displayOrigin = gui::fromAppLatLong(origin);
        view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
        view->addDevice(chart);
        tool = qobject_cast<ChartMeasurementTool*>(view->glWidget()->getMeasurementToolRenderer()->tool());
    }

    // The ground position east and north of the origin on its UTM grid.
    app::CLatLong ground(double east, double north) const
    {
        // This grid is built separately from the chart's own display projection, so an offset
        // names the same ground point whichever projection the chart is using.
        const gui::DisplayProjection grid(1, origin, kWgs84);
        return grid.displayToLatLong(grid.latLongToDisplay(origin) + QPointF(east, north));
    }
    // Where a ground position is drawn, relative to the scene centre (the origin).
    QVector3D displayed(const app::CLatLong& p) const
    {
        // Uses the chart's current projection, so a point has to be converted again after that
        // setting changes.
        const QPointF d = chart->latLongToDisplay(p) - chart->latLongToDisplay(origin);
        return QVector3D(float(d.x()), float(d.y()), 0.0f);
    }
    // The reset drops earlier shapes, so that results().front() belongs to the shape just made.
    // The first point is the origin and the update moves the shape's other end.
    void measure(gui::EMeasurementToolMode mode, const app::CLatLong& to)
    {
        tool->onReset();
        tool->setMode(mode);
        tool->onAddPoint(displayed(origin));
        tool->onUpdatePoint(displayed(to));
    }

    const app::CLatLong origin{57.15, -2.08, 0};
    // Members are destroyed in reverse order, so the view goes before the chart and the tick it
    // was given. The tool is a plain pointer taken from the view's renderer and is not owned here.
    opengl::RefreshTick tick;
    std::shared_ptr<gui::DeviceChart> chart;
    std::unique_ptr<DeviceChartWidget> view;
    ChartMeasurementTool* tool = nullptr;
};

TEST_F(ChartMeasuring, LengthsAndAreasAreTheSameOnTheGroundInBothProjections)
{
    ASSERT_NE(tool, nullptr) << "the view installs the chart's tool";
    struct Case {
        gui::EMeasurementToolMode mode;
        double east, north, expected;
    };
    // The offsets are the sides of an area but the half-axes of a circle, hence 100 * 50 = 5000
    // for one and pi times that for the other. The southward line checks that a negative offset
    // still gives a positive length.
    const Case cases[] = {
        {gui::eMeasureLine, 300, 0, 300},
        {gui::eMeasureLine, 0, -300, 300},
        {gui::eMeasureArea, 100, 50, 5000},
        {gui::eMeasureCircle, 100, 50, M_PI * 100 * 50},
    };
    for (int projection : {UTMProjection, WebMercatorProjection}) {
        chart->settings.displayProjection = projection;
        for (const Case& c : cases) {
            measure(c.mode, ground(c.east, c.north));
            ASSERT_FALSE(tool->results().empty());
            // The grid series agree with their inverse to about half a
            // millimetre, which each side of a shape may carry.
            const double sides = c.mode == gui::eMeasureLine ? 1.0 : std::fabs(c.east) + std::fabs(c.north);
            // An error of a millimetre in one side changes an area by that times the other side,
            // so the sum of the sides scales the tolerance: 0.001 for a line, 0.15 for the area
            // and about 0.47 for the ellipse.
            const double tolerance = 1e-3 * sides * (c.mode == gui::eMeasureCircle ? M_PI : 1.0);
            EXPECT_NEAR(tool->results().front(), c.expected, tolerance)
                << "projection " << projection << " mode " << c.mode;
        }
    }
}

TEST_F(ChartMeasuring, PointsPairUpAndAreasNeedExactlyTwo)
{
    chart->settings.displayProjection = WebMercatorProjection;
    tool->onReset();
    tool->setMode(gui::eMeasureLine);
    tool->onAddPoint(displayed(origin));
    tool->onUpdatePoint(displayed(ground(100, 0)));
    tool->onAddPoint(displayed(ground(0, 200)));
    // Each added point brings its own second end, so the two adds make four points. The pairs run
    // from 0 to 100 m east and from 200 to 600 m north, giving lengths of 100 and 400 with no
    // segment joining them.
    tool->onUpdatePoint(displayed(ground(0, 600)), 99);   // beyond the list: the last point
    ASSERT_EQ(tool->points().size(), 4u);
    const std::vector<double> lengths = tool->computeLengths();
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_NEAR(lengths[0], 100, 1e-3);
    EXPECT_NEAR(lengths[1], 400, 1e-3);

    tool->setMode(gui::eMeasureArea);
    // Three points are set directly, since adding through the tool makes pairs. Both area
    // calculations must return nothing and not measure the first two.
    tool->setPoints({displayed(origin), displayed(ground(10, 10)), displayed(ground(20, 20))});
    EXPECT_TRUE(tool->computeArea().empty());
    EXPECT_TRUE(tool->computeEllipticArea().empty());
}

TEST_F(ChartMeasuring, AShapeStaysOnTheGroundWhenTheProjectionChanges)
{
    chart->settings.displayProjection = UTMProjection;
    const app::CLatLong corner = ground(250, -120);
    measure(gui::eMeasureArea, corner);
    const double area = tool->results().front();
    EXPECT_NEAR(area, 250 * 120, 1e-3 * (250 + 120));

    chart->settings.displayProjection = WebMercatorProjection;
    // Writing the setting alone tells the tool nothing; the signal is what makes it move its
    // display points.
    emit chart->setDisplayProjection(WebMercatorProjection);
    const QVector3D moved = tool->points().back();
    const QVector3D expected = displayed(corner);
    EXPECT_NEAR(moved.x(), expected.x(), 1e-3);
    EXPECT_NEAR(moved.y(), expected.y(), 1e-3);
    EXPECT_NE(moved.x(), 250.0f) << "the display point moved with the projection";
    // Compared exactly, since the stored result must survive the change untouched and not be
    // recomputed with new rounding.
    EXPECT_EQ(tool->results().front(), area) << "the ground value does not change";
    // Feeding the moved corner back forces a fresh measurement in the new projection, which passes
    // through float display points and so is allowed a relative error of one in a million.
    tool->onUpdatePoint(tool->points().back());
    EXPECT_NEAR(tool->results().front(), area, area * 1e-6) << "and is the same measured again";
}

} // namespace
} // namespace views
