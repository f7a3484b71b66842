// A crew's evening with the record and replay tool bar's Open button, end to
// end: the window as the program builds it, over the real back end and the
// simulated imaging sonar on loopback (in a private network namespace, under
// an X server). The live sonar recorded with the Record button, the recording
// opened with the Open button (its name typed into the dialog, Enter
// pressed), played to its end and left with Exit Replay, the live sonar back
// afterwards; the window holds nothing of the live devices itself, so they
// end as they do in the program, when the replay takes them down. And every
// form of recording the console and the window write, opened the same way,
// replays every recorded image at the time it was recorded into a view of
// the replayed sonar; the status line names the file a recording writes by
// its path, and the screenshot button where its picture went; a stop signal
// while the restore question waits closes the window at once. Real mouse and
// key events; a screenshot of every step.
#include "OpenButtonSteps.h"
#include "ShotLater.h"
#include "ReplaySteps.h"
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "mainwindow/startup/StopSignals.h"

#include "application/settings/StoreWrites.h"
#include "application/testsupport/AnswerFileDialog.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kPingIntervalMs = 100;
constexpr int kRecordedPings = 30;   // however slow the machine, at least these
constexpr int kConsoleSeconds = 6;
constexpr std::uint16_t kConsoleSonarId = 100;

// The files under a folder whose names end in `suffix`.
QStringList filesUnder(const QString& folder, const QString& suffix)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(suffix))
            found << file;
    }
    found.sort();
    return found;
}

// Images of a recording, by an independent reader for a log set and by the
// ECD library for an .ecd file.
std::size_t recordedImages(const QString& file)
{
    if (file.endsWith(QLatin1String(".ecd"))) {
        ecd::EcdInputFile reader(file.toStdString());
        reader.waitForIndex();
        return reader.info().frameCount;
    }
    std::size_t images = 0;
    for (const auto& [node, count] : recordedImageCounts(file))
        images += count;
    return images;
}

// A recording of the console client: the simulated sonar and halvorn-console
// in a network namespace of their own (the window's back end holds this one's
// sonar ports), the console recording into `folder` in `format`.
struct ConsoleRun {
    QDateTime from;
    QDateTime to;
    bool ok = false;
    QString output;
};

ConsoleRun recordWithTheConsole(const QString& folder, const QString& format)
{
    ConsoleRun run;
    const QString script = QStringLiteral(
        "\"$1\" --ids %3 --model 30 --interval-ms 200 --ping-rate 10 --ping-beams 256 --ping-lines 200 "
        "--ping-transducer-bit 0 --run-time %1 >/dev/null & "
        "XDG_RUNTIME_DIR=\"$4\" \"$2\" --seconds %2 --record \"$3\" --record-format \"$5\"; code=$?; wait; exit $code")
                               .arg(kConsoleSeconds + 4)
                               .arg(kConsoleSeconds)
                               .arg(kConsoleSonarId);
    QTemporaryDir runtime;
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    run.from = QDateTime::currentDateTimeUtc().addSecs(-1);
    console.start(QStringLiteral("bash"), {QStringLiteral(HALVORN_IN_NETNS), QStringLiteral("bash"),
                                           QStringLiteral("-c"), script, QStringLiteral("run"),
                                           QStringLiteral(SONARSIM_PROGRAM), QStringLiteral(HALVORN_CONSOLE_PROGRAM),
                                           folder, runtime.path(), format});
    run.ok = console.waitForFinished(180000) && console.exitStatus() == QProcess::NormalExit && console.exitCode() == 0;
    run.to = QDateTime::currentDateTimeUtc().addSecs(1);
    run.output = QString::fromLocal8Bit(console.readAll());
    return run;
}

class OpenButtonSession : public WindowSession {
protected:
    void SetUp() override
    {
        // The live project an earlier test's replay kept aside is not this test's start.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/default.nrp");
        WindowSession::SetUp();
        ASSERT_TRUE(logFolder.isValid());
    }

    void showWindow(app::LoggerDataSettings::EDataFormat format)
    {
        window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
        window->getAppSettings()->dataFolders.logging.dataFormat = format;
        window->resize(1280, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        client->setRunMode(gui::runstate::Standard);
    }

    std::shared_ptr<gui::DeviceLumora> liveSonar() const
    {
        return std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
    }

    // The simulated sonar, found and put online from its toolbar.
    void sonarOnline(const QString& step)
    {
        startSimulatedSonar();
        ASSERT_TRUE(processUntil([&] {
            const auto sonar = liveSonar();
            return sonar && sonarView(sonar) && sonarToolBar(sonar);
        }));
        const auto sonar = liveSonar();
        auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
        ASSERT_TRUE(online && online->isVisible());
        if (!online->isChecked())
            QTest::mouseClick(online, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
        ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s));
        screenshot(step + "-sonar-online");
    }

    // Records the live sonar with the Record button while it pings, stopped
    // with the same button; the recorded file (the archived log set, or the
    // .ecd file). None of the live devices is held here afterwards.
    QString recordTheSonar(const QString& step)
    {
        auto* controls = window->findChild<LoggerControls*>();
        QToolButton* record = controls ? toolButtonOf(controls, "actionRecord") : nullptr;
        EXPECT_TRUE(record && record->isVisible());
        auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
        EXPECT_NE(logger, nullptr);
        if (!record || !logger)
            return {};
        std::vector<std::string> archives;
        QObject scope;
        QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, &scope,
                         [&](std::string name, bool success) {
                             if (success)
                                 archives.push_back(name);
                         });
        int shown = 0;
        QObject::connect(liveSonar().get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), &scope,
                         [&shown](const CTgtImg&) { ++shown; });
        const bool ecd = logger->recordingFormat() == app::LoggerDataSettings::ecdFiles;
        QTest::mouseClick(record, Qt::LeftButton);
        EXPECT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
        recordedFrom = QDateTime::currentDateTimeUtc().addSecs(-1);
        screenshot(step + "-recording");
        int sent = 0;
        QTimer pinger;
        QObject::connect(&pinger, &QTimer::timeout, [&] {
            if (sent >= kRecordedPings) {
                pinger.stop();
                return;
            }
            sendPaced(pingByLatestConfig(sonarsim::samplepattern::noise(std::uint32_t(500 + sent))));
            ++sent;
        });
        pinger.start(kPingIntervalMs);
        EXPECT_TRUE(processUntil([&] { return !pinger.isActive() && shown >= sent; }, 120s))
            << shown << " images shown of " << sent;
        QTest::mouseClick(record, Qt::LeftButton);
        recordedTo = QDateTime::currentDateTimeUtc().addSecs(1);
        QString file;
        if (ecd) {
            EXPECT_TRUE(processUntil([&] { return !logger->recordingInProgress(); }, 60s));
            const QStringList files = filesUnder(logFolder.path(), ".ecd");
            EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
            file = files.value(0);
        } else {
            EXPECT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
            file = archives.empty() ? QString() : QString::fromStdString(archives.front());
        }
        screenshot(step + "-recorded");
        std::cout << "recorded " << file.toStdString() << ": " << shown << " images shown while recording" << std::endl;
        return file;
    }

    // Opens `file` with the Open button and plays it to its end at 1x: every
    // recorded image reaches the replay's own sonar model, into a view of
    // its own, and the replay bar shows when it was recorded.
    void replayToItsEnd(const QString& file, std::size_t images, const QString& step, std::uint16_t sonarId = kSonarId)
    {
        std::weak_ptr<gui::DeviceLumora> replayed;
        std::size_t frames = 0;
        QObject scope;
        QObject::connect(&window->deviceController()->deviceList(), &gui::DeviceList::DeviceAdded, &scope,
                         [&](gui::DeviceBasePtr device) {
                             auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
                             if (!model)
                                 return;
                             replayed = model;
                             QObject::connect(model.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived),
                                              &scope, [&frames](const CTgtImg&) { ++frames; });
                         });
        const auto shot = [&](const QString& what) { screenshot(step + "-" + what); };
        ReplayControls* replay =
            openWithTheOpenButton(*window, file, artefacts() + "/" + step + "-open-dialog.png", shot);
        ASSERT_NE(replay, nullptr);
        QSlider* slider = framesSlider(replay);
        QToolButton* play = playButton(replay);
        ASSERT_TRUE(slider && play);
        // The replay plays as it opens.
        ASSERT_TRUE(processUntil([&] { return slider->maximum() >= int(images); }, 120s))
            << slider->maximum() << " frames loaded of " << images << " recorded";
        ASSERT_TRUE(processUntil([&] { return play->isChecked(); })) << "the replay does not play";
        ASSERT_TRUE(processUntil([&] { return frames >= images && slider->value() >= slider->maximum(); }, 180s))
            << frames << " images of " << images << ", at frame " << slider->value() << " of " << slider->maximum();
        EXPECT_EQ(frames, images);
        const auto model = replayed.lock();
        ASSERT_NE(model, nullptr) << "the replay brought no sonar";
        EXPECT_EQ(model->getDeviceID(), sonarId);
        EXPECT_GT(model->replayFrameIndex(), 0) << "the replay's frames are not told to its sonar";
        EXPECT_TRUE(processUntil([&] { return sonarView(model) != nullptr; })) << "no view shows the replayed sonar";
        const QDateTime shown = shownReplayTime(replay);
        EXPECT_TRUE(shown.isValid() && shown >= recordedFrom && shown <= recordedTo)
            << "the replay bar shows " << shown.toString(Qt::ISODate).toStdString() << " for a recording of "
            << recordedFrom.toString(Qt::ISODate).toStdString() << " to " << recordedTo.toString(Qt::ISODate).toStdString();
        shot(QStringLiteral("replayed-to-its-end"));
        ASSERT_TRUE(exitReplay(*window, replay));
        shot(QStringLiteral("replay-left"));
    }

    QTemporaryDir logFolder;
    QDateTime recordedFrom;
    QDateTime recordedTo;
};

using OpenButtonReplay = OpenButtonSession;

TEST_F(OpenButtonReplay, TheLiveSonarsRecordingIsOpenedReplayedToItsEndAndLeftWhileTheSonarStaysLive)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(app::LoggerDataSettings::logSets));
    ASSERT_NO_FATAL_FAILURE(sonarOnline("sonar-alone-01"));
    const QString archive = recordTheSonar("sonar-alone-02");
    ASSERT_TRUE(archive.endsWith(".vqf")) << archive.toStdString();
    const std::size_t images = recordedImages(archive);
    ASSERT_GE(images, std::size_t(kRecordedPings));
    // The live sonar, its node and its views are taken down as the replay opens.
    std::weak_ptr<gui::DeviceLumora> live = liveSonar();
    ASSERT_FALSE(live.expired());
    ASSERT_NO_FATAL_FAILURE(replayToItsEnd(archive, images, "sonar-alone-03"));
    EXPECT_TRUE(live.expired()) << "the live sonar outlived the replay";
    // Live again: the simulated sonar is found and shown as before.
    ASSERT_TRUE(processUntil([&] {
        const auto sonar = liveSonar();
        return sonar && sonarView(sonar) && sonarToolBar(sonar);
    }, 60s)) << "the live sonar did not come back";
    screenshot("sonar-alone-04-live-again");
}

// Every form of recording, opened with the Open button.
struct RecordingForm {
    const char* name;
    // Makes the recording into `folder` (the window's own log folder for the
    // window's forms); the file to open, and the times it was made between.
    enum Maker { Console, Window } maker;
    const char* consoleFormat;   // the console's --record-format
    app::LoggerDataSettings::EDataFormat windowFormat;
    const char* opened;   // the suffix of the file the user picks
};

void PrintTo(const RecordingForm& form, std::ostream* out) { *out << form.name; }

class OpenButtonForms : public OpenButtonSession, public ::testing::WithParamInterface<RecordingForm> {};

TEST_P(OpenButtonForms, OpensFromTheOpenButtonAndReplaysEveryImageAtItsTime)
{
    const RecordingForm& form = GetParam();
    const QString step = QStringLiteral("form-%1").arg(form.name);
    QString file;
    std::size_t images = 0;
    if (form.maker == RecordingForm::Console) {
        ASSERT_NO_FATAL_FAILURE(showWindow(app::LoggerDataSettings::logSets));
        const QString folder = logFolder.path() + "/console";
        ASSERT_TRUE(QDir().mkpath(folder));
        const ConsoleRun run = recordWithTheConsole(folder, QString::fromLatin1(form.consoleFormat));
        ASSERT_TRUE(run.ok) << run.output.toStdString();
        recordedFrom = run.from;
        recordedTo = run.to;
        const QStringList files = filesUnder(folder, QString::fromLatin1(form.opened));
        ASSERT_EQ(files.size(), 1) << filesUnder(folder, "").join(' ').toStdString() << "\n" << run.output.toStdString();
        file = files.front();
        // What the console recorded: the reader's count of the data file, or the console's own for .ecd.
        const QStringList data = filesUnder(folder, form.opened == QLatin1String(".ecd") ? ".ecd" : ".dat");
        ASSERT_EQ(data.size(), 1);
        images = recordedImages(data.front());
    } else {
        ASSERT_NO_FATAL_FAILURE(showWindow(form.windowFormat));
        ASSERT_NO_FATAL_FAILURE(sonarOnline(step + "-01"));
        file = recordTheSonar(step + "-02");
        ASSERT_TRUE(file.endsWith(QLatin1String(form.opened))) << file.toStdString();
        images = recordedImages(file);
        simulator->stop();   // only the recording reaches the window now
    }
    ASSERT_GT(images, 0u) << file.toStdString();
    std::cout << form.name << ": " << file.toStdString() << " holds " << images << " images" << std::endl;
    // A question or a refusal instead of the replay is answered so that the
    // test fails on it rather than waits.
    QTimer boxes;
    QString boxText;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->reject();
        }
    });
    boxes.start(50);
    ASSERT_NO_FATAL_FAILURE(
        replayToItsEnd(file, images, step + "-03", form.maker == RecordingForm::Console ? kConsoleSonarId : kSonarId))
        << "box: " << boxText.toStdString();
    EXPECT_TRUE(boxText.isEmpty()) << "the window asked: " << boxText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, OpenButtonForms,
    ::testing::Values(
        RecordingForm {"ConsoleLogSetByItsDescription", RecordingForm::Console, "log-set", app::LoggerDataSettings::logSets, ".cfg"},
        RecordingForm {"ConsoleLogSetByItsDataFile", RecordingForm::Console, "log-set", app::LoggerDataSettings::logSets, ".dat"},
        RecordingForm {"ConsoleEcdFile", RecordingForm::Console, "ecd", app::LoggerDataSettings::ecdFiles, ".ecd"},
        RecordingForm {"WindowLogSet", RecordingForm::Window, "", app::LoggerDataSettings::logSets, ".vqf"},
        RecordingForm {"WindowEcdFile", RecordingForm::Window, "", app::LoggerDataSettings::ecdFiles, ".ecd"}),
    [](const ::testing::TestParamInfo<RecordingForm>& info) { return std::string(info.param.name); });

} // namespace
} // namespace endtoend

namespace endtoend {
namespace {

// The status bar's message line, as a user reads it (its link text).
QString statusLine(MainWindow& window)
{
    auto* line = window.findChild<QLabel*>(QStringLiteral("label_Message"));
    if (!line)
        return {};
    QTextDocument shown;
    shown.setHtml(line->text());
    return shown.toPlainText();
}

struct StatusCase {
    const char* name;
    app::LoggerDataSettings::EDataFormat format;
    const char* suffix;   // of the file being written
};

class RecordingStatusLine : public OpenButtonSession, public ::testing::WithParamInterface<StatusCase> {};

// While the window records, the status line names the file being written,
// with the path as the file system has it: a folder named without a
// trailing "/" or with one gives one "/" between the folders.
TEST_P(RecordingStatusLine, NamesTheFileBeingWrittenByItsPath)
{
    const StatusCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(showWindow(c.format));
    ASSERT_NO_FATAL_FAILURE(sonarOnline(QStringLiteral("status-line-%1").arg(c.name)));
    // The recorder reports its file with the records it writes.
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] { sendPaced(pingByLatestConfig(sonarsim::samplepattern::noise(7))); });
    pinger.start(kPingIntervalMs);
    QString earlier;
    for (const QString& named : {logFolder.path(), logFolder.path() + "/"}) {
        window->getAppSettings()->dataFolders.logging.logFolder = named.toStdString();
        auto* controls = window->findChild<LoggerControls*>();
        QToolButton* record = controls ? toolButtonOf(controls, "actionRecord") : nullptr;
        ASSERT_TRUE(record && record->isVisible());
        auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
        ASSERT_NE(logger, nullptr);
        QTest::mouseClick(record, Qt::LeftButton);
        QString shownPath;
        ASSERT_TRUE(processUntil([&] {
            const QString line = statusLine(*window);
            if (!line.startsWith(QLatin1String("Recording: ")))
                return false;
            shownPath = line.mid(11).section(QLatin1Char(' '), 0, 0);
            // This recording's file, not the last one's.
            return shownPath.endsWith(QLatin1String(c.suffix)) && shownPath != earlier &&
                   !logger->currentLogFile().isEmpty();
        }, 60s)) << "the status line reads: " << statusLine(*window).toStdString();
        earlier = shownPath;
        screenshot(QStringLiteral("status-line-%1%2").arg(c.name, named.endsWith('/') ? "-slash" : ""));
        EXPECT_FALSE(shownPath.contains(QLatin1String("//"))) << shownPath.toStdString();
        EXPECT_TRUE(shownPath.startsWith(logFolder.path() + "/")) << shownPath.toStdString();
        EXPECT_EQ(logger->currentLogFile().toStdString(), shownPath.toStdString());
        EXPECT_TRUE(processUntil([&] { return QFileInfo::exists(shownPath); })) << shownPath.toStdString();
        QTest::mouseClick(record, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return !logger->recordingInProgress(); }, 60s));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordingStatusLine,
                         ::testing::Values(StatusCase {"LogSet", app::LoggerDataSettings::logSets, ".dat"},
                                           StatusCase {"Ecd", app::LoggerDataSettings::ecdFiles, ".ecd"}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace endtoend

namespace endtoend {
namespace {

// The screenshot button while the window records: the status line says
// where the picture went, and the recording's status, told every second,
// leaves that word there for its time (the store's message time, made long
// here so that a slow machine's seconds do not decide the test).
class ScreenshotNotice : public OpenButtonSession {
protected:
    void SetUp() override
    {
        app::store::writeLater({{QStringLiteral("notifications/timeout"), 10 * 60 * 1000}});
        OpenButtonSession::SetUp();
    }
    // The window writes its message time back as it closes: the tests run
    // after this one in the same program get the usual time again.
    void TearDown() override
    {
        OpenButtonSession::TearDown();
        app::store::writeLater({{QStringLiteral("notifications/timeout"), QVariant()}});
    }
};

TEST_F(ScreenshotNotice, TheScreenshotButtonSaysWhereThePictureWentAndTheRecordingsStatusLeavesItThere)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(app::LoggerDataSettings::logSets));
    ASSERT_NO_FATAL_FAILURE(sonarOnline("screenshot-01"));
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] { sendPaced(pingByLatestConfig(sonarsim::samplepattern::noise(9))); });
    pinger.start(kPingIntervalMs);
    auto* controls = window->findChild<LoggerControls*>();
    QToolButton* record = controls ? toolButtonOf(controls, "actionRecord") : nullptr;
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    int statuses = 0;
    QObject::connect(logger.get(), &LoggerController::recordStatus, window.get(), [&] { ++statuses; });
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return statusLine(*window).startsWith(QLatin1String("Recording: ")); }, 60s))
        << statusLine(*window).toStdString();

    QToolButton* shoot = toolButtonOf(window.get(), "actionScreenshot");
    ASSERT_TRUE(shoot && shoot->isVisible() && shoot->isEnabled());
    QTest::mouseClick(shoot, Qt::LeftButton);
    const QString saved = QStringLiteral("Screenshot saved: ");
    ASSERT_TRUE(processUntil([&] { return statusLine(*window).startsWith(saved); }, 60s))
        << "the status line reads: " << statusLine(*window).toStdString();
    const QString picture = statusLine(*window).mid(saved.size()).trimmed();
    screenshot("screenshot-02-saved");
    // Three more statuses of the recording, and the word is still there.
    const int after = statuses;
    ASSERT_TRUE(processUntil([&] { return statuses >= after + 3; }, 60s)) << statuses - after << " statuses";
    EXPECT_EQ(statusLine(*window).toStdString(), (saved + picture).toStdString());
    screenshot("screenshot-03-still-said");
    // The picture is where the line says, of the window's view.
    QImage read;
    EXPECT_TRUE(processUntil([&] { return read.load(picture); })) << picture.toStdString();
    EXPECT_FALSE(read.isNull());
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !logger->recordingInProgress(); }, 60s));
}

} // namespace
} // namespace endtoend

namespace endtoend {
namespace {

// A stop signal (SIGTERM, raised in this process and taken as the program
// takes it) while the restore question, asked for a log set opened with the
// Open button whose archive took nothing out, waits for its answer: the
// question is cancelled, nothing is rebuilt, and the window closes at the
// first signal.
using StopSignalOverTheRestoreQuestion = OpenButtonSession;

TEST_F(StopSignalOverTheRestoreQuestion, TheFirstSignalCancelsTheQuestionAndClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(app::LoggerDataSettings::logSets));
    ASSERT_NO_FATAL_FAILURE(sonarOnline("stop-over-question-01"));
    const QString archive = recordTheSonar("stop-over-question-02");
    ASSERT_TRUE(archive.endsWith(".vqf")) << archive.toStdString();
    simulator->stop();
    // Its data and description unpacked beside it by unzip, the archive emptied.
    QProcess unzip;
    unzip.start("unzip", {"-o", "-q", archive, "-d", QFileInfo(archive).absolutePath()});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile(archive).resize(0));

    const startup::StopSignals stopSignals([this] { startup::closeAfterCancellingDialogs(*window); });
    ASSERT_TRUE(stopSignals.installed());
    // The question runs an event loop of its own: it is seen, and the signal
    // raised, from a timer that loop runs.
    QString asked;
    QElapsedTimer sinceSignal;
    bool stillAsked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->windowTitle() != "Restore Logfile?")
            return;
        if (asked.isEmpty()) {
            asked = box->text();
            saveShotLater(box, artefacts() + "/stop-over-question-03-asked.png");
            sinceSignal.start();
            ::raise(SIGTERM);
            return;
        }
        // Still asked a minute after the signal: the close waits behind it.
        // Cancelled here so that the test fails instead of waiting for good.
        if (sinceSignal.elapsed() > 60000) {
            stillAsked = true;
            box->reject();
        }
    });
    watch.start(20);
    auto* controls = window->findChild<LoggerControls*>();
    QToolButton* open = controls ? toolButtonOf(controls, "actionOpen") : nullptr;
    ASSERT_TRUE(open && open->isEnabled());
    apptest::answerFileDialog(archive);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !asked.isEmpty() && !window->isVisible(); }, 120s))
        << "asked: " << asked.toStdString() << "; the window is " << (window->isVisible() ? "still open" : "closed");
    watch.stop();
    EXPECT_FALSE(stillAsked) << "the question outlived the stop signal";
    EXPECT_TRUE(asked.contains(QFileInfo(archive).fileName())) << asked.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QFileInfo(archive).size(), 0) << "the question was not answered: nothing is rebuilt";
    EXPECT_TRUE(thread.wait(30000)) << "the back end did not stop";
}

} // namespace
} // namespace endtoend
