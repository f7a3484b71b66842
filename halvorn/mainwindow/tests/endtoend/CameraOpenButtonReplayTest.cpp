// A log set of a camera alone, in the window: a project with only a camera on
// the program's test pattern, opened from the Projects menu; the camera's
// frames recorded with the Record button into a log set, which the
// independent reader finds holding camera frames and no sonar image; the set
// opened with the record and replay tool bar's Open button (its name typed
// into the dialog, Enter pressed) and played: the replay bar's slider moves on
// through the recorded frames and the bar shows when they were recorded. Real
// mouse and key events; a screenshot of every step.
#include "DeviceManagerSteps.h"
#include "OpenButtonSteps.h"
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "framework/controller/DeviceController.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSlider>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace endtoend {
// Named: the unity build puts these files together.
namespace camerareplay {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kRecordedFrames = 25;   // however slow the machine, at least these

// The camera frames and the sonar images of the reader's count line
// ("records N ... images [node=n ...] statuses [...] video [device=n ...]").
struct Counts {
    int video = 0;
    int images = 0;
};

Counts countsOf(const std::string& line)
{
    Counts counts;
    int* into = nullptr;
    for (const QString& word : QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("video"))
            into = &counts.video;
        else if (word == QLatin1String("images"))
            into = &counts.images;
        else if (word == QLatin1String("statuses") || word == QLatin1String("records"))
            into = nullptr;
        else if (into && word.contains(QLatin1Char('=')))
            *into += word.section(QLatin1Char('='), 1).toInt();
    }
    return counts;
}

class CameraOpenButtonReplay : public WindowSession {
protected:
    void SetUp() override
    {
        // The live project an earlier test's replay kept aside is not this test's start.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/default.nrp");
        WindowSession::SetUp();
        ASSERT_TRUE(logFolder.isValid());
        ASSERT_TRUE(projectFolder.isValid());
    }

    views::DeviceCameraWidget* cameraView() const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (auto* view = qobject_cast<views::DeviceCameraWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }

    // The project: a camera on the test pattern, nothing else.
    QString writeProject() const
    {
        const QString path = projectFolder.filePath(QStringLiteral("camera.nrp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<project>
    <application><version>1</version></application>
    <devices>
        <device>
            <type>36</type><id>1</id><label>Camera</label><enabled>true</enabled><online>true</online>
            <device_camera_settings>
                <video_input>Test Pattern</video_input>
                <heading_source>None</heading_source>
                <compass_overlay_enabled>false</compass_overlay_enabled>
            </device_camera_settings>
        </device>
    </devices>
</project>
)");
        return path;
    }

    testsupport::ScopedEnv pattern{gui::TestPatternSource::kEnvironmentSwitch, "ball"};
    QTemporaryDir logFolder;
    QTemporaryDir projectFolder;
};

TEST_F(CameraOpenButtonReplay, ACameraOnlyLogSetOpenedFromTheOpenButtonMovesTheReplayBar)
{
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->resize(1280, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    ASSERT_TRUE(openProject(*window, writeProject(), artefacts() + "/camera-replay-01-open-project.png"));
    gui::DeviceBasePtr camera;
    ASSERT_TRUE(processUntil([&] { return (camera = deviceOfType(*window, gui::DeviceCamera::kTypeId)) != nullptr; }, 60s))
        << "the project's camera is listed";
    ASSERT_TRUE(processUntil([&] {
        const auto* view = cameraView();
        return view && view->showingImage();
    }, 60s)) << "the camera's view shows the test pattern";
    screenshot(QStringLiteral("camera-replay-02-camera-live"));

    // Recorded with the Record button while the camera captures.
    auto* controls = window->findChild<LoggerControls*>();
    QToolButton* record = controls ? toolButtonOf(controls, "actionRecord") : nullptr;
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    std::vector<std::string> archives;
    int captured = 0;
    QObject scope;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, &scope,
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    QObject::connect(static_cast<gui::DeviceCamera*>(camera.get()), &gui::DeviceCamera::setCurrentImage, &scope,
                     [&captured](const cv::Mat&) { ++captured; });
    // The bar shows whole seconds.
    const QDateTime recordedFrom =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 1, Qt::UTC);
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }, 60s)) << "the recording does not start";
    captured = 0;
    ASSERT_TRUE(processUntil([&] { return captured >= kRecordedFrames; }, 120s))
        << captured << " frames captured while recording";
    screenshot(QStringLiteral("camera-replay-03-recording"));
    QTest::mouseClick(record, Qt::LeftButton);
    const QDateTime recordedTo = QDateTime::currentDateTimeUtc().addSecs(1);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 60s)) << "the log set is not archived";
    const QString archive = QString::fromStdString(archives.front());
    ASSERT_TRUE(archive.endsWith(QLatin1String(".vqf"))) << archive.toStdString();

    // A set of camera frames alone, by the independent reader.
    const std::string line = recordedCounts(archive);
    const Counts counts = countsOf(line);
    std::cout << archive.toStdString() << ": " << line << std::endl;
    ASSERT_GE(counts.video, 3) << line;
    ASSERT_EQ(counts.images, 0) << line;

    // Opened with the Open button, it plays as it opens: the slider moves on
    // through the frames and the bar shows when they were recorded.
    const auto shot = [this](const QString& what) { screenshot(QStringLiteral("camera-replay-04-") + what); };
    ReplayControls* replay =
        openWithTheOpenButton(*window, archive, artefacts() + "/camera-replay-04-open-dialog.png", shot);
    ASSERT_NE(replay, nullptr);
    QSlider* slider = framesSlider(replay);
    QToolButton* play = playButton(replay);
    ASSERT_TRUE(slider && play);
    ASSERT_TRUE(processUntil([&] { return slider->maximum() >= counts.video; }, 120s))
        << slider->maximum() << " records loaded of a set of " << counts.video << " camera frames";
    ASSERT_TRUE(processUntil([&] { return play->isChecked(); })) << "the replay does not play";
    std::set<int> positions;
    ASSERT_TRUE(processUntil([&] {
        positions.insert(slider->value());
        return positions.size() >= 3 && *positions.rbegin() > *positions.begin();
    }, 120s)) << "the replay bar stays at " << slider->value() << " of " << slider->maximum();
    const QDateTime shown = shownReplayTime(replay);
    EXPECT_TRUE(shown.isValid() && shown >= recordedFrom && shown <= recordedTo)
        << "the replay bar shows " << shown.toString(Qt::ISODate).toStdString() << " for a recording of "
        << recordedFrom.toString(Qt::ISODate).toStdString() << " to " << recordedTo.toString(Qt::ISODate).toStdString();
    shot(QStringLiteral("moving"));
    ASSERT_TRUE(exitReplay(*window, replay));
    screenshot(QStringLiteral("camera-replay-05-left"));
}

} // namespace
} // namespace camerareplay
} // namespace endtoend
