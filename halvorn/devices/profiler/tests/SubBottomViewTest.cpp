// The profiler's view and signal indicator under Xvfb. Made by their names
// as the view grid makes them; the view binds one profiler, the indicator
// any number. Over the real back end, the simulated digital head on a
// pseudo-terminal pings two channels with a reflector at a known depth in
// each: the view's pixels show each in its own pane, the view's zoom button
// narrows the echo-time window. A Ctrl drag on the indicator by mouse events
// changes the dynamic range the model holds. Screenshots are kept.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"
#include "devices/profiler/views/DeviceSubBottomProfilerWidget.h"
#include "devices/profiler/views/PSBPSignalIndicator.h"
#include "devices/profiler/views/SubBottomProfilerToolBar.h"
#include "devices/profiler/views/SubBottomProfilerViews.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "opengl/widget/GLWidget.h"
#include "views/ViewFrame.h"

#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"
#include "support/ServerPointer.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include "widgets/ColourButton.h"
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QToolButton>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <chrono>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 13;
constexpr std::uint16_t kHeadNode = 15;
constexpr int kViewLfEcho = 100;   // samples 100..110 of the first channel
constexpr int kViewHfEcho = 250;   // samples 250..260 of the second

int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::shared_ptr<DeviceSubBottomProfiler> newProfiler()
{
    return std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(DeviceSubBottomProfiler::kTypeId));
}

template <typename Condition>
bool arrives(Condition condition)
{
    return testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

} // namespace

TEST(ProfilerViews, TheGridMakesThemByNameAndTheViewTakesOneProfiler)
{
    clearDeviceFamilies();
    const DeviceFamily views = registerSubBottomProfilerViews();
    registerDeviceFamily({DeviceSubBottomProfiler::kTypeId}, views);
    std::unique_ptr<QWidget> named(createViewWidget(QStringLiteral("subbottomprofiler_widget"), nullptr));
    ASSERT_NE(dynamic_cast<DeviceSubBottomProfilerWidget*>(named.get()), nullptr);
    EXPECT_EQ(named->size(), QSize(468, 433));
    std::unique_ptr<QWidget> overlay(createViewWidget(QStringLiteral("sub_bottom_profiler_signal_indicator"), nullptr));
    auto* indicator = dynamic_cast<PSBPSignalIndicator*>(overlay.get());
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->size(), QSize(22, 368));
    std::unique_ptr<QWidget> bar(createViewWidget(QStringLiteral("sub_bottom_profiler_toolbar"), nullptr));
    ASSERT_NE(dynamic_cast<SubBottomProfilerToolBar*>(bar.get()), nullptr);
    std::unique_ptr<QWidget> byType(createDeviceWidget(DeviceSubBottomProfiler::kTypeId, nullptr));
    auto* view = dynamic_cast<DeviceSubBottomProfilerWidget*>(byType.get());
    ASSERT_NE(view, nullptr);

    const auto first = newProfiler();
    const auto second = newProfiler();
    ASSERT_TRUE(view->acceptsDevice(first));
    view->addDevice(first);
    EXPECT_FALSE(view->acceptsDevice(second)) << "one profiler a view";
    ASSERT_NE(view->glWidget(), nullptr);
    EXPECT_EQ(view->glWidget()->objectName(), "subbottomprofiler_glWidget");
    EXPECT_TRUE(view->supportsZoomActions());
    indicator->addDevice(first);
    EXPECT_TRUE(indicator->acceptsDevice(second));
    indicator->addDevice(second);
    EXPECT_EQ(indicator->devices().size(), 2);
    boost::property_tree::ptree saved;
    view->saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("type"), "subbottomprofiler_widget");
    clearDeviceFamilies();
}

// A view whose profiler was removed draws the profiler added next with a
// renderer of its own, and the first profiler's going no longer takes the
// view with it.
TEST(ProfilerViews, AProfilerAddedAfterARemovalIsTheOneDrawn)
{
    const auto first = newProfiler();
    const auto second = newProfiler();
    DeviceSubBottomProfilerWidget view;
    view.addDevice(first);
    QPointer<opengl::GLWidget> oldGl = view.glWidget();
    ASSERT_FALSE(oldGl.isNull());
    view.removeDevice(first);
    ASSERT_TRUE(view.acceptsDevice(second));
    view.addDevice(second);
    ASSERT_NE(view.glWidget(), nullptr) << "nothing bound after the removal";
    EXPECT_TRUE(oldGl.isNull()) << "the removed profiler's picture still draws";
    ASSERT_NE(view.renderer(), nullptr);
    EXPECT_EQ(view.glWidget()->objectName(), "subbottomprofiler_glWidget");
    EXPECT_EQ(view.getDevice(), views::ViewDevicePtr(second));
    EXPECT_EQ(view.devices().size(), 1);
    QPointer<DeviceSubBottomProfilerWidget> alive(&view);
    emit first->deviceRemoved();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull());
}

// A profiler dropped from a view's overlays no longer moves the indicator's
// bars, nor is it driven by the toolbar, whose indications then follow the
// profiler that stays.
TEST(ProfilerViews, AProfilerThatLeftTheOverlaysIsNeitherShownNorDriven)
{
    const auto staying = newProfiler();
    const auto leaving = newProfiler();
    PSBPSignalIndicator indicator;
    indicator.addDevice(staying);
    indicator.addDevice(leaving);
    indicator.removeDevice(leaving);
    EXPECT_EQ(indicator.devices().size(), 1);
    emit leaving->propertyChanged(DeviceSubBottomProfiler::KeyMeanPeak, QVariantList{255u, 255u});
    EXPECT_EQ(indicator.average()->value(), 0) << "the removed profiler's trace reached the bars";
    EXPECT_EQ(indicator.peak()->value(), 0);
    emit staying->propertyChanged(DeviceSubBottomProfiler::KeyMeanPeak, QVariantList{51u, 255u});
    EXPECT_EQ(indicator.average()->value(), 20);
    EXPECT_EQ(indicator.peak()->value(), 100);

    staying->setDrawGrid(false);
    staying->setDrawLabels(false);
    leaving->setDrawGrid(true);
    leaving->setDrawLabels(true);
    SubBottomProfilerToolBar bar;
    bar.addDevice(staying);
    bar.addDevice(leaving);
    ASSERT_TRUE(bar.gridAction(true, true)->isChecked()) << "either profiler's grid shows";
    bar.removeDevice(leaving);
    EXPECT_EQ(bar.devices().size(), 1);
    EXPECT_TRUE(bar.gridAction(false, false)->isChecked()) << "the indications stayed the removed profiler's";
    bar.gridAction(true, false)->trigger();
    EXPECT_TRUE(staying->drawGrid());
    EXPECT_FALSE(staying->drawLabels());
    EXPECT_TRUE(leaving->drawLabels()) << "the toolbar still drives the removed profiler";
    leaving->setDrawGrid(false);
    EXPECT_TRUE(bar.gridAction(true, false)->isChecked()) << "the removed profiler's settings still reach the toolbar";
}

TEST(ProfilerViews, TheIndicatorsSliderShowsTheDynamicRangeAndACtrlDragStretchesIt)
{
    testsupport::ServerPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "the X server's test extension";
    const auto profiler = newProfiler();
    PSBPSignalIndicator indicator;
    indicator.setFixedHeight(300);
    indicator.move(100, 100);   // room on the screen above and below the slider for the drags
    indicator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&indicator, 10000));
    indicator.addDevice(profiler);
    QSlider* slider = indicator.slider();
    profiler->onSetDynamicRangeOn(false);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_TRUE(indicator.toolTip().contains("Yellow = Average Intensity"));
    profiler->onSetDynamicRangeOn(true);
    profiler->onSetDynamicRangeAuto(false);
    ASSERT_TRUE(arrives([&] { return slider->isVisible() && slider->height() == 300; }));
    EXPECT_TRUE(indicator.toolTip().contains("Sensitivity (LMB) / Contrast (Ctrl+LMB)"));
    EXPECT_TRUE(slider->isEnabled());

    // The whole scale gives the tallest handle, at the bottom.
    indicator.setDynamicRange(0, 255);
    EXPECT_EQ(indicator.handleHeight(), 150);
    EXPECT_EQ(slider->value(), 0);
    indicator.setDynamicRange(30, 100);
    ASSERT_EQ(indicator.handleHeight(), 82);
    const int value = slider->value();

    // The drag is the X server's pointer with the server's Ctrl key held, so
    // the slider gets the events and modifiers a user's hand gives it.
    const auto at = [slider](int y) { return slider->mapToGlobal(QPoint(8, y)); };
    const auto buttonsAre = [](Qt::MouseButtons buttons) {
        return arrives([&] { return QGuiApplication::mouseButtons() == buttons; });
    };
    pointer.moveTo(at(150));
    ASSERT_TRUE(arrives([&] { return slider->rect().contains(slider->mapFromGlobal(QCursor::pos())); }));
    pointer.holdControl(true);
    pointer.press();
    ASSERT_TRUE(buttonsAre(Qt::LeftButton));
    EXPECT_EQ(slider->value(), value) << "a Ctrl press does not move the handle";
    pointer.moveTo(at(120));
    ASSERT_TRUE(arrives([&] { return indicator.handleHeight() != 82; }));
    EXPECT_EQ(indicator.handleHeight(), 112);
    const app::DynamicRange& range = profiler->dynamicRange();
    // Handle value 41 of 255 over the 188 pixels beside the band: 30.2 px up, then 112 px of band.
    EXPECT_EQ(slider->value(), 41);
    EXPECT_EQ(range.minimum(), 25);
    EXPECT_EQ(range.maximum(), 120);
    pointer.moveTo(at(-400));   // the screen's top edge
    EXPECT_TRUE(arrives([&] { return indicator.handleHeight() == 150; })) << "at most half the slider";
    pointer.moveTo(at(600));
    EXPECT_TRUE(arrives([&] { return indicator.handleHeight() == 50; })) << "at least a sixth";
    EXPECT_EQ(indicator.handleHeight(), 50);
    pointer.release();
    pointer.holdControl(false);
    ASSERT_TRUE(buttonsAre(Qt::NoButton));
    // Once the button is up a move stretches nothing; a plain press after it
    // marks that the move has been handled.
    pointer.moveTo(at(10));
    pointer.press();
    ASSERT_TRUE(buttonsAre(Qt::LeftButton));
    pointer.release();
    ASSERT_TRUE(buttonsAre(Qt::NoButton));
    EXPECT_EQ(indicator.handleHeight(), 50) << "the gesture ended with the button";

    // The head's running mean and peak fill the two bars.
    emit profiler->propertyChanged(DeviceSubBottomProfiler::KeyMeanPeak, QVariantList{51u, 204u});
    EXPECT_EQ(indicator.average()->value(), 20);
    EXPECT_EQ(indicator.peak()->value(), 80);
}

// Placed over the profiler's view, the indicator's frame takes the height of
// the area that holds it and follows it, the handle placed again for the new
// height.
TEST(ProfilerViews, TheIndicatorsFrameTakesTheHeightOfTheViewArea)
{
    const auto profiler = newProfiler();
    profiler->dynamicRange().setLimits(0, 255);
    auto* view = new DeviceSubBottomProfilerWidget;
    view->addDevice(profiler);
    views::ViewFrame host(view, nullptr);
    host.resize(600, 500);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 10000));
    auto* indicator = new PSBPSignalIndicator;
    indicator->addDevice(profiler);
    profiler->onSetDynamicRangeOn(true);
    // As the view grid places overlays: the frame made on the host, then anchored in it.
    auto* overlay = new views::ViewFrame(&host);
    overlay->setViewWidget(indicator);
    overlay->setOverlay(true);
    host.onAddOverlay(overlay, 2, 3, 2);
    QWidget* area = overlay->parentWidget();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(arrives([&] { return area->height() > 300 && overlay->height() == area->height(); }))
        << "frame " << overlay->height() << ", area " << area->height();
    EXPECT_EQ(overlay->minimumHeight(), overlay->maximumHeight()) << "the frame is fixed at that height";

    const int before = area->height();
    host.resize(600, 700);
    ASSERT_TRUE(arrives([&] { return area->height() > before && overlay->height() == area->height(); }))
        << "frame " << overlay->height() << ", area " << area->height();
    // The whole scale is half the slider's new height.
    ASSERT_TRUE(arrives([&] { return indicator->handleHeight() == indicator->slider()->height() / 2; }))
        << indicator->handleHeight() << " of " << indicator->slider()->height();
}

// The Display page of the profiler's panel drives the view's renderer: keys
// and clicks on the page, the renderer's state read back.
TEST(ProfilerViews, TheDisplayPageSetsTheWiggleTraceTimeRangeAndDynamicRangeOfTheView)
{
    const auto profiler = newProfiler();
    profiler->onSetViewWiggle(false);
    DeviceSubBottomProfilerWidget view;
    view.addDevice(profiler);
    opengl::DeviceSubBottomRenderer* renderer = view.renderer();
    ASSERT_NE(renderer, nullptr);
    DeviceSubBottomProfilerProps panel(profiler, nullptr);
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(panel.findChild<QWidget*>(QStringLiteral("tabDisplay")));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 10000));
    auto* wiggle = panel.findChild<QGroupBox*>(QStringLiteral("groupBox_wiggle"));
    auto* width = panel.findChild<QSpinBox*>(QStringLiteral("spinBox_trace_line_width"));
    auto* timeRange = panel.findChild<QComboBox*>(QStringLiteral("comboBox_time_range"));
    auto* dynamic = panel.findChild<QGroupBox*>(QStringLiteral("groupBox_DynamicRange"));
    auto* automatic = panel.findChild<QCheckBox*>(QStringLiteral("checkBox_AutoDynamicRange"));
    auto* contrast = panel.findChild<QComboBox*>(QStringLiteral("comboBox_DynamicRangeContrast"));
    auto* colour = panel.findChild<widgets::ColourButton*>(QStringLiteral("widget_wiggle_colour"));
    ASSERT_TRUE(wiggle && width && timeRange && dynamic && automatic && contrast && colour);

    // The page opens with the model's values.
    EXPECT_FALSE(wiggle->isChecked());
    ASSERT_EQ(timeRange->count(), 5);
    EXPECT_EQ(timeRange->itemText(0), "1 minute");
    EXPECT_EQ(timeRange->itemText(4), "5 minutes");
    EXPECT_EQ(timeRange->currentIndex(), 1);
    EXPECT_EQ(width->value(), 1);
    EXPECT_TRUE(dynamic->isChecked());
    EXPECT_FALSE(contrast->isEnabled()) << "contrast is chosen only for the automatic range";

    wiggle->setFocus();
    QTest::keyClick(wiggle, Qt::Key_Space);
    EXPECT_TRUE(renderer->viewWiggle());
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Up);
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_FLOAT_EQ(renderer->lineWidth(), 1.5f + 0.5f) << "index 3 is 3 x 0.5 + 0.5 pixels";
    timeRange->setFocus();
    QTest::keyClick(timeRange, Qt::Key_Down);
    QTest::keyClick(timeRange, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(renderer->timeRangeMs(), 4 * 60000.0);

    // The colour dialog's choice becomes the trace colour.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            answer.stop();
            dialog->setCurrentColor(QColor(0, 200, 255));
            dialog->accept();
        }
    });
    answer.start();
    QTest::mouseClick(colour, Qt::LeftButton);
    EXPECT_EQ(renderer->lineColour(), QColor(0, 200, 255));

    // Off, the whole scale is drawn; on again, the model's window.
    profiler->dynamicRange().setLimits(40, 120);
    dynamic->setFocus();
    QTest::keyClick(dynamic, Qt::Key_Space);
    EXPECT_FALSE(profiler->dynamicRange().enabled());
    EXPECT_EQ(renderer->dynamicWindow(), std::make_pair(0.0f, 255.0f));
    QTest::keyClick(dynamic, Qt::Key_Space);
    EXPECT_TRUE(profiler->dynamicRange().enabled());
    EXPECT_EQ(renderer->dynamicWindow(), std::make_pair(40.0f, 120.0f));
    QTest::mouseClick(automatic, Qt::LeftButton, Qt::NoModifier, QPoint(8, automatic->height() / 2));
    EXPECT_TRUE(profiler->dynamicRange().automatic());
    EXPECT_TRUE(contrast->isEnabled());
    contrast->setFocus();
    QTest::keyClick(contrast, Qt::Key_Down);
    EXPECT_EQ(profiler->dynamicRange().contrast(), 2);
}

TEST(ProfilerViews, AWheelStepOfTheServersPointerZoomsAboutTheEchoTimeUnderIt)
{
    testsupport::ServerPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "the X server's test extension";
    const auto profiler = newProfiler();
    profiler->onSetDisplayLFandHF(false);
    DeviceSubBottomProfilerWidget view;
    view.addDevice(profiler);
    opengl::DeviceSubBottomRenderer* renderer = view.renderer();
    ASSERT_NE(renderer, nullptr);
    view.resize(468, 433);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    profiler->onSetRangeDecimetres(300);
    ASSERT_TRUE(arrives([&] { return renderer->rangeMs() > 0.0; }));
    const double R = renderer->rangeMs();

    // A step with the pointer near the top of the pane pulls the bottom of the window up
    // far more than it moves the top; near the bottom, the other way round.
    const sbp::PaneRect& pane = renderer->layout().lfWaterfall;
    opengl::GLWidget* gl = view.glWidget();
    const auto pointAt = [&](double downThePane) {
        const double yUp = pane.top - downThePane * pane.height();
        return gl->mapToGlobal(QPoint(int(pane.left * gl->width()) + 40, int((1.0 - yUp) * gl->height())));
    };
    const struct {
        const char* name;
        double down;
        bool topMovesLess;
    } cases[] = {{"near the top", 0.1, true}, {"near the bottom", 0.9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->zoomReset();
        pointer.moveTo(pointAt(c.down));
        ASSERT_TRUE(arrives([&] { return gl->rect().contains(gl->mapFromGlobal(QCursor::pos())); }));
        pointer.wheel(true);
        ASSERT_TRUE(arrives([&] { return renderer->zoomSteps() == 1; }));
        EXPECT_NEAR(renderer->topZoomMs() + renderer->bottomZoomMs(), 0.04 * R, 1e-6 * R) << "one step of the window";
        if (c.topMovesLess)
            EXPECT_LT(renderer->topZoomMs(), 0.25 * 0.04 * R) << renderer->topZoomMs();
        else
            EXPECT_GT(renderer->topZoomMs(), 0.75 * 0.04 * R) << renderer->topZoomMs();
        pointer.wheel(false);
        ASSERT_TRUE(arrives([&] { return renderer->zoomSteps() == 0; }));
    }
}

TEST(ProfilerToolBar, TheFrequencyCodesOfTheHeadName)
{
    struct Case {
        std::uint8_t codes;
        std::vector<int> kHz;
    };
    const Case cases[] = {
        {0x71, {325, 200}}, {0xB8, {1700, 1500}}, {0xC0, {0, 295}},
        {0xD7, {200, 200}},   // a code above 12 repeats the entry before it
        {0x0E, {0, 0}},       // ... which is 0 for the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(profilerFrequenciesKHz(c.codes), c.kHz) << int(c.codes);
}

TEST(ProfilerToolBar, FollowsAndDrivesTheModelByClicksAndKeys)
{
    const auto profiler = newProfiler();
    SubBottomProfilerToolBar bar;
    bar.addDevice(profiler);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 10000));
    // Before the head's user block the hidden selector offers the two default frequencies.
    EXPECT_FALSE(bar.frequency()->isVisible());
    ASSERT_EQ(bar.frequency()->count(), 2);
    EXPECT_EQ(bar.frequency()->itemText(0), "20kHz");
    EXPECT_EQ(bar.frequency()->itemText(1), "200kHz");
    EXPECT_EQ(bar.resolution()->currentText(), "High");
    EXPECT_TRUE(bar.gridAction(true, true)->isChecked());
    EXPECT_TRUE(bar.frequencyButton()->isChecked());

    QTest::mouseClick(bar.frequencyButton(), Qt::LeftButton);
    EXPECT_FALSE(profiler->settings().displayBothFrequencies);
    QTest::mouseClick(bar.screenLockButton(), Qt::LeftButton);
    EXPECT_EQ(profiler->screenLock(), bar.screenLockButton()->isChecked());
    bar.resolution()->setFocus();
    QTest::keyClick(bar.resolution(), Qt::Key_Down);
    EXPECT_EQ(bar.resolution()->currentText(), "Ultra");
    EXPECT_EQ(profiler->resolution(), 3);
    // The next-resolution property wraps Ultra to Low.
    emit profiler->propertyChanged(DeviceSubBottomProfiler::KeyRatFlag7, true);
    EXPECT_EQ(bar.resolution()->currentText(), "Low");
    EXPECT_EQ(profiler->resolution(), 0);

    bar.gridAction(false, true)->trigger();
    EXPECT_FALSE(profiler->drawGrid());
    EXPECT_TRUE(profiler->drawLabels());
    EXPECT_EQ(bar.gridButton()->icon().cacheKey(), bar.gridAction(false, true)->icon().cacheKey());
    profiler->setDrawLabels(false);
    EXPECT_TRUE(bar.gridAction(false, false)->isChecked());

    QTest::mouseClick(bar.onlineButton(), Qt::LeftButton);
    EXPECT_TRUE(profiler->getStatus().isTransmitting());

    // A second profiler with the grid on shows the grid on.
    const auto other = newProfiler();
    other->setDrawGrid(true);
    bar.addDevice(other);
    EXPECT_TRUE(bar.gridAction(true, true)->isChecked() || bar.gridAction(true, false)->isChecked());
}

TEST(ProfilerToolBar, AReplayedProfilerShowsNoOnlineOrScreenLockButton)
{
    const auto profiler = newProfiler();
    profiler->setReplayMode(true);
    SubBottomProfilerToolBar bar;
    bar.addDevice(profiler);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 10000));
    EXPECT_FALSE(bar.onlineButton()->isVisible());
    EXPECT_FALSE(bar.screenLockButton()->isVisible());
    EXPECT_FALSE(bar.resolution()->isEnabled());
    EXPECT_FALSE(bar.frequency()->isEnabled());
}

namespace {

class ProfilerViewOverBackEnd : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The sonar's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
        model = newProfiler();
        model->setDeviceID(kHeadNode);
        model->getStatus().onSetEnabled(true);
        head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                          scanheadsim::HeadKind::ProfilerDigital);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    scanheadsim::ProfilerPing dualPing(std::uint16_t samples) const
    {
        scanheadsim::ProfilerPing ping;
        ping.twoByteSamples = true;   // both channels interleaved
        ping.samples.assign(2u * samples, 12);
        for (int j = 0; j <= 10; ++j) {
            ping.samples[2 * (kViewLfEcho + j)] = 230;
            ping.samples[2 * (kViewHfEcho + j) + 1] = 230;
        }
        return ping;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<scanheadsim::ScanHeadSim> head;
    std::shared_ptr<DeviceSubBottomProfiler> model;
    std::shared_ptr<DeviceSubBottomProfilerNode> node;
};

} // namespace

TEST_F(ProfilerViewOverBackEnd, TheHeadsTwoChannelsShowTheirReflectorsInTheirOwnPanes)
{
    model->onSetTimeRangeIndex(0);
    model->dynamicRange().setEnabled(false);
    DeviceSubBottomProfilerWidget view;
    view.addDevice(model);
    view.resize(468, 433);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    opengl::DeviceSubBottomRenderer* renderer = view.renderer();
    ASSERT_NE(renderer, nullptr);

    node = std::make_shared<DeviceSubBottomProfilerNode>(model, kUnboundNode);
    addNode(kUnboundNode, node);
    model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
    ASSERT_TRUE(arrives([&] { return node->isBound(); }));
    head->sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived() && head->parametersReceived(); }));
    ASSERT_TRUE(arrives([&] { return head->parameters().adInterval != 0 && head->parameters().bins != 0; }));
    const std::uint16_t samples = head->parameters().bins;
    ASSERT_GT(samples, kViewHfEcho + 20);

    // Pings until three seconds of them are drawn: each waits for the one before to arrive.
    QSignalSpy received(model.get(), &DeviceSubBottomProfiler::processSonarDataReplyMsg);
    int sent = 0;
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            if (received.count() == sent) {
                head->sendProfilerPing(dualPing(samples));
                ++sent;
            }
            QCoreApplication::processEvents();
            const auto ring = renderer->ring().read();
            return renderer->geometry().highWater() > 0 && ring.count() > 2 && ring.back(0).time > 3000;
        },
        std::chrono::seconds(60)));
    const auto newest = renderer->ring().read().back(0);
    EXPECT_EQ(newest.dual, 1);
    EXPECT_EQ(newest.sampleCount, samples);
    EXPECT_EQ(newest.channel2[kViewHfEcho + 5], 230);
    EXPECT_FLOAT_EQ(newest.sampleInterval, static_cast<float>(head->parameters().adInterval * 640.0 / 1e6));

    const QImage image = view.glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/profiler-view-two-channels.png"));
    const auto& l = renderer->layout();
    ASSERT_TRUE(l.hfWaterfall.shown);
    const sbp::EchoWindow w = renderer->window();
    const double drawable = image.width() - 30;
    const auto pixel = [&](const sbp::PaneRect& pane, int sample) {
        const double echo = (sample + 6) * newest.sampleInterval;
        const double yUp = (pane.top - (echo - w.top) / w.span * pane.height()) * image.height();
        const int x = static_cast<int>(pane.right * drawable) - 4;   // just inside the newest columns
        return image.pixelColor(x, image.height() - 1 - static_cast<int>(yUp));
    };
    EXPECT_GT(colourDistance(pixel(l.lfWaterfall, kViewLfEcho), pixel(l.lfWaterfall, kViewHfEcho)), 60);
    EXPECT_GT(colourDistance(pixel(l.hfWaterfall, kViewHfEcho), pixel(l.hfWaterfall, kViewLfEcho)), 60);
    EXPECT_LE(colourDistance(pixel(l.lfWaterfall, kViewLfEcho), pixel(l.hfWaterfall, kViewHfEcho)), 8);

    // The view's zoom button narrows the echo-time window of the renderer, not the camera.
    const double span = renderer->window().span;
    view.glWidget()->onZoomIn();
    EXPECT_EQ(renderer->zoomSteps(), 1);
    EXPECT_NEAR(renderer->window().span, span - 0.02 * renderer->rangeMs(), 1e-9);

    // Choosing "Ultra" on the toolbar sends the head a new parameter block:
    // the whole configuration the model holds, the 20 m range with its
    // sampling under the screen lock (104 x 640 ns, 400 bins) and the gain
    // bytes of both channels among it.
    const auto paramsSent = [&] {
        std::size_t n = 0;
        for (const scanheadsim::Command& c : head->received())
            n += c.type == mechsonar::CmdParams;
        return n;
    };
    const std::size_t before = paramsSent();
    SubBottomProfilerToolBar bar;
    bar.addDevice(model);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 10000));
    ASSERT_EQ(bar.resolution()->currentText(), "High");
    bar.resolution()->setFocus();
    QTest::keyClick(bar.resolution(), Qt::Key_Down);
    EXPECT_EQ(model->resolution(), 3);
    ASSERT_TRUE(arrives([&] { return paramsSent() > before; }));
    const scanheadsim::HeadParameters got = head->parameters();
    const devset::ParamsBInfo& held = model->settings().head;
    EXPECT_EQ(got.rangeDm, 200);
    EXPECT_EQ(got.adInterval, 104);
    EXPECT_EQ(got.bins, 400);
    EXPECT_EQ(got.gain, 84);
    EXPECT_EQ(got.gainHf, 84);
    EXPECT_EQ(got.headControls, held.headControl);
    EXPECT_EQ(got.txFreq[0], held.txLoFrequency);
    EXPECT_EQ(got.txFreq[1], held.txHiFrequency);
    EXPECT_EQ(got.rxFreq[0], held.rxLoFrequency);
    EXPECT_EQ(got.rxFreq[1], held.rxHiFrequency);
    EXPECT_EQ(got.txLen, held.txLength);
    EXPECT_EQ(got.slope[0], held.word14);
    EXPECT_EQ(got.slope[1], held.word15);
    EXPECT_EQ(got.lockout, held.lockoutMm);
}
