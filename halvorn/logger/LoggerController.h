#pragma once
// The GUI side's one controller of recording: it starts and stops recordings
// through the two logger nodes (it never talks to the back end itself), shows
// the recording status with the disk space and time left, stops on low disk
// space (and starts again once there is room), runs the daily recording schedule, keeps the rolling data retention
// and names a finished log set with its settings snapshot beside it. GUI
// thread only.

#include "mainwindow/LoggerControllerInterface.h"

#include "application/settings/DataFolderSettings.h"
#include "logger/LoggerClock.h"
#include "logger/replay/ReplayConfigurations.h"
#include "logger/replay/ReplayDispatch.h"

#include "devices/bathy/records/BathyRecords.h"
#include "framework/controller/RawV4Reply.h"
#include "devices/positioning/records/NavRecords.h"
#include "devices/vehicle/records/VehicleRecords.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "vqf/SensorDataRecords.h"

#include <boost/property_tree/ptree.hpp>
#include <opencv2/core/mat.hpp>

#include <QDateTime>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace app {
class AppSettings;
}

namespace gui {
class RecordingJournal;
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
    // The data format new recordings take ("data_format" of the settings).
    app::LoggerDataSettings::EDataFormat recordingFormat() const;
    bool schedulerRunning() const { return m_schedulerTimer.isActive(); }
    // The rolling data retention's candidate files, oldest first.
    QStringList rollingDataFiles() const;

    // Fills a tree with the current project (the main window's save), asked
    // on the GUI thread at each record start.
    using ProjectTreeSource = std::function<void(boost::property_tree::ptree& project)>;
    void setProjectTreeSource(ProjectTreeSource source) { m_projectTree = std::move(source); }
    // The files the project's devices load from disk (tree path of the
    // setting -> file), asked on the GUI thread at each record start.
    using AuxFileSource = std::function<void(std::map<std::string, std::string>& files)>;
    void setAuxFileSource(AuxFileSource source) { m_auxFiles = std::move(source); }
    // The project and its auxiliary files as they were at the last record
    // start; read by the log-set node on the console thread.
    boost::property_tree::ptree recordProjectSnapshot() const;
    std::map<std::string, std::string> recordAuxFilesSnapshot() const;

    // A recording stops when the free disk space falls to this (MiB) or less,
    // and starts again in the same folder once this much more is free.
    static constexpr double kLowDiskSpaceMiB = 100.0;
    static constexpr double kResumeMarginMiB = 20.0;
    // Free bytes of the file system that holds a folder (negative when
    // unknown). Called on a worker thread of the controller's, never the GUI
    // thread: a full or hung disk must not hold the window.
    using FreeSpaceSource = std::function<qint64(const QString& folder)>;
    void setFreeSpaceSource(FreeSpaceSource source) { m_freeSpace = std::move(source); }
    // How often the free space is checked while a recording waits for room.
    void setSpaceCheckInterval(int milliseconds) { m_spaceTimer.setInterval(milliseconds); }
    // The folder a recording stopped on low disk space waits for room in.
    QString waitingForSpaceIn() const { return m_waitingForSpaceIn; }

    // Where the recordings are entered until they have ended whole (none by
    // default). With a journal, a start's requests go to the nodes once the
    // journal holds the recording's folder.
    void setRecordingJournal(std::shared_ptr<gui::RecordingJournal> journal) { m_journal = std::move(journal); }

    // ---- replay (LoggerControllerReplay.cpp) ----
    // What the record dispatch reads of the device list, asked at each record
    // that needs it; the development settings' keep-devices-for-playback flag;
    // whether the program runs in a minified mode.
    using DeviceSnapshotSource = std::function<gui::replay::DeviceSnapshot()>;
    void setReplayDeviceSource(DeviceSnapshotSource source) { m_replayDevices = std::move(source); }
    void setKeepDevicesSource(std::function<bool()> source) { m_keepDevices = std::move(source); }
    void setMinifiedModeSource(std::function<bool()> source) { m_minifiedMode = std::move(source); }
    bool replayActive() const { return m_replayActive; }
    int currentFrame() const { return m_currentFrame; }
    unsigned recordCount() const { return m_recordCount; }
    double replaySpeedFactor() const { return m_speed; }
    bool replayRepeatOn() const { return m_repeat; }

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
    // Screenshots and video, handed on to the window's capture handler.
    void saveScreenshot();
    void printScreenshot();
    void startRecordVideo();
    void stopRecordVideo();
    void videoRecordFailed();
    void videoInfo(QString info);

    // Replay: to both logger nodes.
    void replayFilenames(std::vector<std::string> filenames);
    void replayPaused(bool pause);
    void replayFrame(int frame);
    void replayFileIndex(int index);
    void replaySpeed(double speed);
    void replayRepeat(bool repeat);
    void replayStop(bool stop);
    void replayConfiguration(boost::property_tree::ptree ptree);
    // Replay: to the window and the device controller.
    void replayMode(bool isReplayMode);
    void replayResetDevices();
    // Replay: to the replay controls.
    void replayLoadStatus(uint records, uint loadProgress, uint fileCount);
    void replayCurrentFrameIndex(int frame);
    void replayDateTime(const QDateTime& datetime);
    void replayFilesOpened(std::vector<std::string> filenames);
    void setReplayFileIndexInformation(int index);
    void replayPlay(bool play);
    // Replayed records for the device controller. The generic record is valid
    // only during the (direct) delivery.
    void sendImage(ushort nodeID, CTgtImg image);
    void sendGenericData(uint deviceID, int typeId, const void* data);
    void sendBathyData(uint deviceID, VQF::DuskfinBathyRec record);
    // A recorded camera frame for the camera of that device ID.
    void sendVideoFrame(uint deviceID, cv::Mat image);
    void sendASCIIString(uint deviceID, int typeId, QString text);
    void sendZephalNavCompassData(VQF::CompassDataRecord record);
    void sendZephalNavGpsData(VQF::GpsDataRecord record);
    void sendAhrsRawData(uint deviceID, VQF::AHRSRawDataRecord record);
    void sendNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void sendDiverStatusRec(uint deviceID, positioning::USBLDiverStatusRec record);
    void sendRawV4Reply(uint deviceID, gui::RawV4Reply reply);
    void sendLumoraStatus(VQF::LumoraStatusRecord sonarStatus);

public slots:
    void onRecord(bool record) override;
    // Screenshots and video (LoggerControllerCapture.cpp).
    void onTakeScreenshot();
    void onPrintScreenshot();
    void onRecordVideo(bool start);
    void onVideoRecordingFailed();
    void onVideoFramesWrittenPercentage(uint percentage);
    int videoFramesWrittenPercentage() const { return m_videoFramesWrittenPercentage; }
    void onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes, qlonglong diskSpaceFreeBytes,
                        double percentDiskSpaceFree, qlonglong recordingTimeLeftSecs);
    void onFilesRecorded(std::vector<std::string> fileList);
    void onStatusInfo(QString statusInfo);
    // The log-set recorder stopped its recording on a full disk: its line,
    // after "Recording: ", is the one the user is told, and the recording
    // waits for room as on low space.
    void onDiskFull(QString statusInfo);
    void onMainWindowClosing() override;
    void onSetAdvancedRecordingOptionsChanged() override;
    void schedulerTimeout();
    void onSetTargetsInView(bool tracked, bool inView);
    void archiveTimeout();
    void onArchiveProgress(std::string filename, int opIndex, int opTotal);
    void onArchiveComplete(std::string filename, bool success);
    void onThreadFinished();

    // Replay: from the replay and logger controls.
    void onReplayFiles(std::vector<std::string> filenames);
    void onPlay(bool play);
    void onStop();
    void onPlayFrame(int frame);
    void onPlayFile(uint fileIndex);
    void onSetSpeed(double speed);
    void onSetRepeat(bool repeat);
    void onRepeat();
    void onCloseReplay();
    // Replay: from the logger nodes.
    void onReplayStatus(uint records, uint processedRecords, uint fileCount);
    void onReplayFilesOpened(std::vector<std::string> filenames);
    void onReplayConfigurationList(std::vector<std::shared_ptr<boost::property_tree::ptree>> ptreeList);
    void onReplayFileIndex(uint index);
    void onReplayFrame(ushort nodeID, uint frame, CTgtImg image, double timeStamp);
    void onReplayStatusMessage(ushort nodeID, uint frame, VQF::LumoraStatusRecord gStatus, double timeStamp);
    void onReplayFrameIndex(int frameIndex);
    void onReplayFrameTime(double frameTime);
    void onReplayAltitudeData(uint nodeID, uint deviceID, VQF::AltimeterDataRecord record);
    // Second-generation readings go to the second-generation altimeter only.
    void onReplayAltitudeMk2Data(uint nodeID, uint deviceID, VQF::AltimeterDataRecordMk2 record);
    void onReplayVehicleData(uint nodeID, uint deviceID, VQF::VLBVControlsRecord record);
    void onReplayCompassData(uint nodeID, uint deviceID, VQF::CompassDataRecord record);
    void onReplayGpsData(uint nodeID, uint deviceID, VQF::GpsDataRecord record);
    void onReplayVideoFrame(uint deviceID, cv::Mat image);
    void onReplayDepthData(uint nodeID, uint deviceID, VQF::DepthDataRecord record);
    void onReplayBathyData(uint nodeID, uint deviceID, VQF::DuskfinBathyRec record);
    void onReplayASCIIString(uint nodeID, uint deviceID, QString text);
    void onReplayAHRSRawData(uint deviceID, VQF::AHRSRawDataRecord record);
    void onReplayNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void onReplayDiverStatusRec(uint deviceID, positioning::USBLDiverStatusRec record);
    void onReplayRawV4Reply(uint deviceID, gui::RawV4Reply reply);

private:
    struct RollingDataEntry {
        double created = 0.0;
        double lastUpdate = 0.0;
        QString fileName;
    };

    std::shared_ptr<app::AppSettings> settings() const;
    QString recordingFolder() const;
    // Stops the recording for want of room and waits for it.
    void stopForSpace(double freeMiB);
    // The same, telling the user `notice` (and the log).
    void stopForRoom(const QString& notice);
    // Measures the recording folder's free space on the space worker.
    void checkSpace();
    void onFreeSpace(const QString& folder, qint64 freeBytes);
    void cancelSpaceWait();
    double now() const { return gui::loggerSeconds(m_clock()); }
    void updateRollingData(const QString& newFile);
    // Archives on the archive thread; the last path of files is not the target.
    void startArchive(const std::string& name, const std::vector<std::string>& files);
    // Writes the set's settings file: the files, then that file.
    static std::vector<std::string> withSettingsFile(const QString& settingsPath,
                                                     const std::vector<std::string>& fileList);
    // Writes the set's settings file and archives the set with it, now or after the running archive.
    void archiveSet(const QString& setName, const QString& settingsPath, const std::vector<std::string>& fileList);
    // Once there is room again (or the user starts or stops): the sets a full disk ended.
    void archiveSetsWaitingForRoom();
    void postArchiveNotification();
    // The journal's entries of the .ecd files recorded, which end whole at a stop.
    void closeEcdEntries();
    void endJournalEntriesAtExit();
    // A replayed frame or status: false when it repeats the frame shown.
    bool showReplayedFrame(uint frame, double timeStamp);
    void loadReplaySettings();
    void saveReplaySettings() const;

    SettingsSource m_settings;
    ProjectTreeSource m_projectTree;
    AuxFileSource m_auxFiles;
    mutable std::mutex m_snapshotMutex;   // guards m_projectSnapshot and m_auxFilesSnapshot
    boost::property_tree::ptree m_projectSnapshot;
    std::map<std::string, std::string> m_auxFilesSnapshot;
    gui::LoggerClock m_clock;
    QString m_currentLogFile;
    // Set by a stop until the next start: the back end's last reports of a
    // closed file come after the stop and would mark it recording again.
    bool m_recordStopped = false;
    std::list<RollingDataEntry> m_rollingData;
    double m_lastTargetsInView = 0.0;
    QTimer m_schedulerTimer;

    std::shared_ptr<QThread> m_archiveThread;
    // Jobs waiting while an archive runs: the files, then the target archive.
    std::deque<std::vector<std::string>> m_archiveQueue;
    std::mutex m_archiveQueueMutex;   // guards m_archiveQueue; never held with m_snapshotMutex
    QTimer m_archiveTimer;
    QString m_archiveText;

    std::shared_ptr<gui::RecordingJournal> m_journal;
    // Counts the start requests: a start waits for its journal entry, and a
    // stop or a later start in the meantime drops it.
    quint64 m_startRequest = 0;
    // The journal's entries: the folder of a start until the recorder names
    // its first file, the files named and not yet ended, and those of each
    // log set being archived (by its name).
    QString m_journalFolder;
    QStringList m_recordedFiles;
    std::map<std::string, QStringList> m_archivingFiles;
    float m_progressShown = 0.0f;
    float m_progressTarget = 0.0f;
    float m_progressIncrement = 0.0f;

    // Sets a full disk ended, archived once there is room.
    struct WaitingArchive {
        QString name;
        QString settingsPath;
        std::vector<std::string> files;
    };
    std::vector<WaitingArchive> m_archivesWaitingForRoom;
    bool m_stoppedOnFullDisk = false;

    // Low disk space: the folder waited on, the check timer and the worker
    // the checks run on (declared last of these, so it is joined first).
    FreeSpaceSource m_freeSpace;
    QString m_waitingForSpaceIn;
    QTimer m_spaceTimer;
    bool m_spaceCheckRunning = false;
    QThreadPool m_spaceWorker;

    // Replay state; GUI thread only.
    bool m_replayActive = false;
    int m_currentFrame = 0;
    unsigned m_recordCount = 0;
    gui::replay::ReplayConfigurations m_replayConfigurations;
    int m_appliedConfigIndex = -1;
    double m_speed = 1.0;
    bool m_repeat = false;
    DeviceSnapshotSource m_replayDevices;
    std::function<bool()> m_keepDevices;
    std::function<bool()> m_minifiedMode;

    // Last values reported by the video capture.
    int m_videoFramesWrittenPercentage = 100;
};
