/*
 * Controls recordings from start to archive. Starts and stops by the user, the schedule, the space
 * check or the closing window all pass through onRecord, which signals the recorders. Their status
 * reports come back to name the current file, feed the rolling history and watch the disk.
 * Finished log sets are archived one at a time on a worker thread, queued behind a running
 * archive, or held while a full disk is waited out. The journal holds an entry from before a
 * recording's first byte until its files are dealt with. Settings are fetched anew at each use and
 * may be absent.
 */
#include "logger/LoggerController.h"

#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "logger/LogSetNaming.h"
#include "logger/RecordingJournal.h"
#include "logger/SettingsSnapshot.h"
#include "logger/archive/LoggerArchiverWorker.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiB = 1048576.0;
// A file first reported within this many seconds after targets were in view,
// or whose last status came less than this before, is kept.
constexpr double kTargetsInViewMarginSecs = 5.0;

QString fileLink(const QString& filename)
{
    // The link opens the file's folder; the text shows the whole file name.
    return QStringLiteral("<a href=\"file:///%1\">%2</a>").arg(QFileInfo(filename).path(), filename);
}

} // namespace

// An empty settings source is replaced by one that asks for the application's settings.
LoggerController::LoggerController(QObject* parent, SettingsSource settings, gui::LoggerClock clock)
    : m_settings(settings ? std::move(settings) : SettingsSource([] { return app::getAppSettings(); })),
      m_clock(std::move(clock))
{
    setParent(parent);
    m_schedulerTimer.setInterval(1000);
    connect(&m_schedulerTimer, &QTimer::timeout, this, &LoggerController::schedulerTimeout);
    connect(&m_archiveTimer, &QTimer::timeout, this, &LoggerController::archiveTimeout);
    // Called on the space worker's thread. The -1 stands for a volume that cannot be read;
    // onFreeSpace ignores negative figures, so it is not taken for a full disk.
    m_freeSpace = [](const QString& folder) {
        const QStorageInfo storage(folder);
        return storage.isValid() ? storage.bytesAvailable() : qint64(-1);
    };
    m_spaceTimer.setInterval(2000);
    connect(&m_spaceTimer, &QTimer::timeout, this, &LoggerController::checkSpace);
    m_spaceWorker.setMaxThreadCount(1);
    loadReplaySettings();
}

LoggerController::~LoggerController()
{
    // A set still waiting for room is archived with the queued ones, here, before exit.
    m_stoppedOnFullDisk = false;
    // Jobs have the same layout as in archiveSet: the recorded files, the settings file, and the
    // set's name last.
    for (const WaitingArchive& set : m_archivesWaitingForRoom) {
        std::vector<std::string> job = withSettingsFile(set.settingsPath, set.files);
        job.push_back(set.name.toStdString());
        std::lock_guard<std::mutex> lock(m_archiveQueueMutex);
        m_archiveQueue.push_back(std::move(job));
    }
    // Has to be empty before cancelSpaceWait, which archives whatever is still in this list and
    // would otherwise take the same sets a second time.
    m_archivesWaitingForRoom.clear();
    cancelSpaceWait();
    saveReplaySettings();
    // The running archive ends first; the queued ones run here, before exit.
    while (m_archiveThread && m_archiveThread->isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A job is taken under the lock but archived outside it, on this thread, so the destructor
    // returns only when the queue has been worked off.
    for (;;) {
        std::vector<std::string> job;
        {
            std::lock_guard<std::mutex> lock(m_archiveQueueMutex);
            if (m_archiveQueue.empty())
                break;
            job = std::move(m_archiveQueue.front());
            m_archiveQueue.pop_front();
        }
        const std::string name = job.back();
        job.pop_back();
        gui::LoggerArchiverWorker(name, job, true).archive();
    }
    // Comes after the last archive: a run that dies while archiving at exit still has its entries
    // in the journal.
    endJournalEntriesAtExit();
}

// Nothing is cached, so a changed setting counts from the next call. The result may be null, and
// callers have to check it.
std::shared_ptr<app::AppSettings> LoggerController::settings() const
{
    auto current = m_settings();
    if (!current) {
        SYS_LOG(warning) << "Recording control: no application settings";
    }
    return current;
}

QString LoggerController::getLogDirectory() const
{
    auto current = settings();
    return current ? QString::fromStdString(current->dataFolders.logging.logFolder) : QString();
}

app::LoggerDataSettings::EDataFormat LoggerController::recordingFormat() const
{
    auto current = settings();
    return current ? current->dataFolders.logging.dataFormat : app::LoggerDataSettings::logSets;
}

// The copy is made while the lock is held, so a recorder node reading from another thread gets a
// whole tree even if a new start is just replacing it.
boost::property_tree::ptree LoggerController::recordProjectSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_projectSnapshot;
}

std::map<std::string, std::string> LoggerController::recordAuxFilesSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_auxFilesSnapshot;
}

QStringList LoggerController::rollingDataFiles() const
{
    QStringList files;
    for (const RollingDataEntry& entry : m_rollingData)
        files << entry.fileName;
    return files;
}

void LoggerController::onRecord(bool record)
{
    // The user's own start or stop ends a wait for room.
    cancelSpaceWait();
    m_recordStopped = !record;
    if (record) {
        auto current = settings();
        if (!current)
            return;
        const app::LoggerDataSettings& logging = current->dataFolders.logging;
        QString directory = QString::fromStdString(logging.logFolder);
        // Adds a closing slash where there is none: "/d/log" becomes "/d/log/". An empty setting
        // stays empty, which below means there is no folder to enter in the journal.
        if (directory.lastIndexOf(QLatin1Char('/')) != directory.size() - 1 && !directory.isEmpty())
            directory += QLatin1Char('/');
        boost::property_tree::ptree project;
        if (m_projectTree)
            m_projectTree(project);
        std::map<std::string, std::string> auxFiles;
        if (m_auxFiles)
            m_auxFiles(auxFiles);
        {
            // The callbacks above run without the lock, which covers just the two moves, so
            // project and auxiliary files change together. Both must be in place before
            // recordLogStart is emitted, because the log-set node reads them when it handles the
            // start.
            std::lock_guard<std::mutex> lock(m_snapshotMutex);
            m_projectSnapshot = std::move(project);
            m_auxFilesSnapshot = std::move(auxFiles);
        }
        const app::LoggerDataSettings::EDataFormat format = logging.dataFormat;
        const uint maxFileSize = logging.datSize;
        // Starts and stops both raise this number. If start 4 is still waiting for the journal
        // when a stop comes, the number is 5 by the time the journal answers, and the start is
        // dropped.
        const quint64 start = ++m_startRequest;
        auto send = [this, format, maxFileSize, directory, start] {
            // A stop or another start since drops this one.
            if (start != m_startRequest)
                return;
            // Format, size limit and directory go out ahead of recordLogStart, so that they are
            // known when the recording begins.
            emit setDataLoggingFormat(format, false);
            emit setDataLoggingMaxFileSize(maxFileSize);
            emit recordLogDirectory(directory);
            emit recordLogStart(0, maxFileSize);
            emit recordLogFile(true);
        };
        if (!m_journal || directory.isEmpty()) {
            send();
            return;
        }
        // The recording is entered before its first byte: a crash at any
        // moment of it is told of at the next start.
        if (!m_journalFolder.isEmpty())
            m_journal->closed({m_journalFolder});
        // No file name is known yet, so the folder stands for the recording until the first status
        // names a file.
        m_journalFolder = gui::RecordingJournal::folderEntry(directory);
        // The journal may answer after the controller is gone. The guarded pointer is tested first
        // because send uses the controller.
        m_journal->opened(m_journalFolder, {}, [self = QPointer<LoggerController>(this), send] {
            if (self)
                send();
        });
        return;
    }
    ++m_startRequest;
    emit recordLogStop(0);
    closeEcdEntries();
    if (m_journal && !m_journalFolder.isEmpty())
        m_journal->closed({m_journalFolder});   // stopped before it named a file
    m_journalFolder.clear();
    // An .ecd file is complete once the recording stops, so it is announced here; a log set is
    // announced by the progress of its archive.
    if (QFileInfo(m_currentLogFile).completeSuffix() == QLatin1String("ecd"))
        gui::postNotification(gui::information,
                              QStringLiteral("Log saved: <a href=\"file:///%1\">%2</a>")
                                  .arg(QFileInfo(m_currentLogFile).path(), m_currentLogFile),
                              -1);
    // Cleared before the history is updated, since updateRollingData spares the current file from
    // deletion. An empty name is also how schedulerTimeout sees that nothing is being recorded.
    m_currentLogFile.clear();
    updateRollingData(QString());
    emit recordLogFile(false);
}

void LoggerController::onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes,
                                      qlonglong diskSpaceFreeBytes, double percentDiskSpaceFree,
                                      qlonglong recordingTimeLeftSecs)
{
    // A status still under way when the recording was stopped would set the current file again and
    // make the schedule believe that a recording is running.
    if (m_recordStopped)
        return;
    if (filename != m_currentLogFile) {
        m_currentLogFile = filename;
        updateRollingData(filename);
        SYS_LOG(info) << "Recording into " << filename.toStdString();
        // A file is entered once, however often its name comes back. The first one is passed to
        // the journal along with the folder entry that stood for it; the folder is then forgotten,
        // so later files of the same recording come without it.
        if (m_journal && !filename.isEmpty() && !m_recordedFiles.contains(filename)) {
            m_recordedFiles << filename;
            m_journal->opened(filename, m_journalFolder);
            m_journalFolder.clear();
        }
    }
    // The time of the latest status tells onSetTargetsInView how recently the file was being
    // written.
    auto current = settings();
    if (current && current->dataFolders.logging.rolling.enabled && !m_rollingData.empty() &&
        m_rollingData.back().fileName == m_currentLogFile)
        m_rollingData.back().lastUpdate = now();

    const QString text = QStringLiteral("Recording: ") + fileLink(filename) + QStringLiteral(" (") +
                         QString::number(fileSizeBytes / kMiB, 'f', 0) + QStringLiteral("MB)") +
                         QStringLiteral("  Disk Space: ") + QString::number(diskSpaceFreeBytes / kMiB, 'f', 2) +
                         QStringLiteral("MB") + QStringLiteral("(") + QString::number(percentDiskSpaceFree, 'f', 2) +
                         QStringLiteral("%)\n") + QStringLiteral("  Time Remaining: ") +
                         QString::number(recordingTimeLeftSecs / 3600.0, 'f', 2) + QStringLiteral("h\n");
    // Told again with every status: it leaves another message (a screenshot saved) its time.
    gui::postStandingNotification(gui::information, text);
    emit recordStatus(filename, numberOfRecords, fileSizeBytes, diskSpaceFreeBytes, percentDiskSpaceFree,
                      recordingTimeLeftSecs);

    // Checked last, because stopping clears the current file and the history should have this
    // status first.
    const double freeMiB = diskSpaceFreeBytes / kMiB;
    if (freeMiB <= kLowDiskSpaceMiB)
        stopForSpace(freeMiB);
}

// The cleaned form makes "/d/log/" and "/d/log" equal when onFreeSpace compares folders.
QString LoggerController::recordingFolder() const
{
    auto current = settings();
    return current ? QDir::cleanPath(QString::fromStdString(current->dataFolders.logging.logFolder)) : QString();
}

void LoggerController::stopForSpace(double freeMiB)
{
    stopForRoom(QStringLiteral("Recording: insufficient disk space (") + QString::number(freeMiB, 'f', 2) +
                QStringLiteral("MB) in ") + recordingFolder());
}

void LoggerController::stopForRoom(const QString& notice)
{
    // The stop has to come first: onRecord calls cancelSpaceWait, which would clear the folder and
    // halt the timer set below.
    onRecord(false);
    SYS_LOG(warning) << notice.toStdString();
    gui::postNotification(gui::warning, notice, -1);
    m_waitingForSpaceIn = recordingFolder();
    m_spaceTimer.start();
}

void LoggerController::onDiskFull(QString statusInfo)
{
    // A stop for low space told the user already; the back end has ended its recording itself.
    if (!m_waitingForSpaceIn.isEmpty())
        return;
    const QString notice = QStringLiteral("Recording: ") + statusInfo;
    // With no recording to stop, the user is told but no wait begins, so nothing starts by itself
    // later.
    if (m_recordStopped) {
        SYS_LOG(warning) << notice.toStdString();
        gui::postNotification(gui::warning, notice, -1);
        return;
    }
    stopForRoom(notice);
    // Set after stopForRoom, whose stop clears this flag through cancelSpaceWait. From here
    // onFilesRecorded holds finished sets back instead of archiving them.
    m_stoppedOnFullDisk = true;
}

// Runs at the head of every onRecord, so sets held back by a full disk are archived as soon as
// recording resumes or is started or stopped by hand.
void LoggerController::cancelSpaceWait()
{
    m_waitingForSpaceIn.clear();
    m_spaceTimer.stop();
    archiveSetsWaitingForRoom();
}

void LoggerController::checkSpace()
{
    // A timer tick that comes while a check is still running is dropped, so a slow volume does not
    // pile up queries.
    if (m_spaceCheckRunning || !m_freeSpace)
        return;
    // During a wait this is the folder where recording stopped, even if the setting has changed
    // since; otherwise it is the current one.
    const QString folder = m_waitingForSpaceIn.isEmpty() ? recordingFolder() : m_waitingForSpaceIn;
    if (folder.isEmpty())
        return;
    m_spaceCheckRunning = true;
    // The worker is a member: its destructor waits for this task while the
    // controller can still take the posted result.
    m_spaceWorker.start([this, folder, source = m_freeSpace] {
        // The query may block, so it runs on the worker, with its own copy of the source function.
        // The figure is then posted to the controller's thread, where the members are used.
        const qint64 freeBytes = source(folder);
        QMetaObject::invokeMethod(
            this, [this, folder, freeBytes] { onFreeSpace(folder, freeBytes); }, Qt::QueuedConnection);
    });
}

void LoggerController::onFreeSpace(const QString& folder, qint64 freeBytes)
{
    m_spaceCheckRunning = false;
    if (freeBytes < 0)
        return;
    const double freeMiB = freeBytes / kMiB;
    if (m_waitingForSpaceIn.isEmpty()) {
        // A check after a failed write: the status's own figure may be old.
        if (!m_recordStopped && freeMiB <= kLowDiskSpaceMiB && folder == recordingFolder())
            stopForSpace(freeMiB);
        return;
    }
    // Recording stops at or below the low limit but resumes only at that limit plus a margin, so
    // that it does not stop again straight after resuming. A figure for a folder no longer waited
    // for is ignored.
    if (folder != m_waitingForSpaceIn || freeMiB < kLowDiskSpaceMiB + kResumeMarginMiB)
        return;
    const QString text = QStringLiteral("Recording again in ") + folder + QStringLiteral(": ") +
                         QString::number(freeMiB, 'f', 2) + QStringLiteral("MB free");
    SYS_LOG(info) << text.toStdString();
    // Also ends the wait: onRecord clears the folder and stops the timer.
    onRecord(true);
    gui::postNotification(gui::information, text, -1);
}

void LoggerController::onFilesRecorded(std::vector<std::string> fileList)
{
    // One .ecd file in the list is enough to leave the whole list unarchived.
    for (const std::string& file : fileList)
        if (QFileInfo(QString::fromStdString(file)).completeSuffix() == QLatin1String("ecd"))
            return;
    QString datFile;
    for (const std::string& file : fileList)
        if (QFileInfo(QString::fromStdString(file)).suffix() == QLatin1String("dat"))
            datFile = QString::fromStdString(file);
    // Read once, so that a dated archive name and the settings file's name carry the same time.
    const QDateTime localNow = m_clock();
    const QString setName = gui::logSetName(fileList, localNow);
    // The recorded files now end with this log set's archive.
    if (m_journal) {
        // Paths are compared in cleaned form, but the entries are kept as they were spelled when
        // entered, which is the form later given back to the journal.
        QStringList archived;
        for (const std::string& file : fileList) {
            const QString path = QDir::cleanPath(QString::fromStdString(file));
            for (const QString& entry : m_recordedFiles)
                if (QDir::cleanPath(entry) == path)
                    archived << entry;
        }
        // Removed in a second pass, as the search above is still iterating over this list.
        for (const QString& entry : archived)
            m_recordedFiles.removeAll(entry);
        // The files wait under the set's name until onArchiveComplete looks them up by the name
        // the worker reports.
        if (!archived.isEmpty())
            m_archivingFiles[setName.toStdString()] += archived;
    }
    // The newest history entry now stands for the archive, so expiry deletes that rather than the
    // data file it was made from.
    if (!m_rollingData.empty() && QFileInfo(m_rollingData.back().fileName) == QFileInfo(datFile))
        m_rollingData.back().fileName = setName;

    const QString settingsPath = gui::settingsSnapshotPath(setName, localNow);
    // A set the full disk ended can be neither archived nor given its
    // settings file until there is room: both wait for it.
    if (m_stoppedOnFullDisk) {
        m_archivesWaitingForRoom.push_back({setName, settingsPath, fileList});
        return;
    }
    archiveSet(setName, settingsPath, fileList);
}

// Writes the settings as they are at this call, which for a set held back is when it is finally
// archived. Returns the files with the settings file added; callers that queue the job append the
// set's name themselves.
std::vector<std::string> LoggerController::withSettingsFile(const QString& settingsPath,
                                                           const std::vector<std::string>& fileList)
{
    QSettings store;
    gui::writeSettingsFile(settingsPath, store, QCoreApplication::applicationVersion());
    std::vector<std::string> job = fileList;
    job.push_back(settingsPath.toStdString());
    return job;
}

void LoggerController::archiveSet(const QString& setName, const QString& settingsPath,
                                  const std::vector<std::string>& fileList)
{
    std::vector<std::string> job = withSettingsFile(settingsPath, fileList);
    // One archive runs at a time. A queued job carries its set name as the last element, which is
    // taken off again by onThreadFinished or the destructor.
    if (m_archiveThread && m_archiveThread->isRunning()) {
        job.push_back(setName.toStdString());
        std::lock_guard<std::mutex> lock(m_archiveQueueMutex);
        m_archiveQueue.push_back(std::move(job));
        return;
    }
    startArchive(setName.toStdString(), job);
}

void LoggerController::archiveSetsWaitingForRoom()
{
    m_stoppedOnFullDisk = false;
    std::vector<WaitingArchive> waiting;
    // The list is emptied before the sets are handed on, so none of them can be picked up twice.
    waiting.swap(m_archivesWaitingForRoom);
    for (const WaitingArchive& set : waiting)
        archiveSet(set.name, set.settingsPath, set.files);
}

void LoggerController::startArchive(const std::string& name, const std::vector<std::string>& files)
{
    if (!m_archiveThread)
        m_archiveThread = std::make_shared<QThread>();
    // The worker has no parent, as moveToThread requires, and deletes itself after finishing. The
    // thread object is reused: the worker's end quits it, and its finished signal brings on the
    // next queued job.
    auto* worker = new gui::LoggerArchiverWorker(name, files, true);
    worker->moveToThread(m_archiveThread.get());
    QThread* thread = m_archiveThread.get();
    connect(thread, &QThread::started, worker, &gui::LoggerArchiverWorker::archive);
    connect(worker, &gui::LoggerArchiverWorker::finished, thread, &QThread::quit);
    connect(worker, &gui::LoggerArchiverWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, &LoggerController::onThreadFinished);
    connect(worker, &gui::LoggerArchiverWorker::archiving, this, &LoggerController::archivingLog);
    connect(worker, &gui::LoggerArchiverWorker::progress, this, &LoggerController::onArchiveProgress);
    connect(worker, &gui::LoggerArchiverWorker::finished, this, &LoggerController::onArchiveComplete);
    m_archiveText.clear();
    // Without this reset a second archive would begin with the progress of the one before.
    m_progressShown = m_progressTarget = m_progressIncrement = 0.0f;
    m_archiveTimer.start(250);
    thread->start(QThread::HighPriority);
}

void LoggerController::postArchiveNotification()
{
    gui::postNotification(gui::information, m_archiveText, static_cast<int>(m_progressShown));
}

void LoggerController::onArchiveProgress(std::string filename, int opIndex, int opTotal)
{
    const QString name = QString::fromStdString(filename);
    m_archiveText = QStringLiteral("Finalising log: <a href=\"file:///%1\">%2</a>").arg(QFileInfo(name).path(), name);
    // With 4 steps, step 2 gives 50 percent: the shown value jumps to the old target, 25, the
    // target becomes 50, and the timer adds the increment of 25 up to it. A total of zero counts
    // as 100 percent. Values not above the target leave the bar alone, so it does not run
    // backwards.
    const float percent = opTotal > 0 ? static_cast<float>(opIndex * 100.0 / opTotal) : 100.0f;
    if (percent > m_progressTarget) {
        m_progressShown = m_progressTarget;
        m_progressTarget = percent;
        m_progressIncrement = opTotal > 0 ? 100.0f / static_cast<float>(opTotal) : 100.0f;
    }
    postArchiveNotification();
}

void LoggerController::archiveTimeout()
{
    // The small tolerance absorbs float rounding, and the minimum keeps the last step from
    // overshooting the target.
    if (std::abs(m_progressTarget - m_progressShown) >= 1e-6f)
        m_progressShown = std::min(m_progressShown + m_progressIncrement, m_progressTarget);
    postArchiveNotification();
}

void LoggerController::onArchiveComplete(std::string filename, bool success)
{
    gui::postNotification(gui::information, m_archiveText, 100);
    m_archiveTimer.stop();
    // Archived or not, the files are whole and the user has been told.
    const auto archived = m_archivingFiles.find(filename);
    if (archived != m_archivingFiles.end()) {
        if (m_journal)
            m_journal->closed(archived->second);
        m_archivingFiles.erase(archived);
    }
    if (!success)
        gui::postNotification(gui::warning,
                              QStringLiteral("Log set not archived whole; its recorded files are kept: ") +
                                  fileLink(QString::fromStdString(filename)),
                              -1);
    emit archiveComplete(filename, success);
}

// .ecd files are not archived, so no archive's end would close their entries; the stop does it.
void LoggerController::closeEcdEntries()
{
    QStringList ended;
    for (const QString& file : m_recordedFiles)
        if (QFileInfo(file).suffix() == QLatin1String("ecd"))
            ended << file;
    for (const QString& file : ended)
        m_recordedFiles.removeAll(file);
    if (m_journal)
        m_journal->closed(ended);
}

void LoggerController::endJournalEntriesAtExit()
{
    // The run ends as it was asked to: its recordings were stopped and
    // archived by the close (or the back end closed them as it stopped).
    // Only a run that never gets here leaves them entered.
    if (m_journal) {
        QStringList ended = m_recordedFiles;
        if (!m_journalFolder.isEmpty())
            ended << m_journalFolder;
        // Sets archived by the destructor itself do not pass through onArchiveComplete, so their
        // entries are still here and are closed now.
        for (const auto& entry : m_archivingFiles)
            ended += entry.second;
        m_journal->closed(ended);
    }
    m_recordedFiles.clear();
    m_archivingFiles.clear();
}

void LoggerController::onThreadFinished()
{
    // startArchive connects this slot anew for each job on the same thread object. Left connected,
    // it would run twice after the second job and take two jobs from the queue.
    disconnect(m_archiveThread.get(), &QThread::finished, this, &LoggerController::onThreadFinished);
    std::vector<std::string> job;
    {
        std::lock_guard<std::mutex> lock(m_archiveQueueMutex);
        if (m_archiveQueue.empty())
            return;
        job = std::move(m_archiveQueue.front());
        m_archiveQueue.pop_front();
    }
    const std::string name = job.back();
    job.pop_back();
    startArchive(name, job);
}

// The text is not searched for a cause: an error during a recording starts a space check, and
// onFreeSpace stops the recording only if the volume is at or below the limit.
void LoggerController::onStatusInfo(QString statusInfo)
{
    // A recorder that cannot write while the recording waits for room has already been told of.
    if (!m_waitingForSpaceIn.isEmpty())
        return;
    gui::postNotification(gui::error, statusInfo, -1);
    // A write refused for want of room stops the recording as low space does.
    if (!m_recordStopped)
        checkSpace();
}

void LoggerController::onMainWindowClosing() { onRecord(false); }

// While the schedule is on, the record button is disabled. Switching the schedule off does not
// stop a running recording. Switching rolling data off forgets the history, so files recorded
// until then are no longer deleted.
void LoggerController::onSetAdvancedRecordingOptionsChanged()
{
    auto current = settings();
    if (!current)
        return;
    const app::LoggerDataSettings& logging = current->dataFolders.logging;
    emit recordButtonEnabled(!logging.scheduler.enabled);
    if (logging.scheduler.enabled) {
        if (!m_schedulerTimer.isActive())
            m_schedulerTimer.start(1000);
    } else if (m_schedulerTimer.isActive()) {
        m_schedulerTimer.stop();
    }
    if (!logging.rolling.enabled)
        m_rollingData.clear();
}

void LoggerController::schedulerTimeout()
{
    auto current = settings();
    if (!current || !current->dataFolders.logging.scheduler.enabled)
        return;
    const app::LoggerSchedulerSettings& scheduler = current->dataFolders.logging.scheduler;
    const QTime midnight(0, 0);
    // Times are compared as milliseconds since midnight, with both ends included: for 08:00 to
    // 17:00 the window is 28800000 to 61200000, and noon, 43200000, lies inside.
    const int nowMs = midnight.msecsTo(m_clock().time());
    const bool inWindow = midnight.msecsTo(scheduler.startTime) <= nowMs && nowMs <= midnight.msecsTo(scheduler.endTime);
    const bool recording = !m_currentLogFile.isEmpty();
    // Acts only when state and window disagree, so a recording stopped by hand inside the window
    // is started again by a later tick.
    if (inWindow != recording)
        onRecord(inWindow);
}

void LoggerController::updateRollingData(const QString& newFile)
{
    auto current = settings();
    if (!current || !current->dataFolders.logging.rolling.enabled)
        return;
    const app::RollingDataSettings& rolling = current->dataFolders.logging.rolling;
    // The period in seconds: 1 day and 12 hours give (12 + 24) * 3600 = 129600.
    const double period = (rolling.hours + 24.0 * rolling.days) * 3600.0;
    const double time = now();
    QStringList expired;
    for (auto entry = m_rollingData.begin(); entry != m_rollingData.end();) {
        // Age counts from the file's creation, not its last status. The file being recorded stays
        // however old it is.
        if (time - entry->created > period && entry->fileName != m_currentLogFile) {
            expired << entry->fileName;
            entry = m_rollingData.erase(entry);
        } else {
            ++entry;
        }
    }
    for (const QString& file : expired)
        QFile::remove(file);
    // A file begun within the margin after targets were in view is not entered in the history, and
    // so is not deleted by it.
    if (!newFile.isEmpty() && time - m_lastTargetsInView > kTargetsInViewMarginSecs)
        m_rollingData.push_back({time, time, newFile});
}

// Taking a file out of the history is what keeps it, since only listed files expire. The time
// noted here also protects a file that starts shortly afterwards.
void LoggerController::onSetTargetsInView(bool, bool inView)
{
    auto current = settings();
    if (!inView || !current || !current->dataFolders.logging.rolling.enabled)
        return;
    const double time = now();
    m_lastTargetsInView = time;
    if (!m_rollingData.empty() && m_rollingData.back().fileName == m_currentLogFile)
        m_rollingData.pop_back();
    // After the removal above, the last entry is the file before the current one. With its last
    // status at 100 s and targets at 103 s, the gap of 3 is under the margin of 5, and that file
    // is kept too.
    if (!m_rollingData.empty() && time - m_rollingData.back().lastUpdate < kTargetsInViewMarginSecs)
        m_rollingData.pop_back();
}
