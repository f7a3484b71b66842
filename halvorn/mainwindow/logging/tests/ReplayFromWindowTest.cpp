// Replay end to end in a private network namespace: the simulated imaging
// sonar is recorded through the real back end into a log set; the log set is
// then opened through the record and replay tool bar's file-list request
// (what the Open dialog, the command line and a drop hand over), taken apart,
// and replayed by the back end's log-set recorder. The replay controls are
// driven with real mouse clicks: play, stop, step, seek, speed and repeat,
// each checked where it arrives (the recorder's own properties, the frames
// reaching the sonar's model).

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "console/recorders/HalvornLogger.h"
#include "console/recorders/LumoraImageInput.h"

#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "gui/RunState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace gui;
using devicestest::processUntil;

namespace {

constexpr std::uint16_t kSonarId = 0x0412;
constexpr int kPings = 24;

class ReplayFromWindow : public lumoratest::LumoraSimulatorFixture {
protected:
    ReplayFromWindow() : LumoraSimulatorFixture(kSonarId) {}
    void SetUp() override
    {
        LumoraSimulatorFixture::SetUp();
        app::registerMetaTypes();
        QSettings().remove(QStringLiteral("vqf"));
        recorder = std::dynamic_pointer_cast<console::HalvornLogger>(
            console::DeviceController::instance().nodeTable().at(console::kLogSetRecorderNode));
        ASSERT_NE(recorder, nullptr);
        recorder->setSonarImageInput(std::make_shared<const console::LumoraImageInput>());
        ASSERT_TRUE(folder.isValid());
        settings->dataFolders.logging.logFolder = folder.path().toStdString();
        settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        connectReplayToDevices(*logger, *controller, [] { return false; });
        addNode(console::kEcdRecorderNode, std::make_shared<ECDLoggerNode>(logger));
        addNode(console::kLogSetRecorderNode, std::make_shared<HalvornLoggerNode>(logger));
    }
    void TearDown() override
    {
        LumoraSimulatorFixture::TearDown();
        logger.reset();
    }

    // The recorder's own value of a replay property.
    template <typename T>
    T recorderValue(std::uint32_t id)
    {
        T value {};
        recorder->getProperty(id, sizeof value, &value);
        return value;
    }

    // Records kPings pings of the simulated sonar; the finished log set's path.
    QString recordLogSet(const std::shared_ptr<DeviceLumora>& sonar)
    {
        std::vector<std::string> finished;
        QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete,
                         [&](std::string name, bool success) {
                             if (success)
                                 finished.push_back(name);
                         });
        QSignalSpy statuses(logger.get(), &LoggerController::recordStatus);
        logger->onRecord(true);
        EXPECT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
        sonar->getStatus().setTransmitting(true);
        // A sonar pings once the back end has configured it; a ping before that is not imaged.
        EXPECT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
        sonarsim::PingScript script;
        script.beamCount = 256;
        script.firstLine = 0;
        script.endLine = 100;
        script.transducerBit = false;
        script.samples = sonarsim::samplepattern::noise(3);
        for (int ping = 0; ping < kPings; ++ping) {
            script.pingId = static_cast<std::uint8_t>(20 + ping);
            const int before = sonar->imageCount();
            simulator.sendPing(kSonarId, script);
            EXPECT_TRUE(processUntil([&] { return sonar->imageCount() > before; })) << ping;
        }
        EXPECT_TRUE(processUntil(
            [&] { return !statuses.isEmpty() && statuses.last().at(1).toUInt() >= static_cast<uint>(kPings); }));
        logger->onRecord(false);
        EXPECT_TRUE(processUntil([&] { return !finished.empty(); }));
        return finished.empty() ? QString() : QString::fromStdString(finished.front());
    }

    std::shared_ptr<console::HalvornLogger> recorder;
    QTemporaryDir folder;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> logger;
};

QToolButton* buttonOf(ReplayControls& controls, const char* actionName)
{
    auto* action = controls.findChild<QAction*>(QLatin1String(actionName));
    auto* bar = controls.findChild<QToolBar*>();
    return action && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

// Drags the slider's handle to the position of `value` with the mouse.
void dragSlider(QSlider& slider, int value)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const int span = groove.width() - handle.width();
    const int x = groove.x() + handle.width() / 2 +
                  QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), value, span);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, handle.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(x, handle.center().y()), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, handle.center().y()));
}

TEST_F(ReplayFromWindow, ALogSetRecordedFromTheSimulatorOpensPlaysStepsSeeksChangesSpeedAndRepeats)
{
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, true);
    simulator.start();
    client->setRunMode(runstate::Standard);
    auto sonar = std::dynamic_pointer_cast<DeviceLumora>(waitForSonarDevice());
    ASSERT_NE(sonar, nullptr);
    const QString logSet = recordLogSet(sonar);
    ASSERT_FALSE(logSet.isEmpty());
    ASSERT_TRUE(logSet.endsWith(".vqf"));
    simulator.stop();

    // Opened as the window hands a file list over.
    LoggerControls controls(logger);
    ReplayControls* replay = nullptr;
    QObject::connect(&controls, &LoggerControls::addReplayControls,
                     [&](QWidget* widget) { replay = qobject_cast<ReplayControls*>(widget); });
    QSignalSpy opening(&controls, &LoggerControls::replayOpening);
    controls.onReplayFiles({logSet});
    ASSERT_TRUE(processUntil([&] { return replay != nullptr; }));
    EXPECT_EQ(opening.size(), 1);
    replay->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(replay));
    EXPECT_TRUE(logger->replayActive());
    EXPECT_FALSE(controller->liveData());

    // The recorder opened the extracted files: their frames load and the file shows in the list.
    auto* total = replay->findChild<QLabel*>("label_FramesTotal");
    auto* slider = replay->findChild<QSlider*>("slider_Frames");
    auto* files = replay->findChild<QComboBox*>("comboBox_Files");
    ASSERT_TRUE(total && slider && files);
    ASSERT_TRUE(processUntil([&] { return slider->maximum() >= kPings; })) << total->text().toStdString();
    ASSERT_TRUE(processUntil([&] { return files->count() == 1; }));
    EXPECT_TRUE(files->itemText(0).startsWith("data_")) << files->itemText(0).toStdString();

    // Play: the recording's sonar appears as a model of its own (the live
    // devices were cleared for the recording's) and the replayed pings reach it.
    QToolButton* play = buttonOf(*replay, "actionPlay");
    ASSERT_NE(play, nullptr);
    if (play->isChecked())   // the file list arrived whole: playing already shows
        QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(play->isChecked());
    // The request reaches the recorder through the node on the console thread.
    ASSERT_TRUE(processUntil([&] { return recorderValue<std::uint8_t>(console::recorder::Paused) == 0; }));
    std::shared_ptr<DeviceLumora> replayed;
    ASSERT_TRUE(processUntil([&] {
        replayed = std::dynamic_pointer_cast<DeviceLumora>(controller->findDevice(typeId, kSonarId));
        return replayed && replayed != sonar && replayed->imageCount() >= 3;
    }));
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);
    sonar.reset();

    // Stop: paused and back at the first frame.
    QTest::mouseClick(buttonOf(*replay, "actionStop"), Qt::LeftButton);
    EXPECT_FALSE(play->isChecked());
    ASSERT_TRUE(processUntil([&] { return recorderValue<std::uint8_t>(console::recorder::Paused) == 1; }));
    ASSERT_TRUE(processUntil([&] { return slider->value() == 1; }));

    // Step forward one frame at a time while paused; each step is shown.
    for (int step = 0; step < 2; ++step) {
        const int at = slider->value();
        QTest::mouseClick(buttonOf(*replay, "actionNextFrame"), Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return slider->value() > at; })) << step;
        EXPECT_EQ(recorderValue<std::uint8_t>(console::recorder::Paused), 1);
    }
    // And back.
    {
        const int at = slider->value();
        QTest::mouseClick(buttonOf(*replay, "actionPreviousFrame"), Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return slider->value() < at; }));
    }

    // Seek by dragging the slider towards the end: the recorder moves there.
    dragSlider(*slider, slider->maximum() - 4);
    ASSERT_TRUE(processUntil([&] { return slider->value() >= slider->maximum() - 8; })) << slider->value();

    // Speed: one click doubles it, at the recorder too; shift-click halves it again.
    QToolButton* speed = buttonOf(*replay, "actionSpeed");
    ASSERT_NE(speed, nullptr);
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(replay->speed(), 2.0);
    EXPECT_EQ(speed->text(), "2x");
    ASSERT_TRUE(processUntil([&] { return recorderValue<double>(console::recorder::Speed) == 2.0; }));
    QTest::mouseClick(speed, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(replay->speed(), 1.0);
    ASSERT_TRUE(processUntil([&] { return recorderValue<double>(console::recorder::Speed) == 1.0; }));

    // Repeat: on at the recorder; playing on past the end comes round to the start again.
    QToolButton* repeat = buttonOf(*replay, "actionRepeat");
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_TRUE(repeat->isChecked());
    ASSERT_TRUE(processUntil([&] { return recorderValue<std::uint8_t>(console::recorder::Repeat) == 1; }));
    QSignalSpy repeating(logger.get(), &LoggerControllerInterface::logRepeating);
    // Dragging checked Play but left Stop as the Stop button set it; pausing
    // and playing again clears Stop, which otherwise holds the repeat back.
    if (play->isChecked())
        QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(buttonOf(*replay, "actionStop")->isChecked());
    ASSERT_TRUE(processUntil([&] { return !repeating.isEmpty(); }));
    EXPECT_TRUE(play->isChecked());

    // Exit: the replay closes and live data comes back.
    QSignalSpy closed(&controls, &LoggerControls::replayClosed);
    QTest::mouseClick(replay->findChild<QToolButton*>("toolButton_Exit"), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(logger->replayActive());
    EXPECT_TRUE(controller->liveData());
    EXPECT_EQ(controls.replayControls(), nullptr);
}

} // namespace
