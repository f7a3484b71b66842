// The user's way to a scanning sonar's scan on the chart: with a chart and a
// scanning sonar in the device list, each opens its view in the window's
// grid, and the chart's view takes up the sonar listed before it; a sonar
// taken off the chart comes back by its icon dropped on the chart's frame,
// and the chart then draws the scan in the sonar's palette at its fixed
// position, north of the head for a sector ahead.

#include "devices/chart/views/DeviceChartWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/DeviceDragData.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "devices/mechanical/render/DeviceMechanicalSonarGeoRenderer.h"
#include "devices/mechanical/render/tests/ScanRenderSupport.h"
#include "opengl/palettes/Palettes.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace views {
namespace {

const app::CLatLong kOrigin(57.15, -2.08, 0.0);

bool drop(QWidget* target, const QMimeData& data, const QPoint& point)
{
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

struct Lit {
    int count = 0;
    double meanY = 0.0;   // image rows, 0 at the top
};

Lit litPixels(const QImage& shot, QColor colour)
{
    Lit lit;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (opengl::test::distance(QColor(shot.pixel(x, y)), colour) <= 12) {
                ++lit.count;
                lit.meanY += y;
            }
    if (lit.count)
        lit.meanY /= lit.count;
    return lit;
}

TEST(ScanOnChartInGrid, TheChartTakesUpTheListedSonarAndItsDroppedIconDrawsItsScanAtItsFixedPosition)
{
    gui::registerFrameworkFamilies();
    auto controller = std::make_unique<gui::DeviceController>();
    auto source = std::make_shared<gui::DeviceListViewSource>(*controller);
    auto grid = std::make_unique<ViewController>();
    grid->connectDeviceController(source);
    grid->resize(1000, 600);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    // The sonar first, listed before the chart's view is made.
    const auto sonar =
        std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(controller->deviceList().addDevice(7, false));
    ASSERT_TRUE(sonar);
    const auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(controller->deviceList().addDevice(gui::TypeChart, false));
    ASSERT_TRUE(chart);
    chart->settings.displayProjection = UTMProjection;
    chart->settings.displayOrigin = gui::fromAppLatLong(kOrigin);
    sonar->getStatus().onSetEnabled(true);
    sonar->onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg{});
    sonar->dynamicRange().setEnabled(false);
    sonar->setImageTransparency(1.0f);

    DeviceChartWidget* chartView = nullptr;
    ViewFrame* chartFrame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (ViewFrame* frame : grid->frames())
                if (auto* view = qobject_cast<DeviceChartWidget*>(frame->viewWidget())) {
                    chartView = view;
                    chartFrame = frame;
                }
            return chartView != nullptr;
        },
        10000))
        << "the chart's view did not open in the grid";
    const auto onChart = [&]() -> opengl::DeviceMechanicalSonarGeoRenderer* {
        for (opengl::GLRendererBase* r : chartView->glWidget()->getRenderers().renderers())
            if (auto* found = qobject_cast<opengl::DeviceMechanicalSonarGeoRenderer*>(r))
                return found;
        return nullptr;
    };
    ASSERT_NE(onChart(), nullptr) << "the chart's view did not take up the sonar listed before it";
    EXPECT_TRUE(chartView->devices().contains(sonar));

    // Taken off the chart (as the chart panel's device list does), the sonar
    // comes back by its icon.
    grid->removeDeviceFromFrame(chartFrame, sonar);
    ASSERT_EQ(onChart(), nullptr) << "the sonar is still on the chart";
    ASSERT_FALSE(chartView->devices().contains(sonar));

    const std::unique_ptr<QMimeData> icon = gui::makeDeviceDragData(7, int(sonar->getDeviceID()));
    const QWidget* view = chartFrame->viewWidget();
    ASSERT_TRUE(drop(chartFrame, *icon, view->mapTo(chartFrame, view->rect().center())));
    opengl::DeviceMechanicalSonarGeoRenderer* renderer = onChart();
    ASSERT_NE(renderer, nullptr) << "the dropped sonar has no renderer on the chart";
    EXPECT_EQ(renderer->getLayer(), opengl::DeviceMechanicalSonarGeoRenderer::kLayer);
    EXPECT_TRUE(chartView->devices().contains(sonar));

    // The head's sector 270..90 at 20 m, every bin at full strength, and the
    // head at the chart's origin typed as its fixed position.
    sonar->onSetAperture(270.0, 90.0, false);
    sonar->onSetRangeDecimetres(200);
    for (std::uint16_t at = 1600; at <= 4800; at += 16)
        sonar->onProcessSonarDataReplyMsg(
            opengl::test::pingAt(1600, 4800, 16, at, 200, 100, [](std::uint16_t) { return std::uint8_t(255); }));
    sonar->onSetFixedPosition(kOrigin);
    EXPECT_EQ(renderer->position().latitude(), kOrigin.latitude());
    EXPECT_EQ(renderer->position().longitude(), kOrigin.longitude());

    const opengl::PaletteTable& palette = opengl::Palettes().getPalette(sonar->paletteName());
    const QColor top(palette[255 * 3], palette[255 * 3 + 1], palette[255 * 3 + 2]);
    chartView->glWidget()->setCameraFromViewWidget(QRectF(-30.0, -30.0, 60.0, 60.0));
    QImage shot;
    Lit lit;
    const bool drawn = QTest::qWaitFor(
        [&] {
            chartView->glWidget()->update();
            QApplication::processEvents();
            shot = chartView->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            lit = litPixels(shot, top);
            return lit.count > 1000;
        },
        20000);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views"));
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views/scan_on_chart_in_grid.png"));
    ASSERT_TRUE(drawn) << "the sonar's scan is not on the chart";
    EXPECT_LT(lit.meanY, shot.height() / 2.0) << "a sector ahead lies north of the head";

    grid->disconnectDeviceController();
    grid.reset();
    source.reset();
    controller.reset();
    gui::clearDeviceFamilies();
}

} // namespace
} // namespace views
