// A user's first day with the window, end to end: the program's window over
// the real back end and a simulated imaging sonar on loopback (in a private
// network namespace, under an X server). The sonar shows in the carousel and
// the grid; switched online from its toolbar it pings, and its fan shows the
// simulator's checkerboard where the pixels are read back; range and gain
// changed on the sonar's controls reach the simulator; ten seconds recorded
// with the record and replay tool bar's Record button; the recording opened with the record and
// replay tool bar's Open dialog and replayed at 1x and 4x; the replayed frames
// are the recorded ones; the window closes from its menu. Real mouse and key
// events throughout; a screenshot of every step is kept.
#include "WindowSession.h"
#include "ShotLater.h"

#include "console/recorders/RecorderMessages.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "logger/LoggerController.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "views/ViewFrame.h"
#include "views/overlays/LumoraControls.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "gui/RunState.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iostream>
#include <memory>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kRecordMs = 10000;
constexpr int kPingIntervalMs = 100;
// However slow the machine, the recording holds at least this many pings.
constexpr int kMinRecordedPings = 50;

// Picks the file in the next file dialog and clicks its Open button; a dialog still open half a minute later is cancelled, so that a
// dialog that refuses the path fails the test instead of holding it.
void answerNextOpenDialog(QWidget* parent, const QString& path, const QString& shot)
{
    auto* watcher = new QTimer(parent);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto typed = std::make_shared<bool>(false);
    QObject::connect(watcher, &QTimer::timeout, watcher, [watcher, path, shot, clock, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (*typed) {
                watcher->stop();
                watcher->deleteLater();
            }
            return;
        }
        if (clock->elapsed() > 30000) {
            saveShotLater(dialog, shot);
            dialog->reject();
            return;
        }
        if (*typed)
            return;
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (!open)
            return;
        *typed = true;
        // The file as the user picks it, then the dialog's Open button clicked.
        dialog->selectFile(path);
        saveShotLater(dialog, shot);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    watcher->start(20);
}

// Mean grey level of a few pixels about a point.
double greyAround(const QImage& image, QPoint at)
{
    double sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            sum += qGray(image.pixel(p));
            ++n;
        }
    return n ? sum / n : -1;
}

class FirstDayInTheWindow : public WindowSession {
protected:
    // Every frame the window's sonar models receive, in order.
    void followFrames(const std::shared_ptr<gui::DeviceLumora>& sonar)
    {
        QObject::connect(sonar.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), sonar.get(),
                         [this](const CTgtImg& image) { frames.push_back(digestOf(image)); });
    }
    std::vector<FrameDigest> frames;
};

TEST_F(FirstDayInTheWindow, ALiveSonarIsSeenRecordedAndReplayedFromTheWindow)
{
    QTemporaryDir logFolder;
    ASSERT_TRUE(logFolder.isValid());
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    screenshot("01-started");

    // The sonar comes on the network: it shows in the carousel and in the grid.
    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar && carouselTiles() == 1 && sonarView(sonar) && sonarToolBar(sonar) && sonarControls(sonar);
    })) << "carousel " << carouselTiles() << " sonar " << bool(sonar);
    screenshot("02-sonar-in-carousel-and-grid");

    // Online from its toolbar: the host configures the sonar to ping.
    auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    ASSERT_TRUE(online && online->isVisible());
    ASSERT_FALSE(online->isChecked());
    QTest::mouseClick(online, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s));

    // The sonar pings the checkerboard: four sectors of bearing by four bands of range.
    followFrames(sonar);
    sonarsim::PingScript checks = pingByLatestConfig({});
    const std::uint16_t lines = checks.transmittedLines();
    ASSERT_GE(lines, 16);
    const std::uint16_t beamsPerCell = checks.beamCount / 4;
    const std::uint16_t linesPerCell = lines / 4;
    checks.samples = sonarsim::samplepattern::checks(beamsPerCell, linesPerCell);
    std::cout << "ping by the latest configuration: lines " << checks.firstLine << ".." << checks.endLine << " compression "
              << int(checks.rangeCompression) << (checks.depth == sonarsim::SampleDepth::Bits8 ? " 8-bit" : " 16-bit")
              << " flags " << checks.extraLineFlags << (checks.runLength ? " rle" : "") << " beams " << checks.beamCount
              << std::endl;
    auto node = std::dynamic_pointer_cast<gui::DeviceLumoraNode>(window->deviceController()->getClientNode(sonar));
    opengl::LumoraRenderer* fan = fanRenderer(sonar);
    ASSERT_NE(fan, nullptr);
    const int uploadsBefore = fan->uploadCount();
    sendPaced(checks);
    ASSERT_TRUE(processUntil([&] { return !frames.empty() && fan->uploadCount() > uploadsBefore; }))
        << frames.size() << " frames, " << sonar->imageCount() << " images, " << fan->uploadCount() << " uploads, " << simulator->retryRequests(kSonarId).size() << " retry requests, "
        << simulator->linesResent() << " lines resent, "
        << (node ? node->refusedMessageCount() : -1) << " messages refused";
    views::DeviceSonarWidget* view = sonarView(sonar);
    const QImage drawn = view->glWidget()->grabFramebuffer();
    drawn.save(artefacts() + "/03-fan-checkerboard-framebuffer.png");
    screenshot("03-fan-checkerboard");
    const auto& state = fan->fanState();
    ASSERT_EQ(state.bearings.size(), checks.beamCount);
    std::cout << "fan " << state.minRange << ".." << state.maxRange << " m, bearings " << state.bearings.front()
              << ".." << state.bearings.back() << ", view " << view->glWidget()->width() << "x"
              << view->glWidget()->height() << std::endl;
    // Every bright cell is clearly brighter than every dark one, at its own place.
    double dimmestBright = 255;
    double brightestDark = 0;
    int cells = 0;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            const int beam = column * beamsPerCell + beamsPerCell / 2;
            const double line = row * linesPerCell + linesPerCell / 2.0;
            const double range = state.minRange + line / lines * (state.maxRange - state.minRange);
            const QPoint at = fanPixel(*view, state.bearings.at(std::size_t(beam)), range);
            ASSERT_TRUE(drawn.rect().contains(at)) << column << "," << row << " at " << at.x() << "," << at.y();
            const double grey = greyAround(drawn, at);
            const bool bright = sonarsim::samplepattern::checksCellIsBright(std::uint16_t(line), std::uint16_t(beam),
                                                                          beamsPerCell, linesPerCell);
            std::cout << "sector " << column << ", band " << row << " at " << at.x() << "," << at.y() << ": grey "
                      << grey << (bright ? " (bright cell)" : " (dark cell)") << std::endl;
            if (bright)
                dimmestBright = std::min(dimmestBright, grey);
            else
                brightestDark = std::max(brightestDark, grey);
            ++cells;
        }
    }
    EXPECT_EQ(cells, 16);
    EXPECT_GE(dimmestBright - brightestDark, 30) << "dimmest bright cell " << dimmestBright << ", brightest dark cell "
                                                 << brightestDark;
    // Outside the fan (beyond its range, straight ahead) the view's background.
    const QPoint beyond = fanPixel(*view, 0.0, state.maxRange * 1.08);
    if (drawn.rect().contains(beyond)) {
        EXPECT_LT(std::abs(greyAround(drawn, beyond) - greyAround(drawn, fanPixel(*view, 0.0, state.maxRange * 1.15))), 8);
    }

    // Range and gain from the sonar's controls reach the simulated sonar: a
    // range typed into the field changes the range lines it is configured
    // with, a click on the gain's step button uploads its gain tables again.
    views::LumoraControls* controls = sonarControls(sonar);
    const sonarsim::PingConfig before = simulator->pingConfigs(kSonarId).back();
    auto* rangeField = controls->findChild<QDoubleSpinBox*>("doubleSpinBox_Range");
    ASSERT_NE(rangeField, nullptr);
    const double rangeBefore = rangeField->value();
    QTest::mouseDClick(rangeField, Qt::LeftButton);
    EXPECT_TRUE(apptest::focusForKeys(rangeField));
    rangeField->selectAll();
    EXPECT_TRUE(apptest::typeInto(rangeField, "8"));
    QTest::keyClick(rangeField, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(sonar->range(), 8.0);
    ASSERT_TRUE(processUntil([&] { return simulator->pingConfigs(kSonarId).back().endRange < before.endRange; }))
        << before.endRange;
    const sonarsim::PingConfig ranged = simulator->pingConfigs(kSonarId).back();
    EXPECT_NEAR(double(ranged.endRange) / before.endRange, 8.0 / rangeBefore, 0.05)
        << ranged.endRange << " lines at 8 m, " << before.endRange << " at " << rangeBefore << " m";
    const auto gainUploads = [&] {
        std::size_t blocks = 0;
        for (auto kind : {sonarsim::UploadKind::DigitalGain, sonarsim::UploadKind::TimeVariedGain,
                          sonarsim::UploadKind::AmplifierGain, sonarsim::UploadKind::GainRescale})
            blocks += simulator->uploadBlocks(kSonarId, kind).size();
        return blocks;
    };
    const int gainBefore = sonar->gain();
    const std::size_t uploadsBeforeGain = gainUploads();
    const std::size_t configsBeforeGain = simulator->pingConfigs(kSonarId).size();
    QTest::mouseClick(controls->findChild<QPushButton*>("pushButton_GainIncrease"), Qt::LeftButton);
    EXPECT_EQ(sonar->gain(), gainBefore + 1);
    ASSERT_TRUE(processUntil([&] { return gainUploads() > uploadsBeforeGain; }))
        << "gain tables " << uploadsBeforeGain << ", configurations " << configsBeforeGain << " -> "
        << simulator->pingConfigs(kSonarId).size();
    screenshot("04-range-and-gain-changed");

    // Record ten seconds of pings with the window's Record button.
    auto* loggerControls = window->findChild<LoggerControls*>();
    ASSERT_NE(loggerControls, nullptr);
    QToolButton* record = toolButtonOf(loggerControls, "actionRecord");
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    std::vector<std::string> archives;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, window.get(),
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    const QDateTime recordedFrom = QDateTime::currentDateTimeUtc().addSecs(-1);
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
    screenshot("05-recording");
    frames.clear();
    int sent = 0;
    QElapsedTimer recording;
    recording.start();
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] {
        if (recording.elapsed() >= kRecordMs && sent >= kMinRecordedPings) {
            pinger.stop();
            return;
        }
        sonarsim::PingScript ping = pingByLatestConfig(sonarsim::samplepattern::noise(std::uint32_t(100 + sent)));
        sendPaced(ping);
        ++sent;
    });
    pinger.start(kPingIntervalMs);
    ASSERT_TRUE(processUntil([&] { return !pinger.isActive(); }, 120s));
    ASSERT_TRUE(processUntil([&] { return int(frames.size()) >= sent; })) << frames.size() << " of " << sent;
    const std::vector<FrameDigest> recorded = frames;
    std::cout << "sent " << sent << " pings while recording" << std::endl;
    screenshot("06-recorded-ten-seconds");
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
    EXPECT_FALSE(logger->recordingInProgress());
    const QString archive = QString::fromStdString(archives.front());
    std::cout << "archive " << archive.toStdString() << std::endl;
    screenshot("07-recording-stopped");

    // Open it with the record and replay tool bar's Open button and its dialog.
    QToolButton* open = toolButtonOf(loggerControls, "actionOpen");
    ASSERT_TRUE(open && open->isEnabled());
    std::shared_ptr<gui::DeviceLumora> replayed;
    frames.clear();
    QObject::connect(&window->deviceController()->deviceList(), &gui::DeviceList::DeviceAdded, window.get(),
                     [&](gui::DeviceBasePtr device) {
                         // Added before the replay names its id.
                         auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
                         if (model && model != sonar) {
                             replayed = model;
                             followFrames(model);
                         }
                     });
    answerNextOpenDialog(window.get(), archive, artefacts() + "/08-open-dialog.png");
    QTest::mouseClick(open, Qt::LeftButton);
    ReplayControls* replay = nullptr;
    ASSERT_TRUE(processUntil([&] { return (replay = window->findChild<ReplayControls*>()) && replay->isVisible(); }));
    // The recorder opened the extracted set: its frames are loaded.
    auto* slider = replay->findChild<QSlider*>("slider_Frames");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(processUntil([&] { return slider->maximum() >= int(recorded.size()); }))
        << slider->maximum() << " frames loaded of " << recorded.size();
    screenshot("09-replay-open");

    // Played at 1x: every recorded frame, in order.
    QToolButton* play = toolButtonOf(replay, "actionPlay");
    ASSERT_NE(play, nullptr);
    // The file list arrived whole: Play may show checked while the recorder
    // waits paused. Unchecked, then checked, it asks to play.
    if (play->isChecked())
        QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(play->isChecked());
    QElapsedTimer pass;
    pass.start();
    ASSERT_TRUE(processUntil([&] { return frames.size() >= recorded.size(); }, 120s))
        << frames.size() << " of " << recorded.size() << ", at frame " << slider->value() << " of "
        << slider->maximum() << (replayed ? ", the recording's sonar is there" : ", no recording's sonar");
    const qint64 oneX = pass.elapsed();
    // The recording's sonar, a model of its own, by the recorded id.
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->getDeviceID(), kSonarId);
    screenshot("10-replayed-1x");
    EXPECT_EQ(frames.size(), recorded.size());
    EXPECT_TRUE(frames == recorded);
    std::cout << "1x pass " << oneX << " ms, " << frames.size() << " frames" << std::endl;
    // The replay bar shows when the frames were recorded, in UTC.
    auto* shownTime = replay->findChild<QLabel*>(QStringLiteral("label_DateTime"));
    ASSERT_NE(shownTime, nullptr);
    QDateTime shown = QLocale::c().toDateTime(shownTime->text(), QStringLiteral("ddd MMM d hh:mm:ss yyyy"));
    shown.setTimeSpec(Qt::UTC);
    EXPECT_TRUE(shown.isValid()) << shownTime->text().toStdString();
    EXPECT_GE(shown, recordedFrom) << shownTime->text().toStdString();
    EXPECT_LE(shown, QDateTime::currentDateTimeUtc()) << shownTime->text().toStdString();

    // Stop, 4x, play again: the same frames, four times as fast. Stop goes
    // back to the first frame and shows it; the pass plays on from there.
    // The pass ends with the recording's last record, after its last image.
    ASSERT_TRUE(processUntil([&] { return slider->value() >= slider->maximum(); }))
        << slider->value() << " of " << slider->maximum();
    QTest::mouseClick(toolButtonOf(replay, "actionStop"), Qt::LeftButton);
    EXPECT_FALSE(play->isChecked());
    ASSERT_TRUE(processUntil([&] { return slider->value() <= 1; })) << slider->value();
    QToolButton* speed = toolButtonOf(replay, "actionSpeed");
    QTest::mouseClick(speed, Qt::LeftButton);
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(replay->speed(), 4.0);
    const auto recorderSpeed = [] {
        double value = 0;
        console::DeviceController::instance().nodeTable().at(console::kLogSetRecorderNode)->getProperty(
            console::recorder::Speed, sizeof value, &value);
        return value;
    };
    ASSERT_TRUE(processUntil([&] { return recorderSpeed() == 4.0; })) << recorderSpeed();
    screenshot("11-stopped-at-4x");
    frames.clear();
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(play->isChecked());
    pass.restart();
    ASSERT_TRUE(processUntil([&] { return !frames.empty() && frames.back() == recorded.back(); }, 120s))
        << frames.size() << " of " << recorded.size();
    const qint64 fourX = pass.elapsed();
    screenshot("12-replayed-4x");
    std::cout << "4x pass " << fourX << " ms, " << frames.size() << " frames" << std::endl;
    // From the first frame or the one after it, every recorded frame in order.
    const auto from = std::find(recorded.begin(), recorded.end(), frames.front());
    ASSERT_NE(from, recorded.end());
    EXPECT_LE(from - recorded.begin(), 1);
    EXPECT_TRUE(std::equal(from, recorded.end(), frames.begin(), frames.end()))
        << frames.size() << " frames from recorded frame " << (from - recorded.begin());
    // Four times the pace: well inside the time the 1x pass took.
    EXPECT_LT(fourX, oneX) << "1x " << oneX << " ms, 4x " << fourX << " ms";

    // Close the replay, then the window from its menu.
    QTest::mouseClick(replay->findChild<QToolButton*>("toolButton_Exit"), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceController()->liveData(); }));
    screenshot("13-replay-closed");
    QMenuBar* bar = window->fileMenu();
    QAction* projects = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == "Projects")
            projects = action;
    ASSERT_TRUE(projects && projects->menu());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(projects).center());
    QMenu* menu = projects->menu();
    ASSERT_TRUE(processUntil([&] { return menu->isVisible(); }));
    QAction* exit = menu->findChild<QAction*>("actionExit");
    ASSERT_TRUE(exit);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
    ASSERT_TRUE(processUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(thread.wait(10000));
}

} // namespace
// The acoustic zoom's overlay shows only while the sonar's zoom is on. With
// the zoom off the fan's top-left corner shows the fan, not an empty frame.
TEST_F(FirstDayInTheWindow, TheZoomOverlayLeavesTheFanUncoveredWhileTheZoomIsOff)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    QWidget* zoom = nullptr;
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        zoom = window->findChild<QWidget*>(QStringLiteral("LumoraAcousticZoomWidget"));
        return sonar && sonarView(sonar) && sonarToolBar(sonar) && zoom;
    }));
    ASSERT_FALSE(sonar->acousticZoomEnabled());
    views::ViewFrame* frame = nullptr;
    for (QWidget* w = zoom->parentWidget(); w && !frame; w = w->parentWidget())
        frame = qobject_cast<views::ViewFrame*>(w);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isOverlay());
    // The window's picture where the frame lies, drawn now, against the
    // picture once the frame is surely hidden.
    QCoreApplication::processEvents();
    const QRect area(frame->mapTo(window.get(), QPoint(0, 0)), frame->size());
    const QImage shown = window->grab(area).toImage();
    screenshot("zoom-off-live");
    EXPECT_FALSE(frame->isVisible());
    frame->hide();
    QCoreApplication::processEvents();
    const QImage uncovered = window->grab(area).toImage();
    shown.save(artefacts() + "/zoom-off-area-shown.png");
    uncovered.save(artefacts() + "/zoom-off-area-uncovered.png");
    EXPECT_EQ(shown, uncovered) << "an empty frame covers " << area.x() << "," << area.y() << " " << area.width()
                                << "x" << area.height();
}

} // namespace endtoend
