// An S-57 exchange set written by GDAL, picked in the chart panel's file
// dialog by real clicks, drawn on the chart's view in the view grid: the land
// in its colour, the depth area's hole and the sounding in it left as the
// chart was. The screenshot is kept.
#include "ChartPanelFixture.h"
#include "GdalExchangeSet.h"

#include "application/cmdline/RunModes.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <cmath>

namespace charttest {
namespace {

// The centre of the exchange set and also the origin of the chart, which puts the cell in the
// middle of the view. The pixel calculation below measures from this same point.
constexpr double kLat = 57.1;
constexpr double kLon = -2.05;

using ChartS57InGrid = ChartPanelFixture;

TEST_F(ChartS57InGrid, AnExchangeSetLoadedThroughThePanelIsDrawnOnTheChartsView)
{
    chartstest::TempFolder folder;
    const chartstest::GdalExchangeSet set = chartstest::writeGdalExchangeSet(folder, kLon, kLat);

    views::ViewFrame* frame = grid->findFrameForDevice(chart);
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<views::DeviceChartWidget*>(frame->viewWidget());
    ASSERT_NE(view, nullptr);
    opengl::GLWidget* gl = view->glWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
    // The chart about the cell, without raster charts or grid lines, its zoom reset.
    chart->settings.displayOrigin = CLatLong(kLat, kLon, 0.0);
    chart->settings.displayProjection = UTMProjection;
    // With raster charts and grid lines gone, the picture taken before the import is a plain
    // reference that later pixels can be compared with.
    chart->settings.charts.clear();
    chart->settings.gridLinesOn = false;
    // The settings were written directly, so the view has to be told by signal before it draws
    // them.
    emit chart->rasterChartListUpdated();
    emit chart->updateChartSettings();
    chart->emitResetCameraZoom();
    const QImage empty = gl->grabFramebuffer();

    app::runmodes_detail::setFlag(app::RunMode::developer, true);
    openPanel();
    ui().tabWidget->setCurrentWidget(ui().tabNauticalChart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().pushButton_ImportCatalogFile->isVisible(); }, 5000));
    QSignalSpy handed(chart.get(), &gui::DeviceChart::setS57Chart);
    answerFileDialog(QString::fromStdString(set.catalogue));
    QTest::mouseClick(ui().pushButton_ImportCatalogFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 20000));
    app::runmodes_detail::setFlag(app::RunMode::developer, false);

    views::DeviceChartS57Renderer* s57 = nullptr;
    // Looked up after the import by type; the pointer stays null if the view has no such layer.
    for (opengl::GLRendererBase* r : view->renderersOf(chart))
        if (auto* found = qobject_cast<views::DeviceChartS57Renderer*>(r))
            s57 = found;
    ASSERT_NE(s57, nullptr) << "the chart's view has its S-57 layer";
    // grabFramebuffer() renders a frame on the spot, so no wait is needed and the count read below
    // belongs to this very picture.
    const QImage drawn = gl->grabFramebuffer();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(drawn.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-s57-in-grid.png")));
    EXPECT_NE(drawn, empty);
    EXPECT_EQ(s57->drawnInLastFrame(), 4u);

    // Turns a position into a pixel: its distance from the origin, less the camera's shift,
    // divided by the display units per pixel and taken from the middle of the widget. The y term
    // is subtracted because image rows count downwards. A point 30 east and 20 north at scale 2 in
    // a 400 by 300 view gives (215, 140). One widget unit must equal one image pixel.
    auto pixelOf = [&](double lon, double lat) {
        const QPointF d = chart->latLongToDisplay(app::CLatLong(lat, lon, 0.0)) -
                          chart->latLongToDisplay(app::CLatLong(kLat, kLon, 0.0));
        const QVector3D c = gl->getCamera().translation();
        const double scale = gl->getViewScale();
        return QPoint(int(std::lround(gl->width() / 2.0 + (d.x() - c.x()) / scale)),
                      int(std::lround(gl->height() / 2.0 - (d.y() - c.y()) / scale)));
    };
    const QPoint land = pixelOf(set.land.midLon(), set.land.midLat());
    // Checked first, since a pixel outside the picture has no valid colour to compare.
    ASSERT_TRUE(drawn.rect().contains(land));
    EXPECT_EQ(drawn.pixelColor(land), QColor(243, 241, 237)) << drawn.pixelColor(land).name().toStdString();
    const QPoint sounding = pixelOf(set.soundingLon, set.soundingLat);
    EXPECT_EQ(drawn.pixelColor(sounding), empty.pixelColor(sounding)) << "the hole is not depth-coloured";
    // Halfway between the west edge of the shallow area and that of its hole, at the height of the
    // hole's middle: inside the area but clear of the hole.
    const QPoint shallow = pixelOf((set.shallow.west + set.hole.west) / 2.0, set.hole.midLat());
    EXPECT_EQ(drawn.pixelColor(shallow), QColor(81, 102, 127)) << drawn.pixelColor(shallow).name().toStdString();
}

} // namespace
} // namespace charttest
