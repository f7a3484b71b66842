#pragma once
// The GUI side's one controller of recording: it starts and stops recordings
// through the two logger nodes (it never talks to the back end itself), shows
// the recording status with the disk space and time left, stops on low disk
// space, runs the daily recording schedule, keeps the rolling data retention
// and names a finished log set with its settings snapshot beside it. GUI
// thread only.

#include "mainwindow/LoggerControllerInterface.h"

#include "application/settings/DataFolderSettings.h"
#include "logger/LoggerClock.h"

#include <boost/property_tree/ptree.hpp>

#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace app {
class AppSettings;
}

class LoggerController : public LoggerControllerInterface {
    Q_OBJECT
public:
    using SettingsSource = std::function<std::shared_ptr<app::AppSettings>()>;

    // settings: read each time a value is needed (the main window's by default).
    explicit LoggerController(QObject* parent = nullptr, SettingsSource settings = {},
                              gui::LoggerClock clock = gui::systemLoggerClock());
    ~LoggerController() override;

    bool recordingInProgress() const override { return !m_currentLogFile.isEmpty(); }
    QString currentLogFile() const { return m_currentLogFile; }
    QString getLogDirectory() const;
    bool schedulerRunning() const { return m_schedulerTimer.isActive(); }
    // The rolling data retention's candidate files, oldest first.
    QStringList rollingDataFiles() const;

    // Fills a tree with the current project (the main window's save), asked
    // on the GUI thread at each record start.
    using ProjectTreeSource = std::function<void(boost::property_tree::ptree& project)>;
    void setProjectTreeSource(ProjectTreeSource source) { m_projectTree = std::move(source); }
    // The project as it was at the last record start; read by the log-set
    // node on the console thread.
    boost::property_tree::ptree recordProjectSnapshot() const;

    // A recording stops when the free disk space falls to this (MiB) or less.
    static constexpr double kLowDiskSpaceMiB = 100.0;

signals:
    void setDataLoggingFormat(app::LoggerDataSettings::EDataFormat format, bool playback);
    void setDataLoggingMaxFileSize(uint maxFileSize);
    void recordLogDirectory(QString directory);
    void recordLogStart(uint nodeID, uint maxFileSize);
    void recordLogFile(bool record);
    void recordButtonEnabled(bool enabled);
    void recordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes, qlonglong diskSpaceFreeBytes,
                      double percentDiskSpaceFree, qlonglong recordingTimeLeftSecs);
    void archivingLog(std::string filename);

public slots:
    void onRecord(bool record) override;
    void onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes, qlonglong diskSpaceFreeBytes,
                        double percentDiskSpaceFree, qlonglong recordingTimeLeftSecs);
    void onFilesRecorded(std::vector<std::string> fileList);
    void onStatusInfo(QString statusInfo);
    void onMainWindowClosing() override;
    void onSetAdvancedRecordingOptionsChanged() override;
    void schedulerTimeout();
    void onSetTargetsInView(bool tracked, bool inView);
    void archiveTimeout();
    void onArchiveProgress(std::string filename, int opIndex, int opTotal);
    void onArchiveComplete(std::string filename, bool success);
    void onThreadFinished();

private:
    struct RollingDataEntry {
        double created = 0.0;
        double lastUpdate = 0.0;
        QString fileName;
    };

    std::shared_ptr<app::AppSettings> settings() const;
    double now() const { return gui::loggerSeconds(m_clock()); }
    void updateRollingData(const QString& newFile);
    // Archives on the archive thread; the last path of files is not the target.
    void startArchive(const std::string& name, const std::vector<std::string>& files);
    void postArchiveNotification();

    SettingsSource m_settings;
    ProjectTreeSource m_projectTree;
    mutable std::mutex m_snapshotMutex;   // guards m_projectSnapshot
    boost::property_tree::ptree m_projectSnapshot;
    gui::LoggerClock m_clock;
    QString m_currentLogFile;
    std::list<RollingDataEntry> m_rollingData;
    double m_lastTargetsInView = 0.0;
    QTimer m_schedulerTimer;

    std::shared_ptr<QThread> m_archiveThread;
    // Jobs waiting while an archive runs: the files, then the target archive.
    std::deque<std::vector<std::string>> m_archiveQueue;
    std::mutex m_archiveQueueMutex;   // guards m_archiveQueue; never held with m_snapshotMutex
    QTimer m_archiveTimer;
    QString m_archiveText;
    float m_progressShown = 0.0f;
    float m_progressTarget = 0.0f;
    float m_progressIncrement = 0.0f;
};
