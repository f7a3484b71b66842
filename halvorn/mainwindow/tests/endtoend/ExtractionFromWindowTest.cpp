// Pictures extracted from a log in the window: a recording of the simulated
// sonar made with the record and replay tool bar, opened with its Open
// dialog and played with Extract Images to File on. The sonar view's picture
// writer is held inside its first picture while the replay goes on, so the
// window keeps taking the replayed frames while a picture is being written;
// the pictures are read back by ffprobe. Extraction into a folder nobody may
// write to is reported in the window's message line.
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "application/project/ProjectSettings.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "mainwindow/notifications/NotificationHandler.h"
#include "opengl/sonar/PictureWriter.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "gui/RunState.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kRecordedPings = 12;
constexpr int kFrameSize = 200;

// Picks the file in the next file dialog and clicks its Open button.
void openInNextFileDialog(QWidget* parent, const QString& path)
{
    auto* watcher = new QTimer(parent);
    auto typed = std::make_shared<bool>(false);
    QObject::connect(watcher, &QTimer::timeout, watcher, [watcher, path, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (*typed) {
                watcher->stop();
                watcher->deleteLater();
            }
            return;
        }
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (*typed || !open)
            return;
        *typed = true;
        dialog->selectFile(path);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    watcher->start(20);
}

// What ffprobe reads of a picture file: "codec,width,height".
QString probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                                              "csv=p=0", path});
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitCode() != 0)
        return QStringLiteral("unreadable: ") + QString::fromUtf8(ffprobe.readAllStandardError());
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// Asks the replay to play: Play may show checked while the recorder waits
// paused; unchecked, then checked, it asks to play.
void clickPlay(QToolButton* play)
{
    if (play->isChecked())
        QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
}

// Holds the picture writer inside its first picture until opened.
class Gate {
public:
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
};

class ExtractionFromTheWindow : public WindowSession {
protected:
    void followFrames(const std::shared_ptr<gui::DeviceLumora>& sonar)
    {
        QObject::connect(sonar.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), sonar.get(),
                         [this](const CTgtImg&) { ++frames; });
    }
    int frames = 0;
};

TEST_F(ExtractionFromTheWindow, AReplayedLogIsWrittenAsPicturesWhileTheWindowGoesOn)
{
    QTemporaryDir logFolder;
    QTemporaryDir pictures;
    ASSERT_TRUE(logFolder.isValid() && pictures.isValid());
    std::vector<QString> messages;
    std::vector<std::string> archives;
    std::shared_ptr<gui::DeviceLumora> sonar;
    std::shared_ptr<gui::DeviceLumora> replayed;
    std::vector<opengl::PictureWriteResult> results;
    // The writer may still be at work after the test, until the window goes:
    // its hook holds the gate it uses, and what the test's handlers fill goes
    // with this receiver before them.
    auto gate = std::make_shared<Gate>();
    QObject scope;
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    auto* notifications = window->findChild<gui::NotificationHandler*>();
    ASSERT_NE(notifications, nullptr);
    QObject::connect(notifications, &gui::NotificationHandler::showMessage, &scope,
                     [&messages](gui::ENotificationLevel, QString message, int) { messages.push_back(message); });

    // A live sonar, online from its toolbar, recorded for a few pings.
    startSimulatedSonar();
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar && sonarView(sonar) && sonarToolBar(sonar);
    }));
    auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    ASSERT_TRUE(online && online->isVisible());
    QTest::mouseClick(online, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s));
    auto* loggerControls = window->findChild<LoggerControls*>();
    ASSERT_NE(loggerControls, nullptr);
    QToolButton* record = toolButtonOf(loggerControls, "actionRecord");
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, &scope,
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
    followFrames(sonar);
    for (int i = 0; i < kRecordedPings; ++i) {
        const int before = frames;
        sendPaced(pingByLatestConfig(sonarsim::samplepattern::noise(std::uint32_t(7 + i))));
        ASSERT_TRUE(processUntil([&] { return frames > before; })) << "ping " << i;
    }
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
    screenshot("extraction-01-recorded");

    // Opened with the Open button and its dialog.
    frames = 0;
    QObject::connect(&window->deviceController()->deviceList(), &gui::DeviceList::DeviceAdded, &scope,
                     [&](gui::DeviceBasePtr device) {
                         auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
                         if (model && model != sonar) {
                             replayed = model;
                             followFrames(model);
                         }
                     });
    openInNextFileDialog(window.get(), QString::fromStdString(archives.front()));
    QTest::mouseClick(toolButtonOf(loggerControls, "actionOpen"), Qt::LeftButton);
    ReplayControls* replay = nullptr;
    ASSERT_TRUE(processUntil([&] { return (replay = window->findChild<ReplayControls*>()) && replay->isVisible(); }));
    ASSERT_TRUE(processUntil([&] { return replayed && sonarView(replayed); })) << "the recording's sonar in the grid";
    // The replay brought the recording's project; Extract Images to File on
    // in it, as the settings page's Log Replay group sets it.
    app::AppDisplaySettings& display = window->getProjectSettings()->display;
    display.extractImagesFromLog = true;
    display.extractImagesFolder = pictures.path().toStdString();
    display.extractImagesFrameSize = kFrameSize;
    opengl::SonarGLWidget* view = sonarView(replayed)->glWidget();
    opengl::PictureWriter* writer = view->pictureWriter();
    writer->setBeforeWrite([gate] { gate->hold(); });
    QObject::connect(writer, &opengl::PictureWriter::pictureWritten, &scope,
                     [&results](const opengl::PictureWriteResult& result) { results.push_back(result); });

    // Played: the writer is held inside its first picture while every
    // recorded frame still reaches the window and is drawn.
    auto* slider = replay->findChild<QSlider*>("slider_Frames");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(processUntil([&] { return slider->maximum() >= kRecordedPings; })) << slider->maximum();
    QToolButton* play = toolButtonOf(replay, "actionPlay");
    ASSERT_NE(play, nullptr);
    clickPlay(play);
    ASSERT_TRUE(processUntil([&] { return gate->held(); }, 120s)) << frames << " frames replayed";
    ASSERT_TRUE(processUntil([&] { return frames >= kRecordedPings && !view->newImagePending(); }, 120s))
        << frames << " of " << kRecordedPings << " frames while a picture is being written";
    EXPECT_TRUE(results.empty());
    const int handedIn = writer->pending();
    EXPECT_GE(handedIn, 2) << "pictures went on being handed in";
    screenshot("extraction-02-replayed-while-writing");
    gate->open();
    ASSERT_TRUE(processUntil([&] { return writer->pending() == 0; }, 120s));

    ASSERT_GE(results.size(), std::size_t(handedIn));
    QStringList expected;
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].written) << results[i].error.toStdString();
        expected << QStringLiteral("image%1.jpg").arg(i);
    }
    const QDir folder(pictures.path());
    QStringList written = folder.entryList(QDir::Files);
    std::sort(written.begin(), written.end(), [](const QString& a, const QString& b) {
        return a.mid(5).section('.', 0, 0).toInt() < b.mid(5).section('.', 0, 0).toInt();
    });
    EXPECT_EQ(written, expected);
    for (const QString& name : written) {
        const QStringList read = probe(folder.filePath(name)).split(',');
        ASSERT_EQ(read.size(), 3) << name.toStdString() << ": " << read.join(',').toStdString();
        EXPECT_EQ(read[0], "mjpeg") << name.toStdString();
        EXPECT_EQ(std::max(read[1].toInt(), read[2].toInt()), kFrameSize) << name.toStdString();
    }

    // Into a folder nobody may write to: the message line says so.
    display.extractImagesFolder = "/sys";
    const std::size_t before = results.size();
    QTest::mouseClick(toolButtonOf(replay, "actionStop"), Qt::LeftButton);
    clickPlay(play);
    ASSERT_TRUE(processUntil([&] { return results.size() > before; }, 120s));
    EXPECT_FALSE(results.back().written);
    ASSERT_TRUE(processUntil([&] {
        return std::any_of(messages.begin(), messages.end(), [](const QString& message) {
            return message.startsWith("Could not write the extracted picture /sys/image");
        });
    }));
    screenshot("extraction-03-unwritable-folder-reported");
    EXPECT_EQ(folder.entryList(QDir::Files).size(), written.size());
    QTest::mouseClick(toolButtonOf(replay, "actionStop"), Qt::LeftButton);
}

} // namespace
} // namespace endtoend
