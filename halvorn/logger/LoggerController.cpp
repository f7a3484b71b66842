#include "logger/LoggerController.h"

#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "logger/LogSetNaming.h"
#include "logger/SettingsSnapshot.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr double kMiB = 1048576.0;
// A file first reported within this many seconds after targets were in view,
// or whose last status came less than this before, is kept.
constexpr double kTargetsInViewMarginSecs = 5.0;

QString fileLink(const QString& filename)
{
    return QStringLiteral("<a href=\"file:///%1\">%2</a>").arg(QFileInfo(filename).path(), filename);
}

} // namespace

LoggerController::LoggerController(QObject* parent, SettingsSource settings, gui::LoggerClock clock)
    : m_settings(settings ? std::move(settings) : SettingsSource([] { return app::getAppSettings(); })),
      m_clock(std::move(clock))
{
    setParent(parent);
    m_schedulerTimer.setInterval(1000);
    connect(&m_schedulerTimer, &QTimer::timeout, this, &LoggerController::schedulerTimeout);
}

LoggerController::~LoggerController() = default;

std::shared_ptr<app::AppSettings> LoggerController::settings() const
{
    auto current = m_settings();
    if (!current)
        SYS_LOG(warning) << "Recording control: no application settings";
    return current;
}

QString LoggerController::getLogDirectory() const
{
    auto current = settings();
    return current ? QString::fromStdString(current->dataFolders.logging.logFolder) : QString();
}

boost::property_tree::ptree LoggerController::recordProjectSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_projectSnapshot;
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
    if (record) {
        auto current = settings();
        if (!current)
            return;
        const app::LoggerDataSettings& logging = current->dataFolders.logging;
        QString directory = QString::fromStdString(logging.logFolder);
        if (directory.lastIndexOf(QLatin1Char('/')) != directory.size() - 1 && !directory.isEmpty())
            directory += QLatin1Char('/');
        boost::property_tree::ptree project;
        if (m_projectTree)
            m_projectTree(project);
        {
            std::lock_guard<std::mutex> lock(m_snapshotMutex);
            m_projectSnapshot = std::move(project);
        }
        emit setDataLoggingFormat(logging.dataFormat, false);
        emit setDataLoggingMaxFileSize(logging.datSize);
        emit recordLogDirectory(directory);
        emit recordLogStart(0, logging.datSize);
        emit recordLogFile(true);
        return;
    }
    emit recordLogStop(0);
    if (QFileInfo(m_currentLogFile).completeSuffix() == QLatin1String("ecd"))
        gui::postNotification(gui::information,
                              QStringLiteral("Log saved: <a href=\"file:///%1\">%2</a>")
                                  .arg(QFileInfo(m_currentLogFile).path(), m_currentLogFile),
                              -1);
    m_currentLogFile.clear();
    updateRollingData(QString());
    emit recordLogFile(false);
}

void LoggerController::onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes,
                                      qlonglong diskSpaceFreeBytes, double percentDiskSpaceFree,
                                      qlonglong recordingTimeLeftSecs)
{
    if (filename != m_currentLogFile) {
        m_currentLogFile = filename;
        updateRollingData(filename);
    }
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
    gui::postNotification(gui::information, text, -1);
    emit recordStatus(filename, numberOfRecords, fileSizeBytes, diskSpaceFreeBytes, percentDiskSpaceFree,
                      recordingTimeLeftSecs);

    const double freeMiB = diskSpaceFreeBytes / kMiB;
    if (freeMiB <= kLowDiskSpaceMiB) {
        onRecord(false);
        gui::postNotification(gui::warning,
                              QStringLiteral("Recording: insufficient disk space (") +
                                  QString::number(freeMiB, 'f', 2) + QStringLiteral("MB)"),
                              -1);
    }
}

void LoggerController::onFilesRecorded(std::vector<std::string> fileList)
{
    for (const std::string& file : fileList)
        if (QFileInfo(QString::fromStdString(file)).completeSuffix() == QLatin1String("ecd"))
            return;
    QString datFile;
    for (const std::string& file : fileList)
        if (QFileInfo(QString::fromStdString(file)).suffix() == QLatin1String("dat"))
            datFile = QString::fromStdString(file);
    const QDateTime localNow = m_clock();
    const QString setName = gui::logSetName(fileList, localNow);
    if (!m_rollingData.empty() && QFileInfo(m_rollingData.back().fileName) == QFileInfo(datFile))
        m_rollingData.back().fileName = setName;

    const QString settingsPath = gui::settingsSnapshotPath(setName, localNow);
    QSettings store;
    gui::writeSettingsFile(settingsPath, store, QCoreApplication::applicationVersion());

    // The archive of a finished set is not made yet: its files stay as they
    // were written, and whoever waits for the archive hears that none came.
    SYS_LOG(info) << "Recording finished: " << setName.toStdString() << " (not archived; its files are kept)";
    emit archiveComplete(setName.toStdString(), false);
}

void LoggerController::onStatusInfo(QString statusInfo) { gui::postNotification(gui::error, statusInfo, -1); }

void LoggerController::onMainWindowClosing() { onRecord(false); }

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
    const int nowMs = midnight.msecsTo(m_clock().time());
    const bool inWindow = midnight.msecsTo(scheduler.startTime) <= nowMs && nowMs <= midnight.msecsTo(scheduler.endTime);
    const bool recording = !m_currentLogFile.isEmpty();
    if (inWindow != recording)
        onRecord(inWindow);
}

void LoggerController::updateRollingData(const QString& newFile)
{
    auto current = settings();
    if (!current || !current->dataFolders.logging.rolling.enabled)
        return;
    const app::RollingDataSettings& rolling = current->dataFolders.logging.rolling;
    const double period = (rolling.hours + 24.0 * rolling.days) * 3600.0;
    const double time = now();
    QStringList expired;
    for (auto entry = m_rollingData.begin(); entry != m_rollingData.end();) {
        if (time - entry->created > period && entry->fileName != m_currentLogFile) {
            expired << entry->fileName;
            entry = m_rollingData.erase(entry);
        } else {
            ++entry;
        }
    }
    for (const QString& file : expired)
        QFile::remove(file);
    if (!newFile.isEmpty() && time - m_lastTargetsInView > kTargetsInViewMarginSecs)
        m_rollingData.push_back({time, time, newFile});
}

void LoggerController::onSetTargetsInView(bool, bool inView)
{
    auto current = settings();
    if (!inView || !current || !current->dataFolders.logging.rolling.enabled)
        return;
    const double time = now();
    m_lastTargetsInView = time;
    if (!m_rollingData.empty() && m_rollingData.back().fileName == m_currentLogFile)
        m_rollingData.pop_back();
    if (!m_rollingData.empty() && time - m_rollingData.back().lastUpdate < kTargetsInViewMarginSecs)
        m_rollingData.pop_back();
}
