// The recording control on its own: the order of its requests to the nodes,
// its status text, the low disk space stop and the start again once there is
// room, the recording schedule on a clock of the test's, and the log-set naming.

#include "logger/LogSetNaming.h"
#include "logger/SettingsSnapshot.h"
#include "logger/LoggerController.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Every notification posted while it lives, in order.
class NotificationLog : public QObject {
public:
    // Registration lasts exactly as long as the object, so the pointer handed over here is taken
    // back before it dangles.
    NotificationLog() { gui::setNotificationReceiver(this); }
    ~NotificationLog() override { gui::unregisterNotificationReceiver(this); }
    // Other events sent to this QObject arrive here too, so the type is checked before the cast;
    // anything else goes on to the base class.
    bool event(QEvent* e) override
    {
        if (e->type() != gui::NotificationEvent::eventType())
            return QObject::event(e);
        auto* n = static_cast<gui::NotificationEvent*>(e);
        // The fields are copied out because Qt deletes a posted event once it has been delivered.
        entries.push_back({n->level, n->text, n->progress});
        return true;
    }
    // Notices are posted, not called, so they sit in Qt's queue until something delivers them.
    // sendPostedEvents delivers those for this object alone, without turning the whole event loop,
    // and the clear lets the next take() start from nothing. A test therefore calls take() both to
    // check notices and to throw away earlier ones.
    std::vector<std::tuple<gui::ENotificationLevel, QString, int>> take()
    {
        QCoreApplication::sendPostedEvents(this);
        auto all = entries;
        entries.clear();
        return all;
    }
    std::vector<std::tuple<gui::ENotificationLevel, QString, int>> entries;
};

// Holds a controller whose outside world is replaced: settings and clock come from lambdas that
// read the members at the moment of the call, so a test changes a setting or moves clockNow and
// the controller sees it next time. The lambdas capture this, and settings and clockNow are
// declared before controller so that they outlive it.
class LoggerControllerTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the notification receiver is in place before
    // the controller exists.
    LoggerControllerTest()
    {
        app::registerMetaTypes();
        settings->dataFolders.logging.logFolder = "/data/logs";
        settings->dataFolders.logging.datSize = 250;
        // The null first argument gives the controller no parent object, so the unique_ptr is its
        // sole owner.
        controller = std::make_unique<LoggerController>(nullptr, [this] { return settings; },
                                                        [this] { return clockNow; });
        // Every request the controller sends towards the nodes, in order.
        QObject::connect(controller.get(), &LoggerController::setDataLoggingFormat,
                         [this](app::LoggerDataSettings::EDataFormat f, bool playback) {
                             // The format is written as its enum number, so a start with the
                             // default settings reads "format 0 record".
                             calls.push_back("format " + std::to_string(f) + (playback ? " playback" : " record"));
                         });
        QObject::connect(controller.get(), &LoggerController::setDataLoggingMaxFileSize,
                         [this](uint size) { calls.push_back("max " + std::to_string(size)); });
        QObject::connect(controller.get(), &LoggerController::recordLogDirectory,
                         [this](QString d) { calls.push_back("directory " + d.toStdString()); });
        QObject::connect(controller.get(), &LoggerController::recordLogStart, [this](uint node, uint size) {
            calls.push_back("start " + std::to_string(node) + " " + std::to_string(size));
        });
        QObject::connect(controller.get(), &LoggerController::recordLogStop,
                         [this](uint node) { calls.push_back("stop " + std::to_string(node)); });
        QObject::connect(controller.get(), &LoggerController::recordLogFile,
                         [this](bool on) { calls.push_back(on ? "recording" : "not recording"); });
    }
    // Sends one back end report with fixed figures: 7 written, 3 MiB and 10 bytes of file, 42.125
    // percent free and 5400 seconds left. Tests vary just the file and the free bytes; the notice
    // then reads 3MB, 42.13% and, as 5400 / 3600, 1.50h.
    void status(const QString& file, qlonglong freeBytes)
    {
        controller->onRecordStatus(file, 7, 3 * 1048576LL + 10, freeBytes, 42.125, 5400);
    }

    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    QDateTime clockNow = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9));
    std::unique_ptr<LoggerController> controller;
    std::vector<std::string> calls;
    NotificationLog notifications;
};

// A start is five requests, and the format leads because the nodes use it to decide whether the
// start that follows is theirs. A stop is two. The recording counts as running from the first
// status that names a file, not from the request.
TEST_F(LoggerControllerTest, StartAndStopSendTheirRequestsInOrder)
{
    struct Case {
        std::string folder;
        app::LoggerDataSettings::EDataFormat format;
        std::string directory;
    };
    // A folder without a closing slash gets one, a folder with one keeps it as it is, and an empty
    // folder stays empty: a slash added there would name the root of the file system.
    for (const Case& c : {Case {"/data/logs", app::LoggerDataSettings::ecdFiles, "/data/logs/"},
                          Case {"/data/logs/", app::LoggerDataSettings::logSets, "/data/logs/"},
                          Case {"", app::LoggerDataSettings::logSets, ""}}) {
        // The rounds start without a stop between them. As no status has named a file, each start
        // sends its whole sequence again.
        calls.clear();
        settings->dataFolders.logging.logFolder = c.folder;
        settings->dataFolders.logging.dataFormat = c.format;
        controller->onRecord(true);
        // The 250 is the fixture's datSize, sent twice: once as the size limit and once with the
        // start for node 0.
        EXPECT_EQ(calls, (std::vector<std::string> {"format " + std::to_string(c.format) + " record", "max 250",
                                                   "directory " + c.directory, "start 0 250", "recording"}))
            << c.folder;
        EXPECT_FALSE(controller->recordingInProgress()) << "no file is named before the first status";
    }
    calls.clear();
    // 500 MiB free is well over the low space limit, so this report marks the recording as running
    // and does not stop it.
    status("/data/logs/20260304/0001.ecd", 500LL * 1048576);
    EXPECT_TRUE(controller->recordingInProgress());
    // Drops the "Recording:" notice of the status above, so that what is posted next belongs to
    // the stop.
    notifications.take();
    controller->onRecord(false);
    EXPECT_EQ(calls, (std::vector<std::string> {"stop 0", "not recording"}));
    EXPECT_FALSE(controller->recordingInProgress());
    const auto posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<1>(posted[0]),
              "Log saved: <a href=\"file:////data/logs/20260304\">/data/logs/20260304/0001.ecd</a>");
    // The back end's last report of the closed file comes after the stop: it
    // neither marks the recording running again nor shows it as recording.
    status("/data/logs/20260304/0001.ecd", 500LL * 1048576);
    // After a stop, reports are ignored until a new start. Without that rule a late report would
    // bring the recording back to life, and the next stop would announce the same file again.
    EXPECT_FALSE(controller->recordingInProgress());
    EXPECT_TRUE(notifications.take().empty());
    // The new start lifts the block, and the report of the next file counts again.
    controller->onRecord(true);
    status("/data/logs/20260304/0002.ecd", 500LL * 1048576);
    EXPECT_TRUE(controller->recordingInProgress());
}

// One report drives three things here: the recordStatus signal, the notice for the user and the
// comparison with the low space limit.
TEST_F(LoggerControllerTest, StatusTextAndTheLowDiskSpaceStop)
{
    std::vector<QString> statuses;
    QObject::connect(controller.get(), &LoggerController::recordStatus,
                     [&](QString file, uint, qlonglong, qlonglong, double, qlonglong) { statuses.push_back(file); });
    // No start was requested before this report. With no stop behind it, it is taken as that of a
    // running recording.
    status("/data/logs/data_0001.dat", 2048LL * 1048576 + 1048576 / 2);
    auto posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<0>(posted[0]), gui::information);
    // 2048 MiB and a half are shown as 2048.50MB, with two decimals like the percentage and the
    // hours, while the file size is shown in whole MB.
    EXPECT_EQ(std::get<1>(posted[0]), "Recording: <a href=\"file:////data/logs\">/data/logs/data_0001.dat</a> (3MB)"
                                      "  Disk Space: 2048.50MB(42.13%)\n  Time Remaining: 1.50h\n");
    // The -1 stands where the archive's notices carry their percentage.
    EXPECT_EQ(std::get<2>(posted[0]), -1);
    EXPECT_EQ(statuses.size(), 1u);
    // With plenty of room a report sends no request to the nodes.
    EXPECT_TRUE(calls.empty());

    // At 100 MiB free or less the recording stops; a little more does not.
    struct Case {
        qlonglong freeBytes;
        bool stops;
    };
    // 10486 bytes are about 0.01 MiB, so the first case lies just over the limit at 100.01 MiB and
    // the second exactly on it. The order matters: the first case leaves the recording running for
    // the second, while the third has to start it again.
    for (const Case& c : {Case {100LL * 1048576 + 10486, false}, Case {100LL * 1048576, true},
                          Case {20LL * 1048576, true}}) {
        // Each case records; a stopped recording takes no more reports.
        if (!controller->recordingInProgress())
            controller->onRecord(true);
        // Drops the requests of a start made just above, so that what remains comes from the
        // report.
        calls.clear();
        status("/data/logs/data_0001.dat", c.freeBytes);
        posted = notifications.take();
        if (!c.stops) {
            EXPECT_TRUE(calls.empty()) << c.freeBytes;
            EXPECT_TRUE(controller->recordingInProgress());
            continue;
        }
        EXPECT_EQ(calls, (std::vector<std::string> {"stop 0", "not recording"})) << c.freeBytes;
        EXPECT_FALSE(controller->recordingInProgress());
        // The report's own notice comes first and the warning second, so the user still sees the
        // figures that led to the stop.
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(std::get<0>(posted[1]), gui::warning);
        // The folder is named without a closing slash. For the last case the text reads "(20.00MB)
        // in /data/logs".
        EXPECT_EQ(std::get<1>(posted[1]), QStringLiteral("Recording: insufficient disk space (%1MB) in /data/logs")
                                               .arg(c.freeBytes / 1048576.0, 0, 'f', 2));
    }
}

// The free space the controller's worker measures, set by the test.
struct FakeDisk {
    // The worker's thread calls the source while the test's thread sets the room and reads the
    // count, so both numbers are atomic.
    std::atomic<qint64> freeBytes {0};
    std::atomic<int> checks {0};
    std::mutex lock;   // guards folders
    std::vector<QString> folders;
};

// The lambda holds its own share of the disk. The controller belongs to the fixture and outlives
// the test body, so a reference to the test's local disk would dangle if the worker measured once
// more during the teardown.
void attach(LoggerController& controller, const std::shared_ptr<FakeDisk>& disk)
{
    controller.setFreeSpaceSource([disk](const QString& folder) {
        {
            std::lock_guard<std::mutex> guard(disk->lock);
            disk->folders.push_back(folder);
        }
        // Counted after the folder has been stored, so a test that has seen the count rise also
        // finds the folder in the list.
        ++disk->checks;
        return disk->freeBytes.load();
    });
    // A short interval lets a test see several checks in a moment.
    controller.setSpaceCheckInterval(5);
}

// Turns the event loop until the condition holds or a generous time has passed.
template <typename Condition>
bool turnUntil(Condition condition)
{
    // The steady clock is used so that a change of the system time can neither cut the wait short
    // nor stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tried before the loop turns, so one that already holds returns without
    // handling any event.
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Asked once more, because the last turn may have fulfilled it just as the time ran out. A
    // false result means the time passed, and the callers' ASSERT_TRUE ends the test there.
    return condition();
}

// The limit to start again lies above the limit to stop. With one limit for both, a disk hovering
// around it would make the recording stop and start over and over.
TEST_F(LoggerControllerTest, AStopForSpaceWaitsForRoomAndRecordsAgainInTheSameFolder)
{
    auto disk = std::make_shared<FakeDisk>();
    attach(*controller, disk);
    controller->onRecord(true);
    // 50 MiB is below the limit, so this single report both stops the recording and begins the
    // wait for room.
    status("/data/logs/data_0001.dat", 50LL * 1048576);
    EXPECT_EQ(controller->waitingForSpaceIn(), "/data/logs");
    notifications.take();

    // Room below the margin over the stop's limit starts nothing.
    disk->freeBytes = qint64((LoggerController::kLowDiskSpaceMiB + 10) * 1048576);
    // Read after the new room was set, so three further checks are enough to show that the worker
    // has measured it at least once.
    const int checked = disk->checks;
    ASSERT_TRUE(turnUntil([&] { return disk->checks >= checked + 3; }));
    calls.clear();
    // One more turn lets a start that is already queued come through before calls is expected to
    // be empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());

    disk->freeBytes = 400LL * 1048576;
    ASSERT_TRUE(turnUntil([&] { return !calls.empty(); }));
    // The automatic start sends the same five requests as the user's, with the folder taken from
    // the settings.
    EXPECT_EQ(calls, (std::vector<std::string> {"format 0 record", "max 250", "directory /data/logs/", "start 0 250",
                                               "recording"}));
    EXPECT_TRUE(controller->waitingForSpaceIn().isEmpty());
    const auto posted = notifications.take();
    // A single notice: the new recording has had no status yet, so there is no "Recording:" text
    // beside it.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(gui::information, QString("Recording again in /data/logs: 400.00MB free"), -1));
    {
        // The lock is still needed here, as the worker may not have finished when the recording
        // starts again.
        std::lock_guard<std::mutex> guard(disk->lock);
        for (const QString& folder : disk->folders)
            EXPECT_EQ(folder, "/data/logs");
    }
}

// A failed write leads to a measurement of the disk, and the stop follows from what is measured,
// not from the last status. The user's stop then cancels the wait as well as the recording.
TEST_F(LoggerControllerTest, ARefusedWriteOnAFullDiskStopsOnceAndTheUsersStopEndsTheWait)
{
    auto disk = std::make_shared<FakeDisk>();
    attach(*controller, disk);
    controller->onRecord(true);
    // The status still tells of room the writer no longer finds.
    status("/data/logs/data_0001.dat", 500LL * 1048576);
    notifications.take();
    calls.clear();
    // The last status said 500 MiB free, but the fake disk still holds its initial 0, and that is
    // what the measurement finds.
    controller->onStatusInfo("Failed to log data in /data/logs/data_0001.dat");
    // The measurement is made by the worker, so the stop comes some turns of the loop later and
    // not within onStatusInfo.
    ASSERT_TRUE(turnUntil([&] { return !controller->waitingForSpaceIn().isEmpty(); }));
    EXPECT_EQ(calls, (std::vector<std::string> {"stop 0", "not recording"}));
    // The same message again, now with the recording stopped: it adds neither a second error nor a
    // second warning, as the count of two below shows.
    controller->onStatusInfo("Failed to log data in /data/logs/data_0001.dat");
    auto posted = notifications.take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0],
              std::make_tuple(gui::error, QString("Failed to log data in /data/logs/data_0001.dat"), -1));
    // The 0.00MB is the measured room. The 500 MiB of the last status would have made the text
    // contradict itself.
    EXPECT_EQ(posted[1], std::make_tuple(gui::warning,
                                         QString("Recording: insufficient disk space (0.00MB) in /data/logs"), -1));

    // The user stops: room later starts nothing.
    controller->onRecord(false);
    EXPECT_TRUE(controller->waitingForSpaceIn().isEmpty());
    calls.clear();
    disk->freeBytes = 400LL * 1048576;
    // The count is remembered after the user's stop. If it stays the same, the worker has stopped
    // measuring, which is a stronger proof than the absence of a start.
    const int checked = disk->checks;
    // The timer lets the loop run for 50 ms, time in which a wait still alive would check the disk
    // and find its 400 MiB.
    QTimer later;
    later.start(50);
    bool passed = false;
    QObject::connect(&later, &QTimer::timeout, [&] { passed = true; });
    ASSERT_TRUE(turnUntil([&] { return passed; }));
    EXPECT_EQ(disk->checks, checked);
    EXPECT_TRUE(calls.empty());
}

// The log-set recorder's writer stopped on a full disk: its line is the one
// the user is told, once, and the recording waits for room as on low space,
// with no notice of the controller's own beside it.
TEST_F(LoggerControllerTest, TheRecordersFullDiskLineIsTheOneNoticeAndTheRecordingWaitsForRoom)
{
    // The fake disk begins with no room at all, so the wait that follows cannot end until the test
    // allows it.
    auto disk = std::make_shared<FakeDisk>();
    attach(*controller, disk);
    controller->onRecord(true);
    status("/data/logs/data_0001.dat", 500LL * 1048576);
    notifications.take();
    calls.clear();
    const QString full = "disk full at /data/logs/data_0001.dat: recording stopped after 812 records";
    controller->onDiskFull(full);
    // No turn of the loop is needed: the recorder has already established that the disk is full,
    // so onDiskFull stops at once, without measuring first.
    EXPECT_EQ(calls, (std::vector<std::string> {"stop 0", "not recording"}));
    EXPECT_EQ(controller->waitingForSpaceIn(), "/data/logs");
    // Told again (the set's close on the full disk): nothing more.
    controller->onDiskFull(full);
    auto posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    // The recorder's line is passed on as a warning behind "Recording: ". The "insufficient disk
    // space" text would say the same thing twice.
    EXPECT_EQ(posted[0], std::make_tuple(gui::warning, "Recording: " + full, -1));

    disk->freeBytes = 400LL * 1048576;
    calls.clear();
    ASSERT_TRUE(turnUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, (std::vector<std::string> {"format 0 record", "max 250", "directory /data/logs/", "start 0 250",
                                               "recording"}));
    posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(gui::information, QString("Recording again in /data/logs: 400.00MB free"), -1));

    // After the user's own stop the line is still shown, and nothing waits for room.
    controller->onRecord(false);
    notifications.take();
    calls.clear();
    controller->onDiskFull(full);
    // The recording is already stopped by the user, so there is nothing to stop and no "stop 0"
    // goes out.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(controller->waitingForSpaceIn().isEmpty());
    posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(gui::warning, "Recording: " + full, -1));
}

// A set the full disk ended cannot be archived, nor its settings file
// written, until there is room: both wait for it, and the user is told only
// of the full disk; once the room is there the set is archived whole.
TEST_F(LoggerControllerTest, ASetTheFullDiskEndedIsArchivedOnceThereIsRoom)
{
    auto disk = std::make_shared<FakeDisk>();
    attach(*controller, disk);
    // A real folder is needed here, as the archiving reads the recorded files and removes them
    // afterwards.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The names are a matching pair: the number 0001 links the description to the data file and
    // ends up in the name log_0001.vqf.
    const QString data = dir.path() + "/data_0001.dat", description = dir.path() + "/0001.cfg";
    for (const QString& path : {data, description}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'r'));
    }
    std::vector<std::pair<std::string, bool>> archived;
    QObject::connect(controller.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string name, bool success) { archived.emplace_back(name, success); });
    controller->onRecord(true);
    status(data, 500LL * 1048576);
    notifications.take();
    const QString full = "disk full at " + data + ": recording stopped after 3 records";
    // The full disk is told before the files are handed over, so the wait is already in force when
    // onFilesRecorded asks for the archive.
    controller->onDiskFull(full);
    controller->onFilesRecorded({data.toStdString(), description.toStdString()});
    // 200 ms give an archive that was not held back the time to start and leave its traces.
    QTimer later;
    later.start(200);
    bool passed = false;
    QObject::connect(&later, &QTimer::timeout, [&] { passed = true; });
    ASSERT_TRUE(turnUntil([&] { return passed; }));
    EXPECT_TRUE(archived.empty());
    // Both recorded files are untouched, and neither a settings file nor a partly written archive
    // lies beside them. entryList sorts by name, hence the description first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList {"0001.cfg", "data_0001.dat"}));
    auto posted = notifications.take();
    // The postponed archive and settings file cause no notices of their own.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(gui::warning, "Recording: " + full, -1));

    disk->freeBytes = 400LL * 1048576;
    ASSERT_TRUE(turnUntil([&] { return !archived.empty(); }));
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0], std::make_pair((dir.path() + "/log_0001.vqf").toStdString(), true));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The recorded files and the settings file are gone from the folder once the archive holds
    // them.
    EXPECT_EQ(left, QStringList {"log_0001.vqf"}) << left.join(' ').toStdString();
    QProcess unzip;
    // The archive is a zip file, and -Z1 prints the bare member names, one a line. The test needs
    // the unzip program: without it waitForFinished fails and the test ends here.
    unzip.start("unzip", {"-Z1", dir.path() + "/log_0001.vqf"});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QStringList members = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The third member is the settings file. It is merely counted, because its name contains the
    // time.
    EXPECT_TRUE(members.contains("data_0001.dat") && members.contains("0001.cfg") && members.size() == 3)
        << members.join(' ').toStdString();
}

TEST_F(LoggerControllerTest, TheScheduleRecordsInsideItsDailyWindowOnly)
{
    // A reference into the shared settings, so each change of the window below counts from the
    // next tick.
    auto& scheduler = settings->dataFolders.logging.scheduler;
    scheduler.enabled = true;
    std::vector<bool> buttonEnabled;
    QObject::connect(controller.get(), &LoggerController::recordButtonEnabled,
                     [&](bool enabled) { buttonEnabled.push_back(enabled); });
    controller->onSetAdvancedRecordingOptionsChanged();
    // While the schedule is in charge the record button is disabled, and the signal is sent once.
    EXPECT_EQ(buttonEnabled, std::vector<bool> {false});
    EXPECT_TRUE(controller->schedulerRunning());

    // Each tick at a time of day; after a start the back end names the file.
    auto tickAt = [&](QTime time) {
        // The tick is called directly, so the test does not wait for the real timer. The report
        // after a start matters: until a file is named the recording does not count as running,
        // and a later tick could not be seen to leave it alone or stop it. The result is the last
        // request, or "-" for none.
        calls.clear();
        clockNow.setTime(time);
        controller->schedulerTimeout();
        if (!calls.empty() && calls.back() == "recording")
            status("/data/logs/data_0001.dat", 900LL * 1048576);
        notifications.take();
        return calls.empty() ? std::string("-") : calls.back();
    };
    scheduler.startTime = QTime(8, 0);
    scheduler.endTime = QTime(17, 0);
    // Both ends belong to the window: one millisecond before 08:00 starts nothing, 08:00 itself
    // does, 17:00 still records and one millisecond later stops.
    EXPECT_EQ(tickAt(QTime(7, 59, 59, 999)), "-");
    EXPECT_EQ(tickAt(QTime(8, 0)), "recording");
    EXPECT_EQ(tickAt(QTime(12, 0)), "-");
    EXPECT_EQ(tickAt(QTime(17, 0)), "-");
    EXPECT_EQ(tickAt(QTime(17, 0, 0, 1)), "not recording");

    // A window that would cross midnight is empty: it stops what runs and never starts.
    scheduler.startTime = QTime(22, 0);
    scheduler.endTime = QTime(6, 0);
    // Start and end are both compared with the time of day, so from 22:00 to 06:00 no time passes.
    // 23:00 is after the start but also after the end; 02:00 is before the end but also before the
    // start.
    EXPECT_EQ(tickAt(QTime(12, 0)), "-");
    // The start is called on the controller itself, which accepts it although the button is
    // disabled, and so gives the next tick something to stop.
    controller->onRecord(true);
    status("/data/logs/data_0002.dat", 900LL * 1048576);
    EXPECT_EQ(tickAt(QTime(23, 0)), "not recording");
    EXPECT_EQ(tickAt(QTime(2, 0)), "-");

    // Off: the timer stops, manual recording comes back and ticks do nothing.
    scheduler.enabled = false;
    controller->onSetAdvancedRecordingOptionsChanged();
    EXPECT_EQ(buttonEnabled, (std::vector<bool> {false, true}));
    EXPECT_FALSE(controller->schedulerRunning());
    // Noon lies within this window, so it is the switched-off schedule alone that keeps the tick
    // from starting.
    scheduler.startTime = QTime(0, 0);
    scheduler.endTime = QTime(23, 59);
    EXPECT_EQ(tickAt(QTime(12, 0)), "-");
}

// The controller keeps a list of files it may delete later. It looks through it when a new file
// begins and when the recording stops, and measures age on the test's clock.
TEST_F(LoggerControllerTest, RetentionDeletesOldFilesUnlessTargetsWereInView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used
    // in a lambda that returns the path.
    auto file = [&](const char* name) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    };
    const QString first = file("data_0001.dat");
    const QString second = file("data_0002.dat");
    const QString third = file("data_0003.dat");
    auto& rolling = settings->dataFolders.logging.rolling;
    rolling.enabled = true;
    // Days and hours together make the period, here 0 days and 1 hour, or 3600 seconds.
    rolling.days = 0;
    rolling.hours = 1;

    // A file recorded while targets were in view is never a candidate.
    status(first, 900LL * 1048576);
    EXPECT_EQ(controller->rollingDataFiles(), QStringList {first});
    clockNow = clockNow.addSecs(10);
    // This takes the current file off the list and leaves it on the disk. It does not affect later
    // files: the second one is listed again without a further call.
    controller->onSetTargetsInView(false, true);
    EXPECT_TRUE(controller->rollingDataFiles().isEmpty());

    // One without targets goes once it is older than the period and no longer current.
    clockNow = clockNow.addSecs(10);
    status(second, 900LL * 1048576);
    // 3601 seconds is one more than the period. The second file is old enough now, but it goes
    // only when the third takes its place as the current file.
    clockNow = clockNow.addSecs(3601);
    status(third, 900LL * 1048576);
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(controller->rollingDataFiles(), QStringList {third});
    clockNow = clockNow.addSecs(3601);
    // The stop ends the third file's time as the current one, so it is deleted here at an age of
    // 3601 seconds.
    controller->onRecord(false);
    EXPECT_FALSE(QFile::exists(third));
    // The first file is older than both deleted ones and still there, since it left the list while
    // targets were in view.
    EXPECT_TRUE(QFile::exists(first));

    // Turning retention off forgets the candidates and keeps their files.
    clockNow = clockNow.addSecs(10);
    const QString fourth = file("data_0004.dat");
    controller->onRecord(true);
    status(fourth, 900LL * 1048576);
    EXPECT_EQ(controller->rollingDataFiles(), QStringList {fourth});
    // The setting takes effect through the call that follows it, which empties the list without
    // deleting what was on it.
    rolling.enabled = false;
    controller->onSetAdvancedRecordingOptionsChanged();
    EXPECT_TRUE(controller->rollingDataFiles().isEmpty());
    EXPECT_TRUE(QFile::exists(fourth));
}

TEST_F(LoggerControllerTest, AStatusInfoIsShownAsAnError)
{
    // The text is passed on unchanged and as an error, unlike the recorder's full disk line, which
    // becomes a warning with "Recording: " before it.
    controller->onStatusInfo("Disk full");
    const auto posted = notifications.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(gui::error, QString("Disk full"), -1));
}

// The paths need not exist, as the two handlers are called directly and no archiving takes place.
TEST_F(LoggerControllerTest, AnArchiveThatFailsEndsItsBarAndIsToldAsAWarning)
{
    std::vector<bool> ends;
    QObject::connect(controller.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string, bool success) { ends.push_back(success); });
    controller->onArchiveProgress("/r/log_1.vqf", 1, 2);
    controller->onArchiveComplete("/r/log_1.vqf", true);
    controller->onArchiveProgress("/r/log_2.vqf", 1, 2);
    controller->onArchiveComplete("/r/log_2.vqf", false);
    EXPECT_EQ(ends, (std::vector<bool> {true, false}));
    const QString finalising2 = "Finalising log: <a href=\"file:////r\">/r/log_2.vqf</a>";
    const auto posted = notifications.take();
    // Two notices for the first archive, its progress and its end, and three for the second, whose
    // failure adds the warning.
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(std::get<0>(posted[1]), gui::information);
    EXPECT_EQ(std::get<2>(posted[1]), 100);
    // A failed archive is also taken to 100, or its progress bar would stay on the screen half
    // full.
    EXPECT_EQ(posted[3], std::make_tuple(gui::information, finalising2, 100));
    EXPECT_EQ(posted[4], std::make_tuple(gui::warning,
                                         QString("Log set not archived whole; its recorded files are kept: "
                                                 "<a href=\"file:////r\">/r/log_2.vqf</a>"),
                                         -1));
}

TEST(LogSetNaming, TheSetIsNamedAfterItsDataFileBesideItsDescription)
{
    const QDateTime at(QDate(2026, 3, 4), QTime(7, 5, 9));
    EXPECT_EQ(gui::logSetName({"/logs/0001.cfg", "/logs/data_0001.dat"}, at), "/logs/log_0001.vqf");
    EXPECT_EQ(gui::logSetName({"/r/a/data_0007.dat", "/r/a/0007.cfg"}, at), "/r/a/log_0007.vqf");
    // Without a description: the date and time beside the first absolute path.
    EXPECT_EQ(gui::logSetName({"rel.dat", "/r/b/other.dat"}, at), "/r/b/log_2026-03-04_070509.vqf");
    // With no absolute path there is no folder to put the set in, and the empty name says so.
    EXPECT_EQ(gui::logSetName({"rel.dat"}, at), "");
    // The settings file goes beside the set and carries the time alone, 07:05:09 as 070509.
    EXPECT_EQ(gui::settingsSnapshotPath("/r/a/log_0007.vqf", at), "/r/a/settings_070509.xml");
}

} // namespace

namespace {

// The keys are chosen for what XML does not allow as it stands: an ampersand in a value, a space
// in a group name and a key that begins with a digit.
TEST(SettingsSnapshot, TheWholeStoreIsWrittenAsWellFormedXml)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.path() + "/store.ini", QSettings::IniFormat);
    store.setValue("top", 5);
    store.setValue("app_data/default_folder", "/data/logs & more");
    store.setValue("app_data/dat_size", 300);
    store.setValue("rolling data/2nd key", true);
    store.setValue("google_maps/api_key", "AIza-secret-key");
    store.setValue("google_maps/cache_size", 512);
    store.setValue("tracking/modelArchivePassword", "zip-secret");
    store.setValue("odbc/Password", "db-secret");
    store.sync();
    const QString path = dir.path() + "/settings_070509.xml";
    gui::writeSettingsFile(path, store, "1.10.4.4");

    QProcess lint;
    // xmllint judges the form independently of the parser used below and prints nothing but
    // errors. The test needs the program to be installed.
    lint.start("xmllint", {"--noout", path});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(path.toStdString(), tree);
    // The version's dots become commas in the attribute.
    EXPECT_EQ(tree.get<std::string>("Halvorn.<xmlattr>.version"), "1,10,4,4");
    EXPECT_EQ(tree.get<std::string>("Halvorn.top"), "5");
    EXPECT_EQ(tree.get<std::string>("Halvorn.app_data.default_folder"), "/data/logs & more");
    EXPECT_EQ(tree.get<std::string>("Halvorn.app_data.dat_size"), "300");
    // Element names may not contain a space or begin with a digit, so "rolling data" becomes
    // rolling_data and "2nd key" becomes _2nd_key.
    EXPECT_EQ(tree.get<std::string>("Halvorn.rolling_data._2nd_key"), "true");
    // Secrets stay out of the log set; the rest of their groups goes in.
    EXPECT_EQ(tree.get<std::string>("Halvorn.google_maps.cache_size"), "512");
    // The elements are missing altogether, not present with an empty value.
    EXPECT_FALSE(tree.get_optional<std::string>("Halvorn.google_maps.api_key"));
    EXPECT_FALSE(tree.get_optional<std::string>("Halvorn.tracking.modelArchivePassword"));
    EXPECT_FALSE(tree.get_optional<std::string>("Halvorn.odbc.Password"));
    // The raw text is searched as well, which would also find a value that had been written under
    // another name.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    for (const char* secret : {"AIza-secret-key", "zip-secret", "db-secret"})
        EXPECT_FALSE(text.contains(secret)) << secret;

    // A file that cannot be created is skipped without a word.
    gui::writeSettingsFile(dir.path() + "/no/such/settings.xml", store, "1.10.4.4");
    // The missing folders are not created either, and no exception reaches the caller.
    EXPECT_FALSE(QFile::exists(dir.path() + "/no/such/settings.xml"));
}

} // namespace
