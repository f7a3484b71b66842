/*
 * Runs the Record and Open buttons of the logging toolbar and brings chosen files to playback.
 * onReplayFiles sorts the choice; log sets go through startExtraction, whose thread works on
 * copied arguments and queues its result back to the GUI thread. There onFilesExtracted collects
 * the playable files in m_replayFiles, and startReplay hands them to a new replay panel and the
 * controller, unless processUnplayableLogs holds them back. Folders made for extractions are
 * listed in the settings store, so that the destructor or a later start can have them removed on
 * the disk worker.
 */
#include "mainwindow/logging/LoggerControls.h"

#include "mainwindow/logging/DescribedRecording.h"
#include "mainwindow/logging/ReplayControls.h"
#include "mainwindow/logging/VQFtoSEGYFileDialog.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectRecords.h"
#include "views/CustomToolBar.h"

#include "application/project/Notification.h"
#include "application/settings/StoreWrites.h"
#include "application/shell/MainWindowAccess.h"
#include "application/threading/DiskWork.h"
#include "logger/LoggerController.h"
#include "logger/replay/LogSetExtractor.h"
#include "logger/segy/SegyLogRecords.h"

#include <logger/Log.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

QString tempDirsKey() { return QStringLiteral("vqf/temp_dirs"); }
constexpr int kMaxStatusChars = 148;

// A description (.cfg) is a log set too, given by the file that names its
// data: the console client's recordings have no archive.
enum class Kind { LogSet, Data, Description, Other };

// The text after the last dot decides, and its case counts: a.dat.vqf is a LogSet, while a.VQF is
// Other and goes to the controller without extraction.
Kind kindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("vqf"))
        return Kind::LogSet;
    if (suffix == QLatin1String("dat"))
        return Kind::Data;
    if (suffix == QLatin1String("cfg"))
        return Kind::Description;
    return Kind::Other;
}

// isOwnExtractionFolder spells this prefix out again in its pattern. Change both together, or new
// folders are no longer recognised and stay on disk.
const char kExtractionFolderPrefix[] = "halvorn-replay-";

// Only a folder this program made for an extraction is ever removed: a plain
// folder (no link) of this user, right in the temporary folder, named as
// QTemporaryDir names ours. The list comes from a settings file anyone with
// the user's rights may have edited.
bool isOwnExtractionFolder(const QString& path)
{
    // The six characters are those QTemporaryDir puts in place of the XXXXXX in startExtraction's
    // template.
    static const QRegularExpression name(QStringLiteral("^halvorn-replay-[A-Za-z0-9]{6}$"));
    const QFileInfo folder(path);
    if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid())
        return false;
    if (!name.match(folder.fileName()).hasMatch())
        return false;
    // Both sides are resolved, because the temporary folder may itself be reached through a link;
    // comparing the plain paths would then reject our own folders.
    return QFileInfo(folder.absolutePath()).canonicalFilePath() == QFileInfo(QDir::tempPath()).canonicalFilePath();
}

// On the disk worker: removes the listed folders that are ours and returns
// those that stay listed, the ones that could not be removed.
QStringList removeListedExtractionFolders(const QStringList& listed)
{
    // A path that no longer exists, or is not ours, drops off the list for good. A folder whose
    // removal failed is kept, so a later pass tries it again.
    QStringList kept;
    for (const QString& path : listed) {
        QDir dir(path);
        if (!dir.exists())
            continue;
        if (!isOwnExtractionFolder(path)) {
            SYS_LOG(warning) << "Temp folder '" << path.toStdString()
                             << "' is not an extraction folder of this program; it is left alone";
            continue;
        }
        SYS_LOG(debug) << "Temp folder '" << path.toStdString() << "' exists, removing";
        if (!dir.removeRecursively())
            kept << path;
    }
    return kept;
}

// The log set a bare data file belongs to: data_<stamp>.dat -> log_<stamp>.vqf.
QString companionLogSet(const QString& dataFile)
{
    // The path is built from the name alone and need not exist. startExtraction tests whether it
    // does, and onFilesExtracted uses it to name the archive to rebuild, so both must get the same
    // answer for the same data file.
    const QFileInfo info(dataFile);
    QString base = info.completeBaseName();
    base.replace(QLatin1String("data"), QLatin1String("log"));
    return info.path() + QLatin1Char('/') + base + QLatin1String(".vqf");
}

} // namespace

LoggerControls::LoggerControls(std::shared_ptr<LoggerController> controller, QWidget* parent)
    : QWidget(parent), m_loggerControllerPtr(std::move(controller))
{
    // Comes before any extraction of these controls, so the list handed to the worker holds none
    // of the folders they are about to make.
    removeStaleTempDirs();
    setObjectName(QStringLiteral("LoggerControls"));
    resize(184, 34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    m_actionOpen = new QAction(QIcon(QStringLiteral(":/icons/open.log.png")), tr("Open"), this);
    m_actionOpen->setObjectName(QStringLiteral("actionOpen"));
    m_actionOpen->setToolTip(tr("Open Log Files..."));
    m_actionRecord = new QAction(tr("Record"), this);
    m_actionRecord->setObjectName(QStringLiteral("actionRecord"));
    m_actionRecord->setToolTip(tr("Record Log File"));
    m_actionRecord->setShortcut(QKeySequence(QStringLiteral("Ctrl+Space")));
    m_actionRecord->setCheckable(true);
    m_actionRecord->setAutoRepeat(false);
    QIcon record;
    record.addFile(QStringLiteral(":/icons/player/record_white.png"), QSize(), QIcon::Normal, QIcon::Off);
    record.addFile(QStringLiteral(":/icons/player/record_red.png"), QSize(), QIcon::Normal, QIcon::On);
    // A recording under the scheduler's control shows red on its disabled button.
    record.addFile(QStringLiteral(":/icons/player/record_red.png"), QSize(), QIcon::Disabled, QIcon::On);
    m_actionRecord->setIcon(record);

    auto* toolBar = new CustomToolBar(this);
    toolBar->setIconSize(QSize(28, 28));
    toolBar->addAction(m_actionRecord);
    toolBar->addAction(m_actionOpen);
    layout->addWidget(toolBar);
    m_toolBar = toolBar;

    m_actionConvert = new QAction(QIcon(QStringLiteral(":/icons/clockwise-anti.png")), tr("Convert VQF to SEG-Y"), this);
    m_actionConvert->setObjectName(QStringLiteral("actionConvert_VQF_SEG_Y"));
    m_actionConvert->setToolTip(tr("Convert Sub Bottom data in a VQF to SEG-Y data"));
    connect(m_actionConvert, &QAction::triggered, this, &LoggerControls::on_actionConvert_VQF_SEG_Y_triggered);
    connect(m_actionOpen, &QAction::triggered, this, &LoggerControls::onOpenReplayFiles);
    connect(&m_unzipTimer, &QTimer::timeout, this, &LoggerControls::unzipTimeout);
    connect(&m_restoreTimer, &QTimer::timeout, this, &LoggerControls::restoreTimeout);
    // Open follows Record also when the recording was refused.
    connect(m_actionRecord, &QAction::triggered, this, [this](bool checked) {
        onRecord(checked);
        m_actionOpen->setEnabled(!checked);
    });
    // Without a controller the buttons are still built, but nothing outside updates them. The
    // other methods test the pointer before use for the same reason.
    if (LoggerController* c = m_loggerControllerPtr.get()) {
        connect(c, &LoggerController::recordLogFile, this, &LoggerControls::onRecordStateCheck);
        connect(c, &LoggerController::recordButtonEnabled, this, &LoggerControls::onRecordEnabledCheck);
        connect(c, &LoggerController::recordStatus, this, &LoggerControls::onRecordStatus);
        connect(c, &LoggerController::archivingLog, this, &LoggerControls::onArchivingLog);
        connect(c, &LoggerControllerInterface::archiveComplete, this, &LoggerControls::onArchivingComplete);
    }
}

// The wait must come before the folders are let go, since a running thread still writes into them.
// A result the thread has already queued for this object is discarded by Qt when the object is
// destroyed. Entries whose thread has finished and been deleted read as null and are skipped.
LoggerControls::~LoggerControls()
{
    // A running extraction calls back into the controls: it ends first.
    for (const QPointer<QThread>& thread : m_extractions)
        if (thread)
            thread->wait();
    dropReplayControls();
    // The extraction folders are all listed: the disk worker removes them with the list's other stale ones.
    for (const std::shared_ptr<QTemporaryDir>& folder : m_tempDirs)
        folder->setAutoRemove(false);
    m_tempDirs.clear();
    removeStaleTempDirs();
}

QString LoggerControls::idleRecordToolTip() const
{
    return m_actionRecord->isEnabled()
               ? tr("Record Log File")
               : tr("Recording log file under control of scheduler.\nDisable scheduler for manual control\n\n");
}

void LoggerControls::onRecord(bool record)
{
    // An ECD recording during an active playback is refused before the replay panel is disabled or
    // the controller is told, so both stay as they were. Recordings in other formats go ahead,
    // with the panel disabled until recording is switched off.
    if (record && m_pReplayControls && m_pReplayControls->isEnabled() && m_loggerControllerPtr &&
        m_loggerControllerPtr->recordingFormat() == app::LoggerDataSettings::ecdFiles) {
        const QSignalBlocker blocker(m_actionRecord);
        m_actionRecord->setChecked(false);
        QMessageBox::warning(this, tr("Warning"), tr("Recording to ECD format during playback is unsupported."));
        return;
    }
    m_actionRecord->setToolTip(tr("Record Log File"));
    if (m_pReplayControls)
        m_pReplayControls->setEnabled(!record);
    if (m_loggerControllerPtr)
        m_loggerControllerPtr->onRecord(record);
}

void LoggerControls::onRecordEnabledCheck(bool enabled)
{
    // A repeated signal with the same state returns here and so leaves the detailed tool tip from
    // onRecordStatus in place.
    if (m_actionRecord->isEnabled() == enabled)
        return;
    m_actionRecord->setEnabled(enabled);
    m_actionRecord->setToolTip(enabled ? tr("Record Log File")
                                       : tr("Recording is under control of scheduler.\nDisable scheduler for manual control"));
}

void LoggerControls::onRecordStateCheck(bool record)
{
    // After a click on the button the state already agrees and nothing is done. The rest serves
    // recordings started or stopped elsewhere, such as by the scheduler.
    if (m_actionRecord->isChecked() == record)
        return;
    m_actionRecord->setToolTip(m_actionRecord->isEnabled()
                                   ? tr("Record Log File")
                                   : tr("Recording is under control of scheduler.\nDisable scheduler for manual control"));
    // setChecked does not emit triggered, the signal onRecord hangs on, so following the
    // controller's state does not send a new record request back to it.
    m_actionRecord->setChecked(record);
    m_actionOpen->setEnabled(!record);
}

void LoggerControls::onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes,
                                    qlonglong diskSpaceFreeBytes, double percentDiskSpaceFree,
                                    qlonglong recordingTimeLeftSecs)
{
    if (!m_actionRecord->isChecked()) {
        m_actionRecord->setToolTip(idleRecordToolTip());
        return;
    }
    // Sizes are divided by 1048576 and times by 3600: 5242880 bytes read as 5.00MB, and 5400
    // seconds as 1.50h.
    constexpr double kMiB = 1048576.0;
    QString text = m_actionRecord->isEnabled()
                       ? tr("Record Log File\n\n")
                       : tr("Recording log file under control of scheduler.\nDisable scheduler for manual control\n\n");
    // For a name without a slash lastIndexOf gives -1, so mid starts at 0 and the whole name is
    // shown.
    text += QStringLiteral("File: ") + filename.mid(filename.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("\n");
    text += QStringLiteral("Size: ") + QString::number(fileSizeBytes / kMiB, 'f', 2) + QStringLiteral("MB") +
            QStringLiteral(", Records: ") + QString::number(numberOfRecords) + QStringLiteral("\n");
    text += QStringLiteral("Disk: ") + QString::number(diskSpaceFreeBytes / kMiB, 'f', 2) + QStringLiteral("MB") +
            QStringLiteral("(") + QString::number(percentDiskSpaceFree, 'f', 2) + QStringLiteral("%) free\n");
    text += QStringLiteral("Time: ") + QString::number(recordingTimeLeftSecs / 3600.0, 'f', 2) +
            QStringLiteral("h remaining\n");
    m_actionRecord->setToolTip(text);
}

// The folders are removed on the disk worker (a large one takes seconds) and
// the list is written there too: the GUI thread waits for neither. The list
// is brought up to date from the worker's answer, so a folder listed in the
// meantime stays listed.
void LoggerControls::removeStaleTempDirs()
{
    const QStringList listed = app::store::value(tempDirsKey()).toStringList();
    // An empty list whose key is still stored goes on, so that the callback below can replace the
    // leftover entry.
    if (listed.isEmpty() && !app::store::contains(tempDirsKey()))
        return;
    auto kept = std::make_shared<QStringList>();   // the worker's, then this thread's once handed back
    // Neither function captures this: the destructor calls this method too, and the answer may
    // arrive when the controls are gone.
    app::diskwork::post([listed, kept] { *kept = removeListedExtractionFolders(listed); },
                        [listed, kept] {
                            const QStringList now = app::store::value(tempDirsKey()).toStringList();
                            QStringList remaining;
                            // Keeps what was listed after the worker set out and what it could not
                            // remove. With A and B listed, B kept, and C added meanwhile, the list
                            // goes from A, B, C to B, C.
                            for (const QString& path : now)
                                if (!listed.contains(path) || kept->contains(path))
                                    remaining << path;
                            // Skips the write when nothing changed. An empty list counts as
                            // unchanged only if the key is absent too; otherwise an empty QVariant
                            // is written over it.
                            if (now == remaining && (!remaining.isEmpty() || !app::store::contains(tempDirsKey())))
                                return;
                            app::store::writeLater(
                                {{tempDirsKey(), remaining.isEmpty() ? QVariant() : QVariant(remaining)}});
                        });
}

void LoggerControls::rememberTempDir(const QString& path)
{
    QStringList listed = app::store::value(tempDirsKey()).toStringList();
    listed << path;
    app::store::writeLater({{tempDirsKey(), listed}});
}

void LoggerControls::onOpenReplayFiles()
{
    const QString logFolder = m_loggerControllerPtr ? m_loggerControllerPtr->getLogDirectory() : QString();
    const QString folderKey = QStringLiteral("logger/replay_directory");
    QString folder = app::store::value(folderKey, logFolder).toString();
    // The remembered folder may have been deleted or unmounted since the last time; the
    // controller's log folder then takes its place.
    if (!QDir(folder).exists())
        folder = logFolder;
    const filechooser::Answer answer = filechooser::ask(
        this, {tr("Open Log File(s)"), folder,
               tr("Vellmora Log Formats (*.ecd *.vqf);; Vellmora Data File Format (*.dat)"), QString(),
               QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, QFileDialog::Detail, {}});
    if (!answer.accepted)
        return;
    onReplayFiles(answer.files);
    app::store::writeLater({{folderKey, answer.folder}});   // on the disk worker
}

void LoggerControls::onReplayFiles(QStringList files)
{
    std::vector<std::string> archiving;
    std::vector<std::string> logSets;
    std::vector<std::string> others;
    for (const QString& file : files) {
        const std::string path = file.toStdString();
        // An archive still being written cannot be read as a log set yet. The match is on the
        // exact path text that onArchivingLog stored.
        if (std::find(m_archivingFiles.begin(), m_archivingFiles.end(), path) != m_archivingFiles.end()) {
            archiving.push_back(path);
            continue;
        }
        switch (kindOf(file)) {
        case Kind::Data:
            // Played from its companion archive where there is one, else as it
            // lies with its description (see startExtraction).
        case Kind::Description:
        case Kind::LogSet:
            logSets.push_back(path);
            break;
        case Kind::Other:
            others.push_back(path);
            break;
        }
    }
    // The two groups take different ways, log sets through extraction and the others straight to
    // the controller, so one request can carry only one of them.
    if (!logSets.empty() && !others.empty()) {
        QMessageBox::warning(nullptr, tr("ERROR"),
                             tr("Cannot open both .ecd files and .vqf files in the same playback list."));
        return;
    }
    // A single file that is still being archived ends the whole request, even if the rest of the
    // choice could be played.
    if (archiving.size() == 1) {
        QMessageBox::critical(nullptr, tr("ERROR"),
                              tr("The file selected is currently being archived:\n") +
                                  QString::fromStdString(archiving.front()));
        return;
    }
    if (archiving.size() > 1) {
        QStringList names;
        for (const auto& a : archiving)
            names << QString::fromStdString(a);
        const QString text = tr("The following files are currently being archived:\n") + names.join('\n');
        if (!others.empty())
            QMessageBox::warning(nullptr, tr("WARNING"), text);
        else
            QMessageBox::critical(nullptr, tr("ERROR"), text);
        return;
    }
    if (!logSets.empty()) {
        // Sets extracted earlier are taken from m_extractedFiles and not unpacked again. If A is
        // known and B is new, A's files join m_replayFiles now and B goes to startExtraction;
        // onFilesExtracted then appends B's files and both play together, A first whatever the
        // order chosen.
        std::vector<std::string> remaining;
        for (const std::string& set : logSets) {
            const auto known = m_extractedFiles.find(set);
            if (known != m_extractedFiles.end())
                m_replayFiles.insert(m_replayFiles.end(), known->second.begin(), known->second.end());
            else
                remaining.push_back(set);
        }
        if (!remaining.empty())
            startExtraction(remaining);
        else
            startReplay();
    } else if (!others.empty()) {
        createReplayControls(others);
        if (m_loggerControllerPtr)
            m_loggerControllerPtr->onReplayFiles(others);
    }
}

// Marks the window busy and starts the spinner before any work, then unpacks on a thread of its
// own. The result goes to onConversionFilesReady or onFilesExtracted, depending on forConversion.
// Call it on the GUI thread, as it touches the cursor, the timer and the member lists.
void LoggerControls::startExtraction(const std::vector<std::string>& logSets, bool forConversion)
{
    app::setMainWindowBusy();
    m_extractingStatus = QStringLiteral("Extracting");
    for (const std::string& set : logSets) {
        m_extractingStatus += QStringLiteral(" '") + QString::fromStdString(set) + QLatin1Char('\'');
        // Long lists are cut to 148 characters plus the dots, and the remaining sets are not
        // named. The spinner is added after the cut, so it survives.
        if (m_extractingStatus.size() > kMaxStatusChars) {
            m_extractingStatus = m_extractingStatus.left(kMaxStatusChars) + QStringLiteral("...");
            break;
        }
    }
    // The last character is the one unzipTimeout replaces on each tick; text appended after it
    // would be overwritten in its place.
    m_extractingStatus += QStringLiteral(" - ") + QChar(0x280B);
    gui::postNotification(gui::information, m_extractingStatus);
    m_unzipTimer.start(250);
    // Qt stacks override cursors, so each one set here needs exactly one restore. For a replay
    // onFilesExtracted does that.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kExtractionFolderPrefix) + QStringLiteral("XXXXXX"));
    // The receiver is called even though nothing was extracted, with empty maps, because the busy
    // mark, timer and cursor set above are undone there.
    if (!folder->isValid()) {
        SYS_LOG(warning) << "No temporary folder for the log sets: " << folder->errorString().toStdString();
        if (forConversion)
            onConversionFilesReady({});
        else
            onFilesExtracted({}, {});
        return;
    }
    // Holding the pointer keeps the folder on disk after this method returns: QTemporaryDir
    // deletes its folder when destroyed. Listing the path before the thread starts lets a later
    // run find the folder if this one ends without cleaning up.
    m_tempDirs.push_back(folder);
    rememberTempDir(folder->path());
    const std::string root = folder->path().toStdString();
    QThread* thread = QThread::create([this, logSets, root, forConversion] {
        std::map<std::string, std::vector<std::string>> result;
        // What an unplayable log set can be rebuilt from is looked for here
        // too: that search reads the folders around the set.
        std::map<std::string, std::vector<std::string>> restorable;
        QElapsedTimer timer;
        timer.start();
        // The sets to take apart, each with the archive it replays from.
        std::vector<std::string> archives;
        // Links each chosen file to the archive it is unpacked from, because results must be keyed
        // by the choice. For data_5.dat the extractor is given log_5.vqf, and its files are then
        // stored under data_5.dat.
        std::map<std::string, std::string> archiveOf;
        for (const std::string& set : logSets) {
            const QString given = QString::fromStdString(set);
            // A description is played as it lies with the data it names, a
            // data file from its companion archive or, where none was ever
            // written, with its description beside it.
            const Kind kind = kindOf(given);
            std::vector<std::string> asItLies;
            if (kind == Kind::Description)
                asItLies = replayfiles::describedRecording(set);
            else if (kind == Kind::Data && !QFileInfo::exists(companionLogSet(given)))
                asItLies = replayfiles::recordingOfDataFile(set);
            // A description ends here even with no files, since there is no archive to fall back
            // on. A data file with neither a companion archive nor a description goes on below:
            // its missing archive yields no files, which starts the search for restore files in a
            // replay.
            if (!asItLies.empty() || kind == Kind::Description) {
                if (asItLies.empty()) {
                    SYS_LOG(warning) << "Log set description '" << set << "' names no data file that is there";
                }
                result[set] = std::move(asItLies);
                continue;
            }
            const std::string archive = kind == Kind::Data ? companionLogSet(given).toStdString() : set;
            archiveOf[set] = archive;
            archives.push_back(archive);
        }
        // Each log set in a folder of its own, so that equal entry names do not meet.
        const std::map<std::string, std::vector<std::string>> extracted = gui::replay::extractLogSets(archives, root);
        for (const auto& [set, archive] : archiveOf) {
            const auto found = extracted.find(archive);
            std::vector<std::string> files = found == extracted.end() ? std::vector<std::string>() : found->second;
            // An empty result from the extractor marks the set as unplayable. The empty list stays
            // in result, where onFilesExtracted looks for it, and the restore candidates travel
            // separately.
            if (files.empty() && !forConversion) {
                std::vector<std::string>& restore = restorable[set];
                for (const QString& file : findRestoreFiles(QString::fromStdString(archive)))
                    restore.push_back(file.toStdString());
            }
            result[set] = std::move(files);
        }
        // A conversion's dialog says whose scans are exported: the profiler the set's configuration lists.
        std::map<std::string, QString> exported;
        if (forConversion)
            for (const auto& [set, files] : result)
                for (const std::string& file : files)
                    if (QString::fromStdString(file).endsWith(QLatin1String(".cfg"))) {
                        exported[set] = VQFtoSEGYFileDialog::exportedDeviceText(segy::loadProfilerSettings(file));
                        break;
                    }
        SYS_LOG(debug) << "Completed extraction operation in " << timer.elapsed() / 1000.0 << "(s)";
        // Queued to this object's thread, because the receivers change widgets and members. The
        // maps are copied into the call, so they outlive the thread's function.
        QMetaObject::invokeMethod(
            this,
            [this, result, restorable, forConversion, exported] {
                if (forConversion)
                    onConversionFilesReady(result, exported);
                else
                    onFilesExtracted(result, restorable);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself through the event loop once finished. m_extractions holds
    // it as a QPointer, which then turns null, so the destructor does not wait on a dead thread.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_extractions.push_back(thread);
    thread->start(QThread::HighPriority);
}

// The last character of m_extractingStatus doubles as the frame counter. At first it is a spinner
// glyph, not a digit, so index is 0: frame 0 is posted and '1' is stored. The next tick reads 1,
// posts frame 1 and stores '2'; after 9 comes '0'. The digit is replaced before each posting, so
// the user does not see it.
void LoggerControls::unzipTimeout()
{
    static const QChar kFrames[] = {0x280B, 0x2819, 0x2839, 0x2838, 0x283C, 0x2834, 0x2826, 0x2827, 0x2807, 0x280F};
    app::setMainWindowBusy();
    if (m_extractingStatus.isEmpty())
        return;
    const QChar last = m_extractingStatus.back();
    const int index = last.isDigit() ? last.digitValue() : 0;
    m_extractingStatus.back() = kFrames[index];
    gui::postNotification(gui::information, m_extractingStatus);
    m_extractingStatus.back() = QChar('0' + (index + 1) % 10);
}

// First undoes what startExtraction set up, then splits the sets. Those with files are remembered
// in m_extractedFiles and queued for replay; the empty ones go to m_restoreFiles under the archive
// to rebuild, with an empty list if no candidates were found.
void LoggerControls::onFilesExtracted(const std::map<std::string, std::vector<std::string>>& unzipMap,
                                      const std::map<std::string, std::vector<std::string>>& restorable)
{
    QApplication::restoreOverrideCursor();
    m_unzipTimer.stop();
    app::clearMainWindowBusy();
    gui::postNotification(gui::information, QString());
    for (const auto& [set, files] : unzipMap) {
        if (files.empty()) {
            // A data file's log set is rebuilt as its companion archive.
            const QString given = QString::fromStdString(set);
            const std::string rebuilt = kindOf(given) == Kind::Data ? companionLogSet(given).toStdString() : set;
            const auto found = restorable.find(set);
            m_restoreFiles[rebuilt] = found != restorable.end() ? found->second : std::vector<std::string>();
            continue;
        }
        m_extractedFiles[set] = files;
        m_replayFiles.insert(m_replayFiles.end(), files.begin(), files.end());
    }
    // A true answer means playback has to wait. m_replayFiles then keeps what was gathered so far,
    // and onArchivingComplete can pick it up after the rebuilds.
    if (!processUnplayableLogs())
        startReplay();
    update();
}

void LoggerControls::startReplay()
{
    // Empty when not one of the chosen sets gave any files; an open replay is then left alone.
    if (m_replayFiles.empty())
        return;
    // Must come before Convert is disabled: it drops the previous panel through
    // dropReplayControls, which enables Convert again in developer mode.
    createReplayControls(m_replayFiles);
    // No log set is converted while one replays.
    if (app::getDeveloperMode())
        m_actionConvert->setEnabled(false);
    if (m_loggerControllerPtr)
        m_loggerControllerPtr->onReplayFiles(m_replayFiles);
    // The list collects across several calls, so it is emptied once handed over; otherwise the
    // next choice would play these files again.
    m_replayFiles.clear();
}

void LoggerControls::setDevelopmentSettings(app::DevelopmentSettings* development) { m_development = development; }

void LoggerControls::createReplayControls(const std::vector<std::string>& files)
{
    SYS_LOG(info) << "Replay of " << files.size() << (files.size() == 1 ? " file: " : " files from ")
                  << (files.empty() ? std::string() : files.front());
    // Announced while the previous panel still exists, so listeners can act before it is dropped.
    emit replayOpening();
    dropReplayControls();
    m_pReplayControls = new ReplayControls(m_loggerControllerPtr, files, m_development.data());
    connect(m_pReplayControls, &ReplayControls::exitReplay, this, &LoggerControls::onCloseReplay);
    // The value play carries becomes Record's enabled state, whereas stop disables Record in every
    // case.
    connect(m_pReplayControls, &ReplayControls::play, m_actionRecord, &QAction::setEnabled);
    connect(m_pReplayControls, &ReplayControls::stop, m_actionRecord, [this] { m_actionRecord->setEnabled(false); });
    emit addReplayControls(m_pReplayControls);
}

void LoggerControls::dropReplayControls()
{
    if (!m_pReplayControls)
        return;
    m_pReplayControls->hide();
    // Deletion is put off because onCloseReplay gets here from the panel's own exitReplay signal;
    // deleting the sender at once would pull it away while its signal is still being delivered.
    // The pointer is cleared right away, so other methods already treat the panel as gone.
    m_pReplayControls->deleteLater();
    m_pReplayControls = nullptr;
    if (app::getDeveloperMode())
        m_actionConvert->setEnabled(true);
}

void LoggerControls::onCloseReplay()
{
    if (m_loggerControllerPtr)
        m_loggerControllerPtr->onCloseReplay();
    dropReplayControls();
    // The panel's play and stop signals may have left Record disabled, and with the panel gone
    // nothing from it would enable the button again.
    m_actionRecord->setEnabled(true);
    m_actionOpen->setEnabled(true);
    update();
    emit replayClosed();
}

void LoggerControls::onProjectLoadStart()
{
    // The test needs the panel pointer, which dropReplayControls clears, so the stop signal goes
    // out first. With no replay open, nothing is sent.
    if (m_pReplayControls && m_loggerControllerPtr)
        emit m_loggerControllerPtr->replayStop(true);
    dropReplayControls();
}

void LoggerControls::onArchivingLog(std::string filename) { m_archivingFiles.push_back(filename); }

void LoggerControls::onArchivingComplete(std::string filename, bool)
{
    // One entry is erased for each completion, so a file listed twice stays blocked in
    // onReplayFiles until its second archiving ends.
    const auto found = std::find(m_archivingFiles.begin(), m_archivingFiles.end(), filename);
    if (found != m_archivingFiles.end())
        m_archivingFiles.erase(found);
    // Playback goes ahead with the restore files whether or not the rebuild
    // worked, once every rebuild has ended; another archive's end is no sign.
    const auto rebuilt = std::find(m_restoringSets.begin(), m_restoringSets.end(), filename);
    if (rebuilt == m_restoringSets.end()) {
        update();
        return;
    }
    m_restoringSets.erase(rebuilt);
    // With A and B being rebuilt, the end of A leaves B in the set and playback waits; the end of
    // B empties it and releases the pending files.
    if (m_restoringSets.empty() && !m_pendingReplayFiles.empty()) {
        app::clearMainWindowBusy();
        gui::postNotification(gui::information, QString());
        m_restoreTimer.stop();
        // Pending files join whatever m_replayFiles already holds from sets that were playable at
        // once, so the whole choice starts as one replay.
        m_replayFiles.insert(m_replayFiles.end(), m_pendingReplayFiles.begin(), m_pendingReplayFiles.end());
        m_pendingReplayFiles.clear();
        if (!processUnplayableLogs())
            startReplay();
    }
    update();
}
