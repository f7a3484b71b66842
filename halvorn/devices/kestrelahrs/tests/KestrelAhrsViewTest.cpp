// The unit's views under Xvfb. From the add-device table the unit gets its
// view in the grid; the simulator on its pseudo-terminal, read by the real
// back end, moves the altitude traces and the heading tape (screenshots
// kept). The view's zoom keys and wheel move the chart's window; the chart
// and the tape take the compact layout below 962 px, and the tape's ticks are
// drawn smoothed and its artificial horizon cut to its disc; the toolbar
// takes its sizes and read-outs.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/NodesToClient.h"
#include "views/DeviceListViewSource.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/model/KestrelAhrsFamily.h"
#include "devices/kestrelahrs/panel/DeviceKestrelAHRSProps.h"
#include "devices/kestrelahrs/render/DeviceKestrelAHRSRenderer.h"
#include "devices/kestrelahrs/render/HeadingKestrelRenderer.h"
#include "devices/kestrelahrs/views/DeviceKestrelAHRSWidget.h"
#include "devices/kestrelahrs/views/DeviceKestrelToolbar.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "gui/ClientNode.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "KestrelSim.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <chrono>
#include <memory>

namespace {

constexpr std::uint16_t kLinePort = 8;

rdx::CommPortEntry listedPort(const std::string& name, std::uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

template <typename Condition>
bool processUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

QString artefact(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/kestrelahrs"));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/kestrelahrs/") + name;
}

std::shared_ptr<gui::DeviceKestrelAHRS> makeUnit()
{
    auto unit = std::make_shared<gui::DeviceKestrelAHRS>(gui::DeviceCatalogue().findType(gui::TypeKestrelAhrs));
    unit->getStatus().onSetEnabled(true);
    return unit;
}

VQF::AltimeterDataRecord reading(char channel, double range, std::uint32_t timeOfDayMs)
{
    VQF::AltimeterDataRecord r;
    r.channel = channel;
    r.rangeM = range;
    r.altitudeM = range;
    r.valid = 1;
    r.timeOfDayMs = timeOfDayMs;
    return r;
}

// Pixels of the image that are neither black nor grey.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    return count;
}

class KestrelAhrsInGrid : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        const rdx::CommPortMapping ports{listedPort("COM" + std::to_string(kLinePort), kLinePort)};
        console::DeviceController::instance().handleLumoraStatus(0, ports);

        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        controllertest::handNodesToClient(*controller, *client);
        controller->onUpdateComPortsOnDevices(ports);
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        grid->connectDeviceController(source);
        grid->resize(1000, 560);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
        ClientFixture::TearDown();
    }

    gui::DeviceKestrelAHRSWidget* unitView() const
    {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<gui::DeviceKestrelAHRSWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }

    // The unit is offered in the add-device table to developers.
    devicestest::ScopedRunMode developer{app::RunMode::developer, true};
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    kestrelsim::KestrelSim unit{line.masterFd()};
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
};

TEST_F(KestrelAhrsInGrid, TheSimulatorsLinesMoveTheTracesAndTheHeadingTape)
{
    gui::DeviceManagerWidget manager(controller.get());
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    manager.onShowAddDevices();
    auto* table = manager.findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* entry = nullptr;
    for (gui::DeviceTableItem* item : table->items())
        if (item->deviceType().id() == gui::TypeKestrelAhrs)
            entry = item;
    ASSERT_NE(entry, nullptr) << "the unit is offered in the add-device table";
    QTest::mouseDClick(entry->button(), Qt::LeftButton);
    const gui::DeviceBasePtr device = controller->deviceList().findDevice(gui::TypeKestrelAhrs, 45);
    ASSERT_TRUE(device);
    auto model = std::dynamic_pointer_cast<gui::DeviceKestrelAHRS>(device);
    ASSERT_TRUE(model);
    model->getStatus().onSetEnabled(true);
    EXPECT_NE(manager.findChild<gui::DeviceKestrelAHRSProps*>(), nullptr) << "the unit's panel in the device manager";
    gui::DeviceKestrelAHRSWidget* view = unitView();
    ASSERT_NE(view, nullptr) << "the grid opens the unit's view";
    ASSERT_NE(view->glWidget(), nullptr);
    EXPECT_EQ(view->glWidget()->objectName(), "Kestrel_Altimeter_glWidget");

    // The offered port opens the unit at node 45 in the back end; its lines come back to the view.
    // The unit offered a port picks it when none was chosen.
    if (model->port().empty() || model->port() == "<None>")
        model->onSetSerialPort("COM" + std::to_string(kLinePort));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(device);
        return node && node->nodeID() == 45;
    }));
    const auto& chart = view->altitudeRenderer()->chart();
    ASSERT_TRUE(processUntil([&] { return chart.history('A').size() >= 6 && chart.history('B').size() >= 6; }));
    ASSERT_TRUE(processUntil([&] { return view->headingRenderer()->heading() > 0.0; }));
    const QImage first = view->glWidget()->grabFramebuffer();
    first.save(artefact(QStringLiteral("view-first.png")));
    const double firstHeading = view->headingRenderer()->heading();
    const QStringList firstTape = view->headingRenderer()->drawnLabels();
    const std::size_t samples = chart.history('A').size();

    ASSERT_TRUE(processUntil([&] { return chart.history('A').size() >= samples + 10; }));
    ASSERT_TRUE(processUntil([&] { return view->headingRenderer()->heading() != firstHeading; }));
    const QImage second = view->glWidget()->grabFramebuffer();
    second.save(artefact(QStringLiteral("view-second.png")));
    grid->grab().save(artefact(QStringLiteral("grid.png")));
    EXPECT_NE(first, second) << "the traces and the tape moved";
    EXPECT_NE(view->headingRenderer()->drawnLabels().front(), firstTape.front()) << "the readout follows the heading";
    // Both channels' traces in their colours (red and yellow by default) are on the screen.
    EXPECT_GT(colouredPixels(second), 200);
    // The records the model got are the simulator's: ranges within its 12-28 m swing.
    EXPECT_GE(model->altitudeRecord().rangeM, 8.0);
    EXPECT_LE(model->altitudeRecord().rangeM, 28.0);
    EXPECT_EQ(model->compassRecord().statusFlags, 7u);
}

TEST(KestrelAhrsView, ZoomKeysAndTheWheelMoveTheChartWindow)
{
    gui::registerKestrelAhrsFamily();
    std::unique_ptr<QWidget> made(gui::createViewWidget(QStringLiteral("kestrelahrs_widget"), nullptr));
    auto* view = dynamic_cast<gui::DeviceKestrelAHRSWidget*>(made.get());
    ASSERT_NE(view, nullptr);
    auto unit = makeUnit();
    ASSERT_TRUE(view->acceptsDevice(unit));
    view->addDevice(unit);
    EXPECT_FALSE(view->acceptsDevice(makeUnit())) << "one unit a view";
    EXPECT_TRUE(view->supportsZoomActions());
    view->resize(961, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* renderer = view->altitudeRenderer();
    ASSERT_TRUE(processUntil([&] { return renderer->chart().width() == 961; }));
    EXPECT_TRUE(renderer->chart().compact());
    EXPECT_EQ(renderer->chart().columns(), 5);
    EXPECT_EQ(renderer->labelPixels(), 12u);
    EXPECT_FLOAT_EQ(view->headingRenderer()->scale(), 0.75f);
    EXPECT_EQ(view->headingRenderer()->textPixels(), 10u);
    view->resize(962, 400);
    ASSERT_TRUE(processUntil([&] { return renderer->chart().width() == 962; }));
    EXPECT_FALSE(renderer->chart().compact());
    EXPECT_EQ(renderer->chart().columns(), 10);
    EXPECT_EQ(renderer->labelPixels(), 16u);
    EXPECT_FLOAT_EQ(view->headingRenderer()->scale(), 1.0f);

    view->onPropertyChanged(gui::DeviceKestrelAHRSWidget::ZoomOut, true);
    view->onPropertyChanged(gui::DeviceKestrelAHRSWidget::ZoomOut, true);
    EXPECT_EQ(renderer->chart().range(), 40.0f);
    view->onPropertyChanged(gui::DeviceKestrelAHRSWidget::ZoomIn, true);
    EXPECT_EQ(renderer->chart().range(), 45.0f);
    // The wheel over the chart: a notch up moves the far end, with Control alone the near end.
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 100);
        QWheelEvent event(at, view->glWidget()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->glWidget(), &event);
    };
    wheel(Qt::ControlModifier);
    EXPECT_EQ(renderer->chart().origin(), 5.0f);
    wheel(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(renderer->chart().range(), 50.0f);
    EXPECT_EQ(renderer->chart().origin(), 5.0f);
    view->onPropertyChanged(gui::DeviceKestrelAHRSWidget::ZoomReset, true);
    EXPECT_EQ(renderer->chart().range(), 50.0f);
    EXPECT_EQ(renderer->chart().origin(), 0.0f);

    // Drawn with records: the labels are the window's and the traces are in the view.
    for (int i = 0; i < 50; ++i) {
        unit->onProcessAltimeterRecord(reading('A', 10.0 + i % 10, 36000000u + std::uint32_t(i) * 1000u));
        unit->onProcessAltimeterRecord(reading('B', 30.0 - i % 10, 36000000u + std::uint32_t(i) * 1000u));
    }
    const QImage image = view->glWidget()->grabFramebuffer();
    image.save(artefact(QStringLiteral("chart-962.png")));
    EXPECT_TRUE(renderer->drawnLabels().contains(QStringLiteral("50.00m")));
    EXPECT_TRUE(renderer->drawnLabels().contains(QStringLiteral("10:00:00")));
    EXPECT_GT(colouredPixels(image), 200);

    boost::property_tree::ptree saved;
    view->saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("type"), "kestrelahrs_widget");
    QPointer<QWidget> watched = made.release();
    unit->emitDeviceRemoved();
    EXPECT_TRUE(processUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }));
    gui::clearDeviceFamilies();
}

// The tape's ticks, thinner than two pixels and placed at fractions of a
// pixel by the heading, are drawn smoothed: their edges blend into what lies
// behind instead of the whole line snapping to one column of full colour.
TEST(KestrelAhrsView, TheHeadingTapesTicksAreDrawnSmoothed)
{
    auto unit = makeUnit();
    gui::DeviceKestrelAHRSWidget view;
    view.addDevice(unit);
    view.resize(1000, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(processUntil([&] { return view.headingRenderer()->scale() == 1.0f; }));
    VQF::CompassDataRecord record;
    record.heading = 7.3;
    unit->onProcessCompassRecord(record);
    ASSERT_TRUE(processUntil([&] { return view.headingRenderer()->heading() == 7.3; }));
    const QImage image = view.glWidget()->grabFramebuffer();
    image.save(artefact(QStringLiteral("tape-ticks.png")));
    const int width = image.width();
    // Halfway down the shortest ticks, which hang 6 px from the tape's base line 24 px under the top.
    const int row = 27;
    ASSERT_GT(image.height(), row);
    int tickPixels = 0;
    int blended = 0;
    for (int x = width / 2 - 240; x < width / 2 + 240; ++x) {
        const QColor c(image.pixel(x, row));
        if (c.green() - std::max(c.red(), c.blue()) < 60)
            continue;   // behind the tape, not on a tick
        ++tickPixels;
        blended += c.green() < 235;
    }
    EXPECT_GE(tickPixels, 70) << "the 80 ticks of the visible tape are green";
    EXPECT_GE(blended, 40) << "every other tick has a blended edge: " << blended << " of " << tickPixels;
}

// The artificial horizon is cut to a disc: sky and ground inside it, turned
// with the roll, and nothing of the picture in the square's corners.
TEST(KestrelAhrsView, TheArtificialHorizonIsCutToItsDisc)
{
    auto unit = makeUnit();
    gui::DeviceKestrelAHRSWidget view;
    view.addDevice(unit);
    view.resize(1000, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(processUntil([&] { return view.headingRenderer()->scale() == 1.0f; }));
    const auto sky = [](QColor c) { return c.blue() - c.red() > 80; };
    const auto ground = [](QColor c) { return c.red() - c.blue() > 40; };
    // The disc's centre: 532 px right of the tape's left end, 50 px under the top.
    const QPoint centre(1000 / 2 - 240 + 532, 50);
    const struct {
        double roll;
        QPoint skyward;   // from the centre, a point that shows sky; its mirror shows ground
    } cases[] = {{0.0, {0, -15}}, {90.0, {-15, 0}}, {-90.0, {15, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        VQF::CompassDataRecord record;
        record.heading = 100.0 + c.roll;   // a new heading repaints even where the roll is that of the last case
        record.roll = c.roll;
        unit->onProcessCompassRecord(record);
        ASSERT_TRUE(processUntil([&] { return view.headingRenderer()->roll() == c.roll; }));
        const QImage image = view.glWidget()->grabFramebuffer();
        image.save(artefact(QStringLiteral("horizon-%1.png").arg(c.roll)));
        const QColor up(image.pixel(centre + c.skyward));
        const QColor down(image.pixel(centre - c.skyward));
        EXPECT_TRUE(sky(up)) << up.name().toStdString();
        EXPECT_TRUE(ground(down)) << down.name().toStdString();
        for (const QPoint corner : {QPoint(-34, -34), QPoint(34, -34), QPoint(-34, 34), QPoint(34, 34)}) {
            const QColor outside(image.pixel(centre + corner));
            EXPECT_FALSE(sky(outside) || ground(outside)) << "the picture shows outside the disc at " << corner.x()
                                                          << ", " << corner.y() << ": " << outside.name().toStdString();
        }
    }
}

// A view whose unit was removed draws the unit added next with renderers of
// its own, and the first unit's going no longer takes the view with it; the
// toolbar then shows only the new unit's readings.
TEST(KestrelAhrsView, AUnitAddedAfterARemovalIsTheOneShown)
{
    auto first = makeUnit();
    auto second = makeUnit();
    gui::DeviceKestrelAHRSWidget view;
    view.addDevice(first);
    QPointer<opengl::GLWidget> oldGl = view.glWidget();
    ASSERT_FALSE(oldGl.isNull());
    view.removeDevice(first);
    ASSERT_TRUE(view.acceptsDevice(second));
    view.addDevice(second);
    ASSERT_NE(view.glWidget(), nullptr) << "nothing bound after the removal";
    EXPECT_TRUE(oldGl.isNull()) << "the removed unit's chart still draws";
    ASSERT_NE(view.altitudeRenderer(), nullptr);
    EXPECT_EQ(view.getDevice(), views::ViewDevicePtr(second));
    EXPECT_EQ(view.devices().size(), 1);
    EXPECT_EQ(view.altitudeRenderer()->chart().range(), 50.0f);
    view.onPropertyChanged(gui::DeviceKestrelAHRSWidget::ZoomOut, true);
    EXPECT_EQ(view.altitudeRenderer()->chart().range(), 45.0f) << "the zoom keys reach the new unit's chart";

    gui::DeviceKestrelToolbar toolbar;
    toolbar.addDevice(first);
    toolbar.removeDevice(first);
    toolbar.addDevice(second);
    auto* a200 = toolbar.findChild<QLineEdit*>(QStringLiteral("lineEdit_Altitude200"));
    first->onProcessAltimeterRecord(reading('A', 7.0, 1));
    EXPECT_EQ(a200->text(), QString()) << "a removed unit's reading reached the toolbar";
    second->onProcessAltimeterRecord(reading('A', 9.0, 1));
    EXPECT_EQ(a200->text(), "9m");

    QPointer<gui::DeviceKestrelAHRSWidget> viewAlive(&view);
    QPointer<gui::DeviceKestrelToolbar> toolbarAlive(&toolbar);
    first->emitDeviceRemoved();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(viewAlive.isNull());
    EXPECT_FALSE(toolbarAlive.isNull());
}

TEST(KestrelAhrsToolbar, TakesItsSizesAndShowsTheReadouts)
{
    gui::registerKestrelAhrsFamily();
    std::unique_ptr<QWidget> made(gui::createViewWidget(QStringLiteral("DeviceKestrelAHRS_toolbar"), nullptr));
    auto* toolbar = dynamic_cast<gui::DeviceKestrelToolbar*>(made.get());
    ASSERT_NE(toolbar, nullptr);
    auto unit = makeUnit();
    ASSERT_TRUE(toolbar->acceptsDevice(unit));
    toolbar->addDevice(unit);
    toolbar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar));
    EXPECT_EQ(toolbar->size(), QSize(340, 120)) << "both optional groups hidden";
    emit unit->setSize4Display(true);
    EXPECT_EQ(toolbar->size(), QSize(230, 120));
    gui::KESTRELAHRSGUIConfig config = unit->guiConfig();
    config.displayHprInToolBar = true;
    unit->onSetKestrelAHRSGuiCfg(config);
    EXPECT_EQ(toolbar->size(), QSize(230, 245));
    emit unit->setSize4Display(false);
    EXPECT_EQ(toolbar->size(), QSize(340, 245));
    EXPECT_TRUE(toolbar->findChild<QGroupBox*>(QStringLiteral("groupBox_attitude"))->isVisible());
    EXPECT_FALSE(toolbar->findChild<QGroupBox*>(QStringLiteral("groupBox3D"))->isVisible());

    auto* a200 = toolbar->findChild<QLineEdit*>(QStringLiteral("lineEdit_Altitude200"));
    auto* a500 = toolbar->findChild<QLineEdit*>(QStringLiteral("lineEdit_Altitude500"));
    unit->onProcessAltimeterRecord(reading('A', 12.345678, 1));
    EXPECT_EQ(a200->text(), "12.3457m");
    VQF::AltimeterDataRecord invalid = reading('B', 3.0, 1);
    invalid.valid = 0;
    unit->onProcessAltimeterRecord(invalid);
    EXPECT_EQ(a500->text(), "Not valid");
    gui::KESTRELAHRSParams params = unit->params();
    params.interrogateKa500 = 0;
    unit->onSetKestrelAHRSParams(params);
    unit->onProcessAltimeterRecord(reading('B', 4.0, 1));
    EXPECT_EQ(a500->text(), "Not valid") << "a channel not interrogated leaves its read-out";
    EXPECT_EQ(toolbar->findChild<QGroupBox*>(QStringLiteral("groupBox_altitude"))->title(), "Range to Seabed");
    VQF::CompassDataRecord compass;
    compass.heading = 12.5;
    compass.pitch = 3;
    compass.roll = -4;
    unit->onProcessCompassRecord(compass);
    for (const char* name : {"lineEdit_Heading", "lineEdit_Pitch", "lineEdit_Roll"})
        EXPECT_EQ(toolbar->findChild<QLineEdit*>(QString::fromLatin1(name))->text(), "0 deg") << name;
    compass.statusFlags = 7;
    unit->onProcessCompassRecord(compass);
    EXPECT_EQ(toolbar->findChild<QLineEdit*>(QStringLiteral("lineEdit_Roll"))->text(), "-4 deg");
    toolbar->grab().save(artefact(QStringLiteral("toolbar.png")));
    gui::clearDeviceFamilies();
}

} // namespace
