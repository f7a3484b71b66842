// A survey crew's serial instruments in the window, end to end: a GPS, a
// depth sensor, a bathymetric sensor, a scanning sonar and a sub-bottom
// profiler, each on a simulator at the far end of a pseudo-terminal, are
// added from the window's add-device table and given their port by typing its path into their panel,
// all with real mouse and key events. Their views fill from the real back
// end; the record and replay tool bar records them, and the recording, opened
// from the same tool bar, is replayed at 1x and at 4x. The records each replay
// hands on equal, one by one, the records an independent reader finds in the
// recorded file, and every view shows after the replay what it showed when
// the recording ended. A screenshot of every step is kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"
#include "ReplaySteps.h"

#include "console/recorders/RecorderMessages.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/views/DeviceBathyToolbar.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/views/DeviceDepthWidget.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/views/DeviceGpsWidget.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/views/DeviceSubBottomProfilerWidget.h"
#include "opengl/widget/GLWidget.h"
#include "gui/RunState.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/testsupport/TypeInto.h"
#include "application/theme/AppThemes.h"
#include "support/PseudoTerminal.h"

#include "BathySim.h"
#include "DepthSim.h"
#include "NmeaSim.h"
#include "ScanHeadSim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

// The GPS and the scanning sonar are looked up by these type numbers, both to add them from the
// table and to find them again after the replay. The other three instruments take theirs from
// their model's kTypeId.
constexpr int kSuiteGpsType = 34;
constexpr int kSuiteScanningSonarType = 8;
// Each simulator answers under its node number, and the record keys below reuse it. The scanning
// head and the profiler both file their replies as kind 3, so only their different nodes, 2 and
// 15, keep the two streams apart.
constexpr std::uint8_t kHeadNode = 2;
constexpr std::uint8_t kBathyNode = 40;
constexpr std::uint8_t kProfilerNode = 15;
// A key is the node first, then the record kind. The replay handlers in the test file under the
// same kinds: 1 for GPS, 10 for depth, 13 for bathymetric readings and 3 for raw head replies. A
// number changed here has to change there too, or the stream stays empty and the wait for it runs
// out.
constexpr RecordKey kGpsRecords{245, 1};
constexpr RecordKey kDepthRecords{227, 10};
constexpr RecordKey kBathyReadings{kBathyNode, 13};
constexpr RecordKey kHeadReplies{kHeadNode, 3};
constexpr RecordKey kProfilerReplies{kProfilerNode, 3};
// However slow the machine, each family's share of the recording.
constexpr int kSuiteMinRecordedEach = 8;
// The share of the scanning sonar's view a sweep of a few replies lights at
// least. How far the head turns while recording follows the machine's load
// (one reply of a degree or two is about 0.04 of a percent), so the replayed
// sweep is held to half of what the recording lit, not to a fixed sector.
constexpr double kSweepShown = 0.005;
// The shortest recording, timed from just before the sensors start. At one tick per 100 ms it
// gives about 60 ticks, so some 12 GPS epochs and 30 depth lines, which is above the minimum of 8
// for each family.
constexpr int kSuiteMinRecordMs = 6000;
constexpr int kSuiteTickMs = 100;

// The share of a sonar view's pixels in the palette's colours (its background and grid are grey).
double litShare(opengl::SonarGLWidget* view)
{
    // One fixed pixel format, so the colour arithmetic below does not depend on what the
    // framebuffer hands back.
    const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // Every fourth pixel of every fourth row is looked at, about one in sixteen. That is enough
    // for a share and keeps repeated polling cheap.
    int lit = 0, seen = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c(image.pixel(x, y));
            ++seen;
            // The spread between the strongest and weakest channel tells colour from grey. A grey
            // of (90, 90, 90) has spread 0 and does not count; (200, 120, 40) has 160, above 80,
            // and counts as lit.
            lit += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    // An empty image has no samples, so the share is 0 instead of a division by zero.
    return seen ? double(lit) / seen : 0.0;
}

// The fixture owns both ends of the instruments' side: the pseudo-terminals and the simulators
// that write to them. The test body drives the simulators and works the window; the helpers here
// find a device's view and wrap the shared device manager steps.
class SerialSuiteDay : public WindowSession {
protected:
    void SetUp() override
    {
        // The look the program gives itself before its window opens: its style and its theme's palette.
        m_palette = QApplication::palette();
        // Style, default palette and theme go in this order: the default palette is read from the
        // style just set, and the theme is applied on top of it. All of it precedes the base
        // set-up, so the window starts with the final look.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
        app::AppThemes::apply(app::AppThemes().currentPalette());
        WindowSession::SetUp();
        // The add-device table offers the sub-bottom profiler to a developer's start only.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        // The ticker goes first. Its handler holds references to local variables of the test body,
        // which are gone by now if an ASSERT ended the test early, so it must not fire during the
        // rest of the tear-down.
        ticker.stop();
        gps.stop();
        head.stopRotating();
        profilerHead.stopRotating();
        // The simulators are quiet before the base class takes the window down, so no new data
        // comes in while it closes.
        bathySensor.reset();
        WindowSession::TearDown();
        leaveDeveloperMode();
        // The palette belongs to the whole application, so it is put back for the tests that run
        // after this one in the same process.
        QApplication::setPalette(m_palette);
    }

    // Finds the view of the wanted type that shows this device, or null if there is none. Callers
    // have to check the result.
    template <typename View>
    View* viewOf(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames()) {
            // Hidden frames, frames without a view and frames of other devices are passed over, so
            // a view of the same type that belongs to another instrument is not returned.
            if (!frame->isVisible() || !frame->viewWidget() || !frame->viewWidget()->devices().contains(device))
                continue;
            // The wanted type may be the frame's view itself or a widget nested inside it, as a GL
            // widget can be, so both are tried.
            if (auto* view = qobject_cast<View*>(frame->viewWidget()))
                return view;
            if (auto* view = frame->viewWidget()->findChild<View*>())
                return view;
        }
        return nullptr;
    }
    // Looks first for the tool bar laid over the device's own frame, and failing that takes the
    // first visible one in the window. The second search does not look at the device, so the
    // result is certain only while the window holds a single bathymetric sensor.
    bathy::DeviceBathyToolbar* bathyToolbar(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->isVisible() && frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                if (auto* bar = qobject_cast<bathy::DeviceBathyToolbar*>(frame->findOverlayView("DeviceBathyToolbar")))
                    return bar;
        for (auto* bar : window->findChildren<bathy::DeviceBathyToolbar*>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }
    // The namespace is spelled out because the bare name would find this member itself and hide
    // the free function. The two wrappers below do it for the same reason.
    gui::DeviceBasePtr deviceOfType(int type) const { return endtoend::deviceOfType(*window, type); }
    // Returns the added device, or null if the step failed. A fatal ASSERT cannot be used in a
    // function that returns a value, so this only notes the failure and the test body asserts on
    // the pointer before using it.
    gui::DeviceBasePtr addFromTable(int type, const char* step)
    {
        gui::DeviceBasePtr added;
        EXPECT_TRUE(endtoend::addFromTable(*window, type, added, [&] { screenshot(QStringLiteral("%1-table").arg(step)); }));
        return added;
    }
    ::testing::AssertionResult typePort(const char* boxName, const std::string& path)
    {
        return endtoend::typePort(*window, boxName, path);
    }

    // Members are built in the order they are declared, and each simulator takes its line's master
    // descriptor in its initialiser. Every line therefore has to stand before its simulator.
    testsupport::PseudoTerminal gpsLine;
    testsupport::PseudoTerminal depthLine;
    testsupport::PseudoTerminal bathyLine;
    testsupport::PseudoTerminal headLine;
    // The options are built by a lambda called on the spot, since a member initialiser has no room
    // for statements. The GPS sends just the two sentence types listed.
    nmeasim::NmeaSim gps{gpsLine.masterFd(), [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc};
                             return options;
                         }()};
    depthsim::DepthSim depthSensor{depthLine.masterFd()};
    // A pointer, because this simulator is made in the middle of the test, once the sensor's panel
    // has been switched to its serial connection.
    std::unique_ptr<bathysim::BathySim> bathySensor;
    scanheadsim::ScanHeadSim head{headLine.masterFd(), kHeadNode};
    testsupport::PseudoTerminal profilerLine;
    scanheadsim::ScanHeadSim profilerHead{profilerLine.masterFd(), kProfilerNode, scanheadsim::HeadKind::ProfilerDigital};
    QTimer ticker;

private:
    QPalette m_palette;
};

// The values read from the views when recording stops, and the records read from the file, are the
// two references for both replay passes. ASSERT guards what later steps build on; EXPECT is used
// for comparisons, so one mismatch does not hide the others.
TEST_F(SerialSuiteDay, EachInstrumentAddedFromTheTableIsRecordedAndReplayedAt1xAnd4xIntoItsView)
{
    // The recording is written here and the folder is deleted when the test ends, so the archive
    // is copied to the artefacts further down.
    QTemporaryDir logFolder;
    ASSERT_TRUE(logFolder.isValid());
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    screenshot("suite-01-started");

    // The Devices button opens the device manager.
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    // The manager may not exist yet or may exist unseen, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));

    // Each instrument from the add-device table, its port typed into its panel.
    const gui::DeviceBasePtr gpsModel = addFromTable(kSuiteGpsType, "suite-02-gps");
    ASSERT_TRUE(gpsModel);
    ASSERT_TRUE(typePort("comboBox_ConnPort", gpsLine.slavePath()));
    const gui::DeviceBasePtr depthModel = addFromTable(gui::DeviceDepth::kTypeId, "suite-03-depth");
    ASSERT_TRUE(depthModel);
    ASSERT_TRUE(typePort("comboBox_ConnPort", depthLine.slavePath()));
    const gui::DeviceBasePtr bathyModel = addFromTable(gui::DeviceBathy::kTypeId, "suite-04-bathy");
    ASSERT_TRUE(bathyModel);
    screenshot("suite-04-bathy-panel");
    // The bathymetric sensor's serial connection, stepped to with the arrow keys.
    ASSERT_TRUE(chooseEntry(*window, "comboBox_ConnPort", QStringLiteral("Serial")));
    // The simulator is on the line before the port is typed, so it is already there when the
    // program opens the port.
    bathySensor = std::make_unique<bathysim::BathySim>(bathyLine.masterFd(), kBathyNode, bathysim::Generation::V7);
    ASSERT_TRUE(typePort("comboBox_SerPort", bathyLine.slavePath()));
    const gui::DeviceBasePtr sonarModel = addFromTable(kSuiteScanningSonarType, "suite-05-scanning-sonar");
    ASSERT_TRUE(sonarModel);
    ASSERT_TRUE(typePort("comboBox_SerPort", headLine.slavePath()));
    const gui::DeviceBasePtr profilerModel = addFromTable(gui::DeviceSubBottomProfiler::kTypeId, "suite-06-profiler");
    ASSERT_TRUE(profilerModel);
    ASSERT_TRUE(typePort("comboBox_SerPort", profilerLine.slavePath()));
    screenshot("suite-06-all-added");
    // The signals and status calls used below belong to the concrete models. A cast to the wrong
    // type gives null, and the single assertion after them catches all five.
    auto* gpsLive = dynamic_cast<gui::DeviceGps*>(gpsModel.get());
    auto* depthLive = dynamic_cast<gui::DeviceDepth*>(depthModel.get());
    auto* bathyLive = dynamic_cast<gui::DeviceBathy*>(bathyModel.get());
    auto* sonarLive = dynamic_cast<gui::DeviceMechanicalSonar*>(sonarModel.get());
    auto* profilerLive = dynamic_cast<gui::DeviceSubBottomProfiler*>(profilerModel.get());
    ASSERT_TRUE(gpsLive && depthLive && bathyLive && sonarLive && profilerLive);

    // The live records each model shows.
    std::array<int, 5> shown{};
    // The time of the latest fix the model passed on. It is compared with the simulator's last
    // epoch to tell when the final one has come through.
    std::int64_t lastFixShown = -1;
    QObject::connect(gpsLive, &gui::DeviceGps::processGpsRec, window.get(), [&](VQF::GpsDataRecord r) {
        ++shown[0];
        lastFixShown = r.fixTime;
    });
    QObject::connect(depthLive, &gui::DeviceDepth::processDepthRec, window.get(),
                     [&](VQF::DepthDataRecord) { ++shown[1]; });
    QObject::connect(bathyLive, &gui::DeviceBathy::processBathyDataRec, window.get(),
                     [&](VQF::DuskfinBathyRec) { ++shown[2]; });
    QObject::connect(sonarLive, &gui::DeviceMechanicalSonar::processSonarDataReplyMsg, window.get(),
                     [&](const mechsonar::SonarDataReplyMsg&) { ++shown[3]; });
    QObject::connect(profilerLive, &gui::DeviceSubBottomProfiler::processSonarDataReplyMsg, window.get(),
                     [&](const sbp::SonarDataReplyMsg&) { ++shown[4]; });

    // Each sensor heard: the heads past their start-up, a fix and a depth shown.
    ASSERT_TRUE(processUntil([&] { return bathyLive->getStatus().isAlive(); }, 60s));
    bathySensor->sendDataReply({1013.25 + 1005.4, 12.0, 40.0, 30.0});
    ASSERT_TRUE(processUntil([&] { return bathyLive->v7UserBlockReceived() && bathyLive->fpgaCalibrationReceived(); }, 60s));
    // The head announces itself only after the sonar's model has been bound to a real node. The
    // profiler below waits in the same way.
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(sonarModel);
        return node && node->nodeID() != gui::kUnboundNode;
    }, 60s));
    head.sendAlive();
    // The start-up is a conversation, and each step waits for the one before: the head reports
    // alive, receives its parameters, then sends its user block, which the model has to register.
    // The parameters are also needed below to work out the sweep.
    ASSERT_TRUE(processUntil([&] { return head.parametersReceived(); }, 60s));
    head.sendUserBlock();
    ASSERT_TRUE(processUntil([&] { return sonarLive->digSonUserReceived(); }, 60s));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(profilerModel);
        return node && node->nodeID() != gui::kUnboundNode;
    }, 60s));
    profilerHead.sendAliveFlags(0x80);
    ASSERT_TRUE(processUntil([&] {
        // The bin count has to be known and not zero, because the trace sent during the recording
        // is sized from it.
        return profilerLive->digSonUserReceived() && profilerHead.parametersReceived() &&
               profilerHead.parameters().bins != 0;
    }, 60s));
    // A trace of both channels, each with its own reflector.
    scanheadsim::ProfilerPing profilerPing;
    profilerPing.twoByteSamples = true;
    // Two values for each bin the head was told to use. With 400 bins the trace holds 800 values
    // of 12, and the loop below raises those at 200 to 239 to 230, a band that stands out in the
    // view.
    profilerPing.samples.assign(2u * profilerHead.parameters().bins, 12);
    for (std::size_t i = profilerPing.samples.size() / 4; i < profilerPing.samples.size() / 4 + 40; ++i)
        profilerPing.samples[i] = 230;
    const scanheadsim::HeadParameters params = head.parameters();
    // The head steps through the sector the program set, not one made up here. The list must not
    // be empty, since the ticker divides by its size to wrap around.
    const std::vector<std::uint16_t> steps =
        scanheadsim::ScanHeadSim::sectorSteps(params.leftLimit, params.rightLimit, params.stepSize);
    ASSERT_FALSE(steps.empty());
    // The condition sends as well as checks: each poll writes another epoch and another depth
    // line, so one lost while a port is still opening does no harm.
    ASSERT_TRUE(processUntil([&] {
        gps.writeEpoch();
        depthSensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, 12.3));
        return shown[0] > 0 && shown[1] > 0;
    }, 60s)) << "GPS " << shown[0] << ", depth " << shown[1];

    // The manager closed with its Close button: the grid and the tool bars are the user's again.
    auto* closeBox = window->deviceManager()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox_Close"));
    ASSERT_NE(closeBox, nullptr);
    QTest::mouseClick(closeBox->button(QDialogButtonBox::Close), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !window->deviceManager() || !window->deviceManager()->isVisible(); }));
    auto* sonarView = viewOf<opengl::SonarGLWidget>(sonarModel);
    ASSERT_NE(sonarView, nullptr) << "the scanning sonar's view in the grid";
    // The share of coloured pixels before any sweep. Later checks measure the rise above it, so
    // colour already in the view is not taken for sonar data.
    const double emptyShare = litShare(sonarView);
    auto* profilerView = viewOf<gui::DeviceSubBottomProfilerWidget>(profilerModel);
    ASSERT_NE(profilerView, nullptr) << "the profiler's view in the grid";
    // The profiler's view before its first trace. Both the live picture and the replayed one are
    // compared with this same image.
    const QImage emptyProfiler = profilerView->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    emptyProfiler.save(artefacts() + "/suite-07-profiler-view.png");
    screenshot("suite-07-heard");

    // Record with the tool bar's Record button while each sensor sends, one record a tick or so.
    auto* loggerControls = window->findChild<LoggerControls*>();
    ASSERT_NE(loggerControls, nullptr);
    QToolButton* record = toolButtonOf(loggerControls, "actionRecord");
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    std::vector<std::string> archives;
    // Only successful archives are listed. If one fails the list stays empty, and the wait after
    // the recording stops runs out instead of a bad file being read.
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, window.get(),
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    // A click on a disabled button does nothing, so the test waits until Record can be pressed.
    ASSERT_TRUE(processUntil([&] { return record->isEnabled(); }))
        << "record " << record->isEnabled() << " bar " << record->parentWidget()->isEnabled() << " controls "
        << loggerControls->isEnabled() << " window " << window->isEnabled();
    // The sensors send from here on; the recorder reports its file once records come.
    int ticks = 0;
    int depthLines = 0;
    int pings = 0;
    int profilerPings = 0;
    // Taken before the first trace is sent, so shown[4] minus this value is the number of this
    // recording's traces that have arrived.
    const int atStartProfiler = shown[4];
    QElapsedTimer recording;
    recording.start();
    // The cast runs apart from the ticker below, so it needs its own stop when the sensors fall
    // silent.
    bathySensor->startCast(bathysim::descent(30.0, 40, 40.0), 250ms);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // One tick is 100 ms. GPS goes out every fifth tick, depth every second and the scanning
        // head on each one, so the families are interleaved in the file.
        ++ticks;
        if (ticks % 5 == 0)
            gps.writeEpoch();
        if (ticks % 2 == 0) {
            // The two depth sentence forms take turns: tick 2 sends Dbs, tick 4 sends Ysi. The
            // depth grows with the ticks, 3.70 at tick 20 and 4.10 at tick 60, so the final
            // reading differs from earlier ones and shows whether a replay got to the end.
            depthSensor.sendLine(depthsim::bodyOf(ticks % 4 ? depthsim::Form::Dbs : depthsim::Form::Ysi, 3.5 + 0.01 * ticks));
            ++depthLines;
        }
        // The count goes up with every ping sent and wraps over the sector: with 90 steps, the
        // 91st ping is back at the first.
        head.sendPing(steps[static_cast<std::size_t>(pings++) % steps.size()]);
        // A profiler's trace is long: the next once the one before has arrived.
        if (shown[4] - atStartProfiler >= profilerPings) {
            // At the start 0 arrived is not less than 0 sent, so the first trace goes out; the
            // second waits until the first has been shown. At most one trace is on the line at a
            // time.
            profilerHead.sendProfilerPing(profilerPing);
            ++profilerPings;
        }
    });
    ticker.start(kSuiteTickMs);
    // No events have run since the ticker was started, so nothing sent by it is in these counts
    // yet.
    const std::array<int, 5> atStart = shown;
    QTest::mouseClick(record, Qt::LeftButton);
    const bool started = processUntil([&] { return logger->recordingInProgress(); });
    // If recording does not start, a modal dialog may be in the way, so its picture is kept before
    // the assertion ends the test.
    if (!started) {
        screenshot("suite-08-record-clicked");
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->grab().save(artefacts() + "/suite-08-modal.png");
    }
    ASSERT_TRUE(started) << "checked " << record->isChecked();
    // Both conditions have to hold: the minimum time, and 8 new records shown in every family. A
    // slow machine records for longer instead of failing, up to the limit of 120 s.
    ASSERT_TRUE(processUntil([&] {
        if (recording.elapsed() < kSuiteMinRecordMs)
            return false;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] - atStart[i] < kSuiteMinRecordedEach)
                return false;
        return true;
    }, 120s)) << "GPS " << shown[0] - atStart[0] << ", depth " << shown[1] - atStart[1] << ", bathymetric "
              << shown[2] - atStart[2] << ", scanning sonar " << shown[3] - atStart[3] << ", profiler "
              << shown[4] - atStart[4];
    screenshot("suite-08-recording");
    // The sensors fall silent; every line they sent is shown before the recording stops.
    ticker.stop();
    bathySensor->stopCast();
    // Read after the ticker has stopped, so no later epoch can follow. GPS is checked by the time
    // of this last fix, the other families in the wait by the number sent.
    const std::int64_t lastFix = gps.lastEpoch().utcSeconds;
    ASSERT_TRUE(processUntil([&] {
        return lastFixShown == lastFix && shown[3] >= pings && shown[4] - atStartProfiler >= profilerPings &&
               shown[1] - atStart[1] >= depthLines;
    })) << "pings " << shown[3] << " of " << pings;
    head.stopRotating();
    // The same button ends the recording. The archive is finished some time after the click, hence
    // the wait for its name.
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
    const QString archive = QString::fromStdString(archives.front());
    std::cout << "archive " << archive.toStdString() << std::endl;
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(artefacts() + "/suite-recording.vqf");
    QFile::copy(archive, artefacts() + "/suite-recording.vqf");

    // What the views show at the end of the recording.
    auto* gpsView = viewOf<views::DeviceGpsWidget>(gpsModel);
    auto* depthView = viewOf<gui::DeviceDepthWidget>(depthModel);
    auto* bathyBar = bathyToolbar(bathyModel);
    ASSERT_TRUE(gpsView && depthView && bathyBar);
    // The texts are copied now because the replay writes into the same kind of views and the live
    // values would be lost.
    const QString liveLatitude = gpsView->form().lineEdit_LatPos->text();
    const QString liveDepth = depthView->depthEdit()->text();
    auto* bathyDepthEdit = bathyBar->findChild<QLineEdit*>(QStringLiteral("lineEdit_Depth"));
    ASSERT_NE(bathyDepthEdit, nullptr);
    const QString liveBathyDepth = bathyDepthEdit->text();
    EXPECT_FALSE(liveLatitude.isEmpty());
    EXPECT_FALSE(liveDepth.isEmpty());
    EXPECT_FALSE(liveBathyDepth.isEmpty());
    // Drawn, not only set: the figures stand out from their boxes.
    EXPECT_GT(inkShare(gpsView->form().lineEdit_LatPos), 0.01);
    EXPECT_GT(inkShare(depthView->depthEdit()), 0.01);
    EXPECT_GT(inkShare(bathyDepthEdit), 0.01);
    const double liveShare = litShare(sonarView);
    EXPECT_GT(liveShare, emptyShare + kSweepShown) << "the sweep in the sonar's view";
    const QImage liveProfiler = profilerView->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    liveProfiler.save(artefacts() + "/suite-09-profiler-view.png");
    EXPECT_GT(changedShare(emptyProfiler, liveProfiler), 0.005)
        << "the traces in the profiler's view, " << emptyProfiler.width() << "x" << emptyProfiler.height() << " before, "
        << liveProfiler.width() << "x" << liveProfiler.height() << " now";
    screenshot("suite-09-recorded");

    // The file as the independent reader reads it: each family's records are there.
    const RecordStreams recorded = readRecordedArchive(archive);
    for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies}) {
        const auto found = recorded.find(key);
        // Once every key is known to be present, the later calls to recorded.at(key) cannot throw.
        ASSERT_NE(found, recorded.end()) << "no records of node " << key.first << " kind " << key.second;
        EXPECT_GE(found->second.size(), std::size_t(kSuiteMinRecordedEach)) << key.first << ":" << key.second;
    }

    // The records the replay hands on, as the recorder's node in the window receives them.
    std::shared_ptr<gui::HalvornLoggerNode> replayNode;
    // The list holds weak pointers. A node that is gone locks to null, the cast of null is null
    // too, and the loop simply moves on.
    for (const std::weak_ptr<gui::ClientNode>& node : clientNodes)
        if (auto own = std::dynamic_pointer_cast<gui::HalvornLoggerNode>(node.lock()))
            replayNode = own;
    ASSERT_NE(replayNode, nullptr);
    RecordStreams replayed;
    // Each record is reduced to a hash of all its bytes and appended in order of arrival. One
    // differing byte, a missing record or a swapped pair therefore makes the stream unequal to the
    // file's.
    QObject::connect(replayNode.get(), &gui::LoggerNode::replayGpsData, window.get(),
                     [&](uint node, uint, VQF::GpsDataRecord r) { replayed[{node, 1}].push_back(fnv1a(&r, sizeof r)); });
    QObject::connect(replayNode.get(), &gui::HalvornLoggerNode::replayDepthData, window.get(),
                     [&](uint node, uint, VQF::DepthDataRecord r) { replayed[{node, 10}].push_back(fnv1a(&r, sizeof r)); });
    QObject::connect(replayNode.get(), &gui::HalvornLoggerNode::replayBathyData, window.get(),
                     [&](uint node, uint, VQF::DuskfinBathyRec r) { replayed[{node, 13}].push_back(fnv1a(&r, sizeof r)); });
    // Both heads' replies come through this one signal and are told apart by the node in the
    // reply. The hash covers the reply's own bytes, whose number can vary, and not the structure
    // that carries them.
    QObject::connect(replayNode.get(), &gui::HalvornLoggerNode::replayRawV4Reply, window.get(),
                     [&](uint, gui::RawV4Reply r) {
                         replayed[{r.nodeId, 3}].push_back(fnv1a(r.bytes.data(), r.bytes.size()));
                     });
    // True once every family has at least as many records as the file. This only ends the wait;
    // surplus or wrong records are caught by the comparison of whole streams after it.
    const auto replayedAll = [&] {
        for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies})
            if (replayed[key].size() < recorded.at(key).size())
                return false;
        return true;
    };
    // Progress for failure messages, as node, kind, then replayed over recorded, for example 245:1
    // 9/12.
    const auto counts = [&] {
        std::string text;
        for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies})
            text += " " + std::to_string(key.first) + ":" + std::to_string(key.second) + " " +
                    std::to_string(replayed[key].size()) + "/" + std::to_string(recorded.at(key).size());
        return text;
    };

    // Opened with the tool bar's Open button and its dialog, played at 1x.
    QToolButton* open = toolButtonOf(loggerControls, "actionOpen");
    ASSERT_TRUE(open && open->isEnabled());
    // The replay plays from its opening: its pass starts with the click on Open.
    replayed.clear();
    QElapsedTimer pass;
    pass.start();
    // The answer is arranged before the click, so something is ready to fill in the dialog when it
    // opens.
    answerNextFileDialog(window.get(), archive, artefacts() + "/suite-10-open-dialog.png");
    QTest::mouseClick(open, Qt::LeftButton);
    ReplayControls* replay = nullptr;
    // The replay controls may not exist until the file is open, so each poll looks them up again
    // and keeps the pointer for the steps below.
    ASSERT_TRUE(processUntil([&] { return (replay = window->findChild<ReplayControls*>()) && replay->isVisible(); }));
    auto* slider = replay->findChild<QSlider*>("slider_Frames");
    ASSERT_NE(slider, nullptr);
    QToolButton* play = toolButtonOf(replay, "actionPlay");
    ASSERT_NE(play, nullptr);
    pauseAndPlayOnceLoaded(play, slider);
    screenshot("suite-11-replay-open");
    // At 1x the replay takes about as long as the recording did, and that was allowed up to 120 s,
    // so this limit is longer.
    ASSERT_TRUE(processUntil(replayedAll, 180s)) << counts();
    const qint64 oneX = pass.elapsed();
    // The views are compared with the end of the recording, so the slider has to have reached the
    // end as well.
    ASSERT_TRUE(processUntil([&] { return slider->value() >= slider->maximum(); })) << slider->value() << " of " << slider->maximum();
    screenshot("suite-12-replayed-1x");
    for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies})
        EXPECT_TRUE(replayed[key] == recorded.at(key))
            << "node " << key.first << " kind " << key.second << ": " << replayedAgainst(replayed[key], recorded.at(key));
    std::cout << "1x pass " << oneX << " ms:" << counts() << std::endl;

    // Each family's view shows what it showed when the recording ended.
    const gui::DeviceBasePtr gpsShown = deviceOfType(kSuiteGpsType);
    const gui::DeviceBasePtr depthShown = deviceOfType(gui::DeviceDepth::kTypeId);
    const gui::DeviceBasePtr bathyShown = deviceOfType(gui::DeviceBathy::kTypeId);
    const gui::DeviceBasePtr sonarShown = deviceOfType(kSuiteScanningSonarType);
    views::DeviceGpsWidget* gpsAfter = viewOf<views::DeviceGpsWidget>(gpsShown);
    gui::DeviceDepthWidget* depthAfter = viewOf<gui::DeviceDepthWidget>(depthShown);
    bathy::DeviceBathyToolbar* bathyAfter = bathyToolbar(bathyShown);
    opengl::SonarGLWidget* sonarAfter = viewOf<opengl::SonarGLWidget>(sonarShown);
    auto* profilerAfter = viewOf<gui::DeviceSubBottomProfilerWidget>(deviceOfType(gui::DeviceSubBottomProfiler::kTypeId));
    ASSERT_TRUE(gpsAfter && depthAfter && bathyAfter && sonarAfter && profilerAfter)
        << "views: GPS " << bool(gpsAfter) << ", depth " << bool(depthAfter) << ", bathymetric " << bool(bathyAfter)
        << ", scanning sonar " << bool(sonarAfter) << ", profiler " << bool(profilerAfter);
    EXPECT_EQ(gpsAfter->form().lineEdit_LatPos->text(), liveLatitude);
    EXPECT_EQ(depthAfter->depthEdit()->text(), liveDepth);
    EXPECT_EQ(bathyAfter->findChild<QLineEdit*>(QStringLiteral("lineEdit_Depth"))->text(), liveBathyDepth);
    EXPECT_GT(inkShare(gpsAfter->form().lineEdit_LatPos), 0.01);
    EXPECT_GT(inkShare(depthAfter->depthEdit()), 0.01);
    EXPECT_GT(inkShare(bathyAfter->findChild<QLineEdit*>(QStringLiteral("lineEdit_Depth"))), 0.01);
    // The view has to regain half of the live rise, but at least kSweepShown. With 0.002 empty and
    // 0.030 live, half the rise is 0.014, so it must pass 0.016. With 0.008 live, half is only
    // 0.003, so 0.005 applies and it must pass 0.007. Each poll asks for a repaint first.
    EXPECT_TRUE(processUntil([&] {
        sonarAfter->update();
        return litShare(sonarAfter) > emptyShare + std::max(kSweepShown, 0.5 * (liveShare - emptyShare));
    })) << "lit " << litShare(sonarAfter) << " of the sonar's view after the replay, " << liveShare << " live";
    EXPECT_TRUE(processUntil([&] {
        profilerAfter->glWidget()->update();
        return changedShare(emptyProfiler,
                            profilerAfter->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32)) > 0.005;
    })) << "the traces in the profiler's view after the replay";

    // Stop, 4x, play again: the same records. Stop goes back to the first
    // record and shows it; Play goes on from the one after it.
    replayed.clear();
    QTest::mouseClick(toolButtonOf(replay, "actionStop"), Qt::LeftButton);
    EXPECT_FALSE(play->isChecked());
    ASSERT_TRUE(processUntil([&] { return slider->value() <= 1; })) << slider->value();
    QToolButton* speed = toolButtonOf(replay, "actionSpeed");
    // Two clicks take the speed from 1x to 4x.
    QTest::mouseClick(speed, Qt::LeftButton);
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(replay->speed(), 4.0);
    // Reads the speed from the recorder in the back end, which is a different thing from the speed
    // the tool bar shows. Play waits until the recorder has it, otherwise the start of the pass
    // could run at the old speed.
    const auto recorderSpeed = [] {
        double value = 0;
        console::DeviceController::instance().nodeTable().at(console::kLogSetRecorderNode)->getProperty(
            console::recorder::Speed, sizeof value, &value);
        return value;
    };
    ASSERT_TRUE(processUntil([&] { return recorderSpeed() == 4.0; })) << recorderSpeed();
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(play->isChecked());
    pass.restart();
    // This wait looks for the last record of each family, not the count. If records are dropped at
    // 4x, the wait still ends and the comparison below names the difference, instead of the test
    // sitting out 180 s. The slider is checked too, since an earlier record could have the same
    // bytes as the last.
    ASSERT_TRUE(processUntil([&] {
        for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies})
            if (replayed[key].empty() || replayed[key].back() != recorded.at(key).back())
                return false;
        return slider->value() >= slider->maximum();
    }, 180s)) << counts();
    const qint64 fourX = pass.elapsed();
    screenshot("suite-13-replayed-4x");
    std::cout << "4x pass " << fourX << " ms:" << counts() << std::endl;
    for (const RecordKey& key : {kGpsRecords, kDepthRecords, kBathyReadings, kHeadReplies, kProfilerReplies})
        EXPECT_TRUE(replayed[key] == recorded.at(key))
            << "node " << key.first << " kind " << key.second << ": " << replayedAgainst(replayed[key], recorded.at(key));
    // Only a shorter time is asked for, not a quarter of it, so the check does not hang on exact
    // timing.
    EXPECT_LT(fourX, oneX) << "1x " << oneX << " ms, 4x " << fourX << " ms";
    EXPECT_EQ(gpsAfter->form().lineEdit_LatPos->text(), liveLatitude);
    EXPECT_EQ(depthAfter->depthEdit()->text(), liveDepth);

    QTest::mouseClick(replay->findChild<QToolButton*>("toolButton_Exit"), Qt::LeftButton);
    // The test ends only when the window is back on live data, which shows that leaving the replay
    // undoes it.
    ASSERT_TRUE(processUntil([&] { return window->deviceController()->liveData(); }));
    screenshot("suite-14-replay-closed");
}

} // namespace
} // namespace endtoend
