// The main window in the test's process: its close sequence with a recording
// control and a back end that answer, or never do (an injected clock makes
// the time limits pass at once); the menus it builds; the run mode main sends;
// the splash's minimum time; the crash notice a start gives after a run that
// did not close.
#include "mainwindow/LoggerControllerInterface.h"
#include "views/ViewFrame.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/startup/RunModeChoice.h"
#include "mainwindow/startup/SplashWait.h"

#include "application/cmdline/RunModes.h"
#include "application/project/Notification.h"
#include "application/project/ProjectTree.h"
#include "application/secrets/SecretSettings.h"
#include "application/secrets/SecretStore.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/base/DeviceFactory.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"
#include "views/ViewController.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <QMenuBar>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A recording that runs; whether its archive ever finishes is the test's choice.
class FakeLogger : public LoggerControllerInterface {
public:
    explicit FakeLogger(bool archives) : m_archives(archives) {}
    bool recordingInProgress() const override { return m_recording; }
    void onRecord(bool start) override { m_recording = start; ++records; }
    void onSetAdvancedRecordingOptionsChanged() override { ++scheduleApplied; }
    void onMainWindowClosing() override
    {
        ++closings;
        if (m_archives)
            QTimer::singleShot(0, this, [this] {
                m_recording = false;
                emit archiveComplete("set.vqf", true);
            });
    }
    int closings = 0;
    int records = 0;
    int scheduleApplied = 0;

private:
    bool m_archives;
    bool m_recording = true;
};

// Each reading moves the clock five seconds on: a wait with a limit ends
// after a few readings however long the limit.
struct LeapingClock {
    std::chrono::steady_clock::time_point now {};
    int readings = 0;
    mainwindow::SteadyClock clock()
    {
        return [this] {
            ++readings;
            now += 5s;
            return now;
        };
    }
};

class MainWindowClose : public guitest::GuiWaitCheckedTest {
protected:
    apptest::SettingsSandbox sandbox;
};

// The project opened at the start comes back from the disk worker and is
// applied over the window's settings: a test sets values of its own after it.
bool waitForStartProject(MainWindow& window)
{
    return QTest::qWaitFor([&] { return window.startProjectApplied(); }, 60000);
}

// Asks the window to close as its close box does and waits for the close to
// end: with unsaved project changes it ends from the project write's follow-up.
bool closeAndWait(MainWindow& window)
{
    window.close();
    return QTest::qWaitFor([&] { return !window.isVisible(); }, 60000);
}

// The texts of every notification posted while it lives.
class NotificationTexts : public QObject {
public:
    NotificationTexts() { gui::setNotificationReceiver(this); }
    ~NotificationTexts() override { gui::unregisterNotificationReceiver(this); }
    bool event(QEvent* e) override
    {
        if (e->type() != gui::NotificationEvent::eventType())
            return QObject::event(e);
        texts << static_cast<gui::NotificationEvent*>(e)->text;
        return true;
    }
    QStringList texts;
};

// Holds the disk worker busy until released (at the latest when it goes).
class HeldDiskWorker {
public:
    HeldDiskWorker()
    {
        app::diskwork::post([held = m_release.get_future().share()] { held.wait(); });
    }
    ~HeldDiskWorker() { release(); }
    void release()
    {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// The names of the files put in place in a folder (created, or renamed into
// it) since the watch began.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~FolderWatch() { ::close(m_fd); }
    QStringList placed()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    m_names << QFile::decodeName(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_names;
    }

private:
    int m_fd;
    QStringList m_names;
};

// The window's console ends when the close asks it to.
struct ClosingConsole {
    explicit ClosingConsole(MainWindow& window)
    {
        thread.start();
        QObject::connect(&window, &MainWindow::closeConsole, &thread, &QThread::quit);
        QObject::connect(&thread, SIGNAL(finished()), &window, SLOT(consoleFinished()));
    }
    ~ClosingConsole()
    {
        thread.quit();
        thread.wait();
    }
    QThread thread;
};

TEST_F(MainWindowClose, AStuckArchiveAndAStuckBackEndCannotHoldTheExit)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    window.setLoggerController(logger);
    LeapingClock clock;
    window.setCloseTiming(clock.clock(), {60s, 10s});
    QSignalSpy consoleAsked(&window, &MainWindow::closeConsole);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(closeAndWait(window));
    EXPECT_EQ(logger->closings, 1);
    EXPECT_EQ(consoleAsked.count(), 1);
    // About 60 s and 10 s of the leaping clock: a handful of readings, not a spin.
    EXPECT_LT(clock.readings, 30);
    // The owner set is the shared pointers alone: the window is no Qt parent.
    EXPECT_EQ(logger->parent(), nullptr);
}

TEST_F(MainWindowClose, ARunningRecordingIsArchivedBeforeTheBackEndStops)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(true);
    window.setLoggerController(logger);
    QThread console;
    console.start();
    QStringList order;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, &window,
                     [&] { order << "archived"; });
    QObject::connect(&window, &MainWindow::closeConsole, &window, [&] { order << "console asked"; });
    // Noted on the console's own thread before the window hears of it: a
    // queued note could still be waiting when the window's wait has ended.
    QObject::connect(&console, &QThread::finished, &console, [&] { order << "console finished"; },
                     Qt::DirectConnection);
    QObject::connect(&window, &MainWindow::closeConsole, &console, &QThread::quit);
    QObject::connect(&console, SIGNAL(finished()), &window, SLOT(consoleFinished()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(closeAndWait(window));
    EXPECT_EQ(order, QStringList({"archived", "console asked", "console finished"}));
    EXPECT_TRUE(console.isFinished());
    EXPECT_FALSE(logger->recordingInProgress());
}

TEST_F(MainWindowClose, WithoutARecordingOnlyTheBackEndIsWaitedFor)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    logger->onRecord(false);
    window.setLoggerController(logger);
    QThread console;
    console.start();
    QObject::connect(&window, &MainWindow::closeConsole, &console, &QThread::quit);
    QObject::connect(&console, SIGNAL(finished()), &window, SLOT(consoleFinished()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(closeAndWait(window));
    EXPECT_EQ(logger->closings, 0);
    EXPECT_TRUE(console.isFinished());
}

// The close reads and writes nothing on the disk itself: with the disk worker
// held busy the window stays until the project's check has come back and its
// write is known, nothing of it is on the disk yet, and once the worker has
// run the default project and the settings store hold what the close handed
// over.
TEST_F(MainWindowClose, TheCloseHandsTheProjectAndTheStoreToTheDiskWorker)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    logger->onRecord(false);
    window.setLoggerController(logger);
    ClosingConsole console(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.getAppSettings()->dataFolders.logging.datSize = 77;
    const QString project = window.projects().defaultFile();
    QFile::remove(project);
    const QString store = QSettings().fileName();
    const qint64 storeBefore = QFileInfo(store).size();

    auto beforeTheCheck = std::make_unique<HeldDiskWorker>();
    EXPECT_FALSE(window.close());
    auto beforeTheProject = std::make_unique<HeldDiskWorker>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "closed before the project was checked";
    EXPECT_TRUE(window.isEnabled()) << "disabled before the project's write was handed over";

    // The check's answer: the project is missing, so it is written; the
    // window is disabled while the write is on its way.
    beforeTheCheck.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isEnabled(); }, 60000));
    auto afterTheProject = std::make_unique<HeldDiskWorker>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "closed before the project was written";
    EXPECT_FALSE(QFile::exists(project)) << "written on the GUI thread";

    beforeTheProject.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
    EXPECT_EQ(QFileInfo(store).size(), storeBefore) << "written on the GUI thread";

    afterTheProject.reset();
    app::diskwork::finish();
    QFile written(project);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("</project>"));
    QFile stored(store);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    EXPECT_TRUE(text.contains("[mainwindow]")) << text.toStdString();
    EXPECT_TRUE(text.contains("geometry=@ByteArray(")) << text.toStdString();
    EXPECT_TRUE(text.contains("dat_size=77")) << text.toStdString();
}

// A close whose project write fails (a directory stands where the file goes,
// which stops root as well) tells "Save Failed", leaves the window open and
// usable and runs nothing of the close sequence; once the fault is gone the
// next close writes the changes and closes.
TEST_F(MainWindowClose, ACloseWhoseProjectWriteFailsKeepsTheWindowAndALaterCloseWritesIt)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    logger->onRecord(false);
    window.setLoggerController(logger);
    ClosingConsole console(window);
    QSignalSpy consoleAsked(&window, &MainWindow::closeConsole);
    QSignalSpy closing(&window, &MainWindow::closing);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForStartProject(window));
    NotificationTexts told;
    const QString project = window.projects().defaultFile();
    QFile::remove(project);
    ASSERT_TRUE(QDir().mkpath(project));
    window.getProjectSettings()->environment.onSetLatitude(12.5);

    EXPECT_FALSE(window.close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.texts.contains("Save Failed: " + project); }, 60000))
        << told.texts.join("|").toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(consoleAsked.count(), 0);
    EXPECT_FALSE(console.thread.isFinished());

    ASSERT_TRUE(QDir().rmdir(project));
    EXPECT_TRUE(closeAndWait(window));
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(consoleAsked.count(), 1);
    EXPECT_EQ(told.texts.count("Save Failed: " + project), 1) << told.texts.join("|").toStdString();
    app::diskwork::finish();
    const app::ProjectFileData stored = app::readProjectFile(project.toStdString());
    EXPECT_EQ(stored.tree.get<double>("project.application.environment.latitude", 0.0), 12.5);
}

// Close requests that come while the project is being written start no
// second write and no second close sequence: the file is put in place once
// and the window closes once.
TEST_F(MainWindowClose, CloseRequestsWhileTheProjectIsWrittenWriteItOnceAndCloseOnce)
{
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    logger->onRecord(false);
    window.setLoggerController(logger);
    ClosingConsole console(window);
    QSignalSpy consoleAsked(&window, &MainWindow::closeConsole);
    QSignalSpy closing(&window, &MainWindow::closing);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForStartProject(window));
    const QString project = window.projects().defaultFile();
    {
        QFile stale(project);   // an older project: the close's write replaces it
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    window.getProjectSettings()->environment.onSetLatitude(-3.5);
    FolderWatch watch(QFileInfo(project).path());

    HeldDiskWorker held;
    for (int request = 0; request < 3; ++request) {
        EXPECT_FALSE(window.close()) << request;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(window.isVisible());
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
    app::diskwork::finish();
    EXPECT_EQ(watch.placed().count(QFileInfo(project).fileName()), 1) << watch.placed().join("|").toStdString();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(consoleAsked.count(), 1);
    const app::ProjectFileData stored = app::readProjectFile(project.toStdString());
    EXPECT_EQ(stored.tree.get<double>("project.application.environment.latitude", 0.0), -3.5);
}

// The start's recording begins once the project opened at the start is
// applied (its read comes back from the disk worker), then as the settings
// say: the schedule first, else the recording at once.
TEST_F(MainWindowClose, StartUpRecordingFollowsTheStartProjectAndTheSchedulerFirst)
{
    auto held = std::make_unique<HeldDiskWorker>();
    MainWindow window(nullptr);
    auto logger = std::make_shared<FakeLogger>(false);
    logger->onRecord(false);
    logger->records = 0;
    window.setLoggerController(logger);
    auto& logging = window.getAppSettings()->dataFolders.logging;
    logging.scheduler.enabled = false;
    logging.logOnStartup = true;
    window.startLoggingOnStartup();
    QCoreApplication::processEvents();
    EXPECT_EQ(logger->records, 0) << "recording before the start's project was applied";
    held.reset();
    app::diskwork::finish();
    EXPECT_EQ(logger->records, 1);
    logger->onRecord(false);
    logger->records = 0;

    logging.scheduler.enabled = true;
    window.startLoggingOnStartup();
    EXPECT_EQ(logger->scheduleApplied, 1);
    EXPECT_EQ(logger->records, 0);
    logging.scheduler.enabled = false;
    window.startLoggingOnStartup();
    EXPECT_EQ(logger->records, 1);
    EXPECT_TRUE(logger->recordingInProgress());
}

// The rolling data retention keeps the file being recorded once a tracked
// target is in one of the window's views; targets listed but none tracked
// keep nothing.
class RecordingRetention : public guitest::GuiWaitCheckedTest {
protected:
    apptest::SettingsSandbox sandbox;
};

TEST_F(RecordingRetention, OnlyATrackedTargetInViewKeepsTheFileBeingRecorded)
{
    MainWindow window(nullptr);
    const std::shared_ptr<LoggerController> logger = gui::installRecordingControl(window);
    auto& rolling = window.getAppSettings()->dataFolders.logging.rolling;
    rolling.enabled = true;
    rolling.days = 0;
    rolling.hours = 1;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/data_0001.dat";
    logger->onRecordStatus(file, 7, 3 * 1048576LL + 10, 900LL * 1048576, 42.125, 5400);
    ASSERT_EQ(logger->rollingDataFiles(), QStringList{file});

    views::ViewController* views = window.viewController();
    ASSERT_NE(views, nullptr);
    emit views->setTargetsInView(true, false);
    EXPECT_EQ(logger->rollingDataFiles(), QStringList{file}) << "listed targets, none tracked";
    emit views->setTargetsInView(true, true);
    EXPECT_TRUE(logger->rollingDataFiles().isEmpty());
}

// The menu bar's menus by path, and the actions at each path.
struct MenuPath {
    const char* path;
    const char* action;   // object name of the action or submenu
};

QAction* actionAt(QMenuBar* bar, const QString& path)
{
    const QStringList parts = path.split('/');
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        for (QAction* action : actions)
            if (!action->isSeparator() && action->text() == part)
                found = action;
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

class FileMenuPaths : public guitest::GuiWaitCheckedTest, public ::testing::WithParamInterface<MenuPath> {
protected:
    apptest::SettingsSandbox sandbox;
};

TEST_P(FileMenuPaths, EachPathLeadsToItsAction)
{
    MainWindow window(nullptr);
    QAction* action = actionAt(window.fileMenu(), QString::fromLatin1(GetParam().path));
    ASSERT_NE(action, nullptr) << GetParam().path;
    // A submenu is named on its menu.
    const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
    EXPECT_EQ(name, QString::fromLatin1(GetParam().action)) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, FileMenuPaths,
    ::testing::Values(MenuPath {"Projects/New Project", "actionNewProject"},
                      MenuPath {"Projects/Open Project", "actionOpenProject"},
                      MenuPath {"Projects/Recent Projects", "menuRecentProjects"},
                      MenuPath {"Projects/Save", "actionSave"}, MenuPath {"Projects/Save As...", "actionSaveAs"},
                      MenuPath {"Projects/Exit", "actionExit"}, MenuPath {"Tools", "menuTools"},
                      MenuPath {"View/Cycle View", "actionCycleView"},
                      MenuPath {"View/Maximise View", "actionMaximiseView"},
                      MenuPath {"View/Full Screen", "actionFullScreen"},
                      MenuPath {"View/AlwaysOnTop", "actionAlwaysOnTop"},
                      MenuPath {"Help/Help Manual...", "actionHelp"},
                      MenuPath {"Help/Technical Support...", "actionSupport"},
                      MenuPath {"Help/About...", "actionAbout"}));

class FileMenuOrder : public guitest::GuiWaitCheckedTest {};

TEST_F(FileMenuOrder, TheProjectsMenuKeepsItsOrderWithSeparators)
{
    apptest::SettingsSandbox sandbox;
    MainWindow window(nullptr);
    QAction* projects = actionAt(window.fileMenu(), "Projects");
    ASSERT_TRUE(projects && projects->menu());
    QStringList entries;
    for (QAction* action : projects->menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, QStringList({"New Project", "Open Project", "Recent Projects", "-", "Save", "Save As...", "-",
                                    "Exit"}));
    QStringList menus;
    for (QAction* action : window.fileMenu()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({"Projects", "Tools", "View", "Help"}));
}

// Takes the URLs the desktop would be asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

class MainWindowActions : public guitest::GuiWaitCheckedTest {};

TEST_F(MainWindowActions, HelpManualOpensTheManualFromTheHelpFolderBesideTheProgram)
{
    apptest::SettingsSandbox sandbox;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    MainWindow window(nullptr);
    QAction* help = actionAt(window.fileMenu(), QStringLiteral("Help/Help Manual..."));
    ASSERT_NE(help, nullptr);
    help->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    const QString path = catcher.urls.front().toLocalFile();
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + QStringLiteral("/help/" HALVORN_HELP_MANUAL));
    QFile manual(path);
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    EXPECT_TRUE(manual.read(5) == "%PDF-");
    // Read back by poppler, not by the program that wrote it.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Halvorn User Manual"))) << words.left(200).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Recording"))) << words.left(400).toStdString();
}

TEST_F(MainWindowActions, AlwaysOnTopCheckedAndUncheckedLeavesTheFlagsAsTheyWere)
{
    apptest::SettingsSandbox sandbox;
    MainWindow window(nullptr);
    window.show();
    const Qt::WindowFlags before = window.windowFlags();
    window.form().actionAlwaysOnTop->trigger();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.form().actionAlwaysOnTop->trigger();
    EXPECT_EQ(window.windowFlags(), before);
}

TEST_F(MainWindowActions, DevicePropertiesTwiceOnOneDeviceOpenAndCloseTheManager)
{
    apptest::SettingsSandbox sandbox;
    gui::registerFrameworkFamilies();
    MainWindow window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    gui::DeviceList& list = window.deviceController()->deviceList();
    const gui::DeviceBasePtr first = list.addDevice(41, false);
    const gui::DeviceBasePtr second = list.addDevice(41, false);
    ASSERT_TRUE(first && second);

    window.onDeviceProperties(first);
    ASSERT_NE(window.deviceManager(), nullptr);
    EXPECT_TRUE(window.deviceManager()->isVisible());
    EXPECT_EQ(window.deviceManager()->currentDevice(), first);
    EXPECT_TRUE(window.form().actionDevices->isChecked());
    window.onDeviceProperties(second);
    EXPECT_TRUE(window.deviceManager()->isVisible());
    EXPECT_EQ(window.deviceManager()->currentDevice(), second);
    window.onDeviceProperties(second);
    EXPECT_FALSE(window.deviceManager()->isVisible());
    EXPECT_FALSE(window.form().actionDevices->isChecked());
    list.OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

// In the minified surface mode the RZD toolbar's two buttons reach the real
// window: Open asks for log files to replay, Settings opens the settings page
// over the central area and closes it again.
class MainWindowRequests : public guitest::GuiWaitCheckedTest {};

TEST_F(MainWindowRequests, TheSurfaceModeToolBarsButtonsReachTheWindow)
{
    apptest::SettingsSandbox sandbox;
    app::runmodes_detail::setFlag(app::RunMode::surface, true);
    {
        MainWindow window(nullptr);
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* open = window.findChild<QToolButton*>("toolButton_OpenLogFiles");
        auto* settings = window.findChild<QToolButton*>("toolButton_Settings");
        ASSERT_TRUE(open && settings);
        ASSERT_TRUE(QTest::qWaitFor([&] { return open->isVisible(); }, 30000)) << "no view shows and data is live";

        QSignalSpy asked(&window, &MainWindow::openReplayFiles);
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        EXPECT_EQ(asked.count(), 1);
        EXPECT_FALSE(open->isChecked());

        // The form hides its Settings button; a toolbar that shows it gets this.
        settings->click();
        settingspage::AppSettingsWidget* page = window.settingsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(window.centralWidget()->isAncestorOf(page));
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 30000));
        QSignalSpy gone(page, &QObject::destroyed);
        settings->click();
        ASSERT_TRUE(gone.count() == 1 || gone.wait(30000));
        EXPECT_FALSE(settings->isChecked());
        EXPECT_EQ(window.settingsPage(), nullptr);
    }
    app::runmodes_detail::setFlag(app::RunMode::surface, false);
}

// The gauge over the central area shows the event loop's rate only when the
// program was started to show it; otherwise it is there but hidden and off.
class MainWindowFrameRate : public guitest::GuiWaitCheckedTest {};

TEST_F(MainWindowFrameRate, TheGaugeShowsTheLoopRateOnlyInDisplayFpsMode)
{
    for (const bool displayFps : {true, false}) {
        SCOPED_TRACE(displayFps);
        apptest::SettingsSandbox sandbox;
        app::runmodes_detail::setFlag(app::RunMode::displayFPS, displayFps);
        MainWindow window(nullptr);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* gauge = window.findChild<QQuickWidget*>(QStringLiteral("fpsWidget"));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->parentWidget(), window.centralWidget());
        EXPECT_EQ(gauge->geometry(), QRect(10, 10, 61, 21));
        EXPECT_EQ(gauge->isVisible(), displayFps);
        EXPECT_EQ(gauge->isEnabled(), displayFps);
        if (displayFps) {
            ASSERT_NE(gauge->rootObject(), nullptr);
            // The heartbeat ticks the tracker, which writes the rate into the gauge.
            EXPECT_TRUE(QTest::qWaitFor([&] { return gauge->rootObject()->property("fps").toDouble() > 0.0; }, 10000));
        }
        app::runmodes_detail::setFlag(app::RunMode::displayFPS, false);
    }
}

struct RunModeCase {
    std::vector<app::RunMode> flags;
    std::uint32_t runMode;
};

class RunModes : public ::testing::TestWithParam<RunModeCase> {};

TEST_P(RunModes, TheFirstSetFlagChoosesTheBackEndsRunMode)
{
    for (int i = 0; i < int(app::RunMode::count); ++i)
        app::runmodes_detail::setFlag(app::RunMode(i), false);
    for (app::RunMode flag : GetParam().flags)
        app::runmodes_detail::setFlag(flag, true);
    EXPECT_EQ(startup::chooseRunMode(), GetParam().runMode);
    for (int i = 0; i < int(app::RunMode::count); ++i)
        app::runmodes_detail::setFlag(app::RunMode(i), false);
}

using app::RunMode;
INSTANTIATE_TEST_SUITE_P(
    Flags, RunModes,
    ::testing::Values(RunModeCase {{}, gui::runstate::Standard},
                      RunModeCase {{RunMode::engineering}, gui::runstate::Standard},
                      RunModeCase {{RunMode::surface, RunMode::remoteSlave}, gui::runstate::SurfaceDisplay},
                      RunModeCase {{RunMode::diver}, gui::runstate::DiverDisplay},
                      RunModeCase {{RunMode::phantra2Nav, RunMode::displayBroadcast}, gui::runstate::SimulatorNavigation},
                      RunModeCase {{RunMode::testR200, RunMode::remoteSlave}, gui::runstate::CombinedSonarTest},
                      RunModeCase {{RunMode::remoteSlave, RunMode::displayBroadcast}, gui::runstate::RemoteSlave},
                      RunModeCase {{RunMode::displayBroadcast}, gui::runstate::DisplayBroadcast}));

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(SplashTime, TheWaitLastsTheMinimumAndKeepsEventsFlowingWithoutSpinning)
{
    QElapsedTimer since;
    since.start();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    const double cpuBefore = processorSeconds();
    startup::waitForSplashTime(since, 600ms);
    const double cpu = processorSeconds() - cpuBefore;
    EXPECT_GE(since.elapsed(), 600);
    EXPECT_GT(ticks, 0);   // the event loop ran meanwhile
    // A spinning wait would use the whole 0.6 s of the processor.
    EXPECT_LT(cpu, 0.3);

    // A start that already took longer waits no more.
    QElapsedTimer late;
    late.start();
    QTest::qWait(50);
    const qint64 before = late.elapsed();
    startup::waitForSplashTime(late, 10ms);
    EXPECT_LT(late.elapsed() - before, 20);
}

} // namespace

#include "MainWindowTest.moc"

namespace {

// A run that did not close, as the store tells of it at the next start.
struct PreviousRunCase {
    const char* what;
    bool logKept;
    bool startKnown;
};

class CrashNotice : public guitest::GuiWaitCheckedTest, public ::testing::WithParamInterface<PreviousRunCase> {
protected:
    apptest::SettingsSandbox sandbox;
};

// The window opens with the crash notice when the last run did not close:
// it says what is known of that run (when it started), and where its log is,
// or that none was kept; it supposes nothing of why (no sonar plugged in) and
// sends the user to no system tool. Its OK button closes it, and the window opens.
TEST_P(CrashNotice, SaysWhatIsKnownOfTheRunAndWhereItsLogIs)
{
    const PreviousRunCase& c = GetParam();
    const QString log = sandbox.folder() + "/logs/halvorn-20260105-081500.log";
    const QDateTime started(QDate(2026, 1, 5), QTime(8, 15, 0), Qt::UTC);
    {
        QSettings store;
        store.setValue("application_has_run", true);
        store.setValue("application_open", true);
        if (c.logKept)
            store.setValue("application_log", log);
        if (c.startKnown)
            store.setValue("application_started", started);
    }
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->windowTitle() != "Application Warning")
            return;
        shown = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    answer.start(20);
    MainWindow window(nullptr);
    answer.stop();
    ASSERT_FALSE(shown.isEmpty()) << "no crash notice";
    EXPECT_EQ(shown.contains(log), c.logKept) << shown.toStdString();
    EXPECT_EQ(shown.contains("No log of that run was kept."), !c.logKept) << shown.toStdString();
    EXPECT_EQ(shown.contains("started 2026-01-05 08:15:00 UTC"), c.startKnown) << shown.toStdString();
    EXPECT_TRUE(shown.contains("did not close properly")) << shown.toStdString();
    for (const char* supposed : {"sonar", "journalctl"})
        EXPECT_FALSE(shown.contains(supposed, Qt::CaseInsensitive)) << supposed << " in " << shown.toStdString();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashNotice,
                         ::testing::Values(PreviousRunCase {"LogAndStart", true, true},
                                           PreviousRunCase {"NoLogKept", false, true},
                                           PreviousRunCase {"NothingKnown", false, false}),
                         [](const ::testing::TestParamInfo<PreviousRunCase>& info) { return std::string(info.param.what); });

// The window reads the application settings once, as it restores its own
// state: the stored values are there, and the web-map key that the settings
// file keeps in a secret store (none runs here) is asked of the user once,
// also when the user gives none.
class WindowStart : public guitest::GuiWaitCheckedTest {
protected:
    void TearDown() override
    {
        appsecrets::setSecretPrompt({});
        appsecrets::forgetSessionSecrets();
    }
    apptest::SettingsSandbox sandbox;
};

TEST_F(WindowStart, TheApplicationSettingsAreReadOnceAndAStoredKeyIsAskedForOnce)
{
    const QString keySetting = QStringLiteral("google_maps/api_key");
    {
        QSettings store;
        store.setValue("input/mouse_sensitivity", 0.5);
        store.setValue("app_data/dat_size", 700);
        store.setValue(keySetting, appsecrets::secretReference(keySetting));
    }
    QStringList asked;
    appsecrets::setSecretPrompt([&asked](const QString& description) -> std::optional<QString> {
        asked << description;
        return std::nullopt;
    });
    MainWindow window(nullptr);
    appsecrets::finishSecretWork();   // every lookup asked so far answered, and its answer handled
    EXPECT_EQ(asked.join(" | ").toStdString(), "Key of the web map service") << "asked once";
    EXPECT_FLOAT_EQ(window.getAppSettings()->input.mouseSensitivity, 0.5f);
    EXPECT_EQ(window.getAppSettings()->dataFolders.logging.datSize, 700u);
    EXPECT_TRUE(waitForStartProject(window));
}

} // namespace
