// The user's way to the sonar on the chart: with a chart and an imaging
// sonar in the device list, each opens its view in the window's grid, and the
// chart's view takes up the sonar listed before it; a sonar taken off the
// chart comes back by its icon dropped in the middle of the chart's frame,
// and the chart then draws the sonar's frames at its fix.

#include "devices/chart/views/DeviceChartWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "framework/manager/DeviceDragData.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace {

// Takes a sonar onto a chart inside the live grid, using synthetic drag events and a synthetic
// image. Both tests build controller, source and grid, wait for the chart's view, drop the sonar's
// icon on its frame and take everything down in reverse order. The first then feeds a position and
// the uniform frame made here, and counts matching pixels in a screen grab. The second closes the
// sonar's own view and follows its overlays onto the chart's frame and, once the sonar is
// disabled, off it again.
CTgtImg gridGreyFrame()
{
    constexpr int beams = 128, lines = 200;
    CTgtImg frame;
    frame.setImageSize(lines, beams);
    frame.m_header.setBearingCount(beams);
    // Bearings run from +60 degrees at beam 0 to -60 at beam 127, stored in radians. Dividing by
    // beams - 1 puts both ends exactly on the limits: beam 127 gives 60 - 127 * 120 / 127 = -60.
    for (int i = 0; i < beams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (beams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = beams;
    frame.m_firstRange = 0;
    frame.m_lastRange = lines;
    frame.m_header.m_speedOfSound = 1500.0f;
    // Sound travels out and back, so a line covers 1500 / (2 * 7500) = 0.1 m, and 200 lines make
    // the 20 m.
    frame.m_header.m_sampleRate = 7500;   // 20 m
    frame.m_header.m_pingTime = 1.0e9;
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), 200);
    return frame;
}

bool drop(QWidget* target, const QMimeData& data, const QPoint& point)
{
    // Enter and move go ahead of the drop, as in a real drag. sendEvent delivers before it
    // returns, so the events can live on the stack; the point is in the target's own coordinates.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

TEST(SonarOnChartInGrid, TheChartTakesUpTheListedSonarAndItsDroppedIconPutsItsImageOnTheChart)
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
    const auto sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(controller->deviceList().addDevice(11, false));
    ASSERT_TRUE(sonar);
    // The pixel count below looks for red, green and blue near 200, which the frame's value of 200
    // gives only through a grey palette.
    sonar->changePalette(QStringLiteral("Grey Scale"));
    const auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(controller->deviceList().addDevice(gui::TypeChart, false));
    ASSERT_TRUE(chart);
    chart->settings.displayProjection = UTMProjection;
    // The fix sent later has this same latitude and longitude, so the fan's apex falls at display
    // point (0, 0), which the camera rectangle is laid out around.
    chart->settings.displayOrigin = CLatLong(57.15, -2.08, 0.0);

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
    // Searches the chart's renderers afresh at each call, because removal and drop change that
    // list; a pointer kept from before the removal could be stale.
    const auto onChart = [&]() -> opengl::DeviceLumoraChartRenderer* {
        for (opengl::GLRendererBase* r : chartView->glWidget()->getRenderers().renderers())
            if (auto* found = qobject_cast<opengl::DeviceLumoraChartRenderer*>(r))
                return found;
        return nullptr;
    };
    ASSERT_NE(onChart(), nullptr) << "the chart's view did not take up the sonar listed before it";

    // Taken off the chart (as the chart panel's device list does), the sonar
    // comes back by its icon.
    grid->removeDeviceFromFrame(chartFrame, sonar);
    // Renderer and device entry must both be gone before the drop, or the checks after it would
    // pass without the drop having done anything.
    ASSERT_EQ(onChart(), nullptr) << "the sonar is still on the chart";
    ASSERT_FALSE(chartView->devices().contains(sonar));

    // The icon carries the type number the sonar was listed with and its device ID, which tie it
    // to this sonar and not to a new one.
    const std::unique_ptr<QMimeData> icon = gui::makeDeviceDragData(11, int(sonar->getDeviceID()));
    const QWidget* view = chartFrame->viewWidget();
    // The events go to the frame, not to the view inside it, so the view's centre is mapped into
    // the frame's coordinates first.
    ASSERT_TRUE(drop(chartFrame, *icon, view->mapTo(chartFrame, view->rect().center())));
    ASSERT_NE(onChart(), nullptr) << "the dropped sonar has no renderer on the chart";
    EXPECT_TRUE(chartView->devices().contains(sonar));

    VQF::GpsDataRecord fix;
    fix.latitudeDeg = 57.15;
    fix.longitudeDeg = -2.08;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    sonar->onSetGPSRecord(fix);
    sonar->onSetImage(gridGreyFrame());
    // Spans x from -25 to 25 and y from -5 to 30 in display units, a metre each in UTM. The fan
    // reaches 20 * sin(60) = 17.3 to either side and 20 ahead, so it fits whole.
    chartView->glWidget()->setCameraFromViewWidget(QRectF(-25.0, -5.0, 50.0, 35.0));
    QImage shot;
    int grey = 0;
    const bool drawn = QTest::qWaitFor(
        [&] {
            chartView->glWidget()->update();
            QApplication::processEvents();
            shot = chartView->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            // Starts again at each poll, so the count belongs to the latest grab alone; shot and
            // grey still hold that grab's result after the wait ends.
            grey = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c(shot.pixel(x, y));
                    grey += std::abs(c.red() - 200) <= 3 && std::abs(c.green() - 200) <= 3 &&
                            std::abs(c.blue() - 200) <= 3;
                }
            return grey > 1000;
        },
        20000);
    // The picture is saved whether or not the fan was found, so a failed run can be looked at. The
    // folder is made first because QImage::save does not create one.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views"));
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views/sonar_on_chart_in_grid.png"));
    EXPECT_TRUE(drawn) << "the sonar's frame is not on the chart";

    grid->disconnectDeviceController();
    grid.reset();
    source.reset();
    controller.reset();
    gui::clearDeviceFamilies();
}

// The overlays of the frame that list the device.
std::vector<ViewWidget*> overlaysOf(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    std::vector<ViewWidget*> found;
    for (ViewWidget* overlay : frame->getOverlays())
        if (overlay && overlay->devices().contains(device))
            found.push_back(overlay);
    return found;
}

// A sonar without a view of its own shows its toolbar and controls on the
// chart that draws it; disabled in the device list, it takes them off again.
TEST(SonarOnChartInGrid, ADisabledSonarTakesItsOverlaysOffTheChartsFrame)
{
    // No palette, fix or image is set up in this test: it judges device lists and overlays, not
    // pixels.
    gui::registerFrameworkFamilies();
    auto controller = std::make_unique<gui::DeviceController>();
    auto source = std::make_shared<gui::DeviceListViewSource>(*controller);
    auto grid = std::make_unique<ViewController>();
    grid->connectDeviceController(source);
    grid->resize(1000, 600);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const auto sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(controller->deviceList().addDevice(11, false));
    ASSERT_TRUE(sonar);
    const auto chart = std::dynamic_pointer_cast<gui::DeviceChart>(controller->deviceList().addDevice(gui::TypeChart, false));
    ASSERT_TRUE(chart);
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
        10000));
    const std::unique_ptr<QMimeData> icon = gui::makeDeviceDragData(11, int(sonar->getDeviceID()));
    const QWidget* view = chartFrame->viewWidget();
    ASSERT_TRUE(drop(chartFrame, *icon, view->mapTo(chartFrame, view->rect().center())));
    // Makes sure the chart holds the sonar beforehand; otherwise the check after disabling would
    // pass on a chart that never had it.
    ASSERT_TRUE(chartView->devices().contains(sonar));

    // Its own view closed, the chart hosts its overlays.
    grid->onRemoveDevicePtrView(sonar);
    // The overlays must be seen once before the sonar is disabled, or the last wait, for an empty
    // list, would succeed at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlaysOf(chartFrame, sonar).empty(); }, 10000))
        << "the chart shows none of the sonar's overlays";

    controller->deviceList().OnDisableDevice(sonar);
    // The chart's device list must have dropped the sonar as soon as OnDisableDevice returns,
    // while the overlays are given up to 10 seconds to go.
    EXPECT_FALSE(chartView->devices().contains(sonar));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlaysOf(chartFrame, sonar).empty(); }, 10000))
        << "the disabled sonar's overlays stay on the chart's frame";

    // The grid lets go of the source and is destroyed first, then the source, then the controller
    // it was made from.
    grid->disconnectDeviceController();
    grid.reset();
    source.reset();
    controller.reset();
    gui::clearDeviceFamilies();
}

} // namespace
} // namespace views
