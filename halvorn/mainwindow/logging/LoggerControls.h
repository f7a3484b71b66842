#pragma once
// The record and replay tool bar: Record and Open, and while a replay is
// open its replay controls. It is the user's side of the logger controller:
// it checks a chosen file list (no .ecd files with log sets), takes log sets
// apart into temporary folders of its own on a worker thread, and hands the
// files to a new replay. GUI thread only.

// Complete for the QPointer that follows the replay bar.
#include "mainwindow/logging/ReplayControls.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LoggerController;
class QAction;
class QMenu;
class QTemporaryDir;
class QToolBar;
class QUrl;
namespace app { class DevelopmentSettings; }
class VQFtoSEGY;
class VQFtoSEGYFileDialog;

class LoggerControls : public QWidget {
    Q_OBJECT
public:
    explicit LoggerControls(std::shared_ptr<LoggerController> controller, QWidget* parent = nullptr);
    ~LoggerControls() override;

    ReplayControls* replayControls() const { return m_pReplayControls; }
    // The project's development settings, handed to every replay bar for its Keep Devices switch.
    void setDevelopmentSettings(app::DevelopmentSettings* development);
    QAction* openAction() const { return m_actionOpen; }
    QAction* recordAction() const { return m_actionRecord; }
    QAction* convertAction() const { return m_actionConvert; }
    // The "Logging" menu: Record, Screenshot, Print, Video (those attached),
    // Convert VQF to SEG-Y only in developer mode.
    QMenu* createLoggingMenu();
    // Takes the window's Screenshot, Video and Print actions: Screenshot and
    // Video join the tool bar after Record, and all three the menu; their
    // clicks go to the logger controller, which hands them to the window's
    // capture handler (LoggerControlsCapture.cpp).
    void attachCaptureActions(QAction* screenshot, QAction* video, QAction* print);
    QAction* screenshotAction() const { return m_actionScreenshot; }
    QAction* videoAction() const { return m_actionVideo; }
    QAction* printAction() const { return m_actionPrint; }

    // Shows a folder to the user: the desktop's file browser unless another
    // is set. A finished SEG-Y export shows the folder of its output file.
    using FolderOpener = std::function<void(const QUrl& folder)>;
    void setFolderOpener(FolderOpener open) { m_openFolder = std::move(open); }

    // Removes the extraction folders listed in the settings that still exist,
    // on the disk worker; a folder that cannot be removed stays listed. Only
    // listed folders are touched.
    static void removeStaleTempDirs();
    // The data file and configuration file an unplayable log set can be
    // rebuilt from (found in its folder or below), or nothing.
    static QStringList findRestoreFiles(const QString& logSetPath);

signals:
    void addReplayControls(QWidget* pWidget);
    void replayOpening();
    void replayClosed();

public slots:
    // Recording (Record's clicks, the controller's state, its statistics in Record's tool tip).
    void onRecord(bool record);
    void onRecordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes, qlonglong diskSpaceFreeBytes,
                        double percentDiskSpaceFree, qlonglong recordingTimeLeftSecs);
    void onOpenReplayFiles();
    void onReplayFiles(QStringList files);
    void onArchivingLog(std::string filename);
    void onArchivingComplete(std::string filename, bool success);
    void onCloseReplay();
    void onProjectLoadStart();
    void on_actionConvert_VQF_SEG_Y_triggered(bool checked);
    // `exported`: for each log set, the words the save dialog says of the
    // device whose scans are exported (read from the set's configuration on
    // the extraction thread).
    void onConversionFilesReady(std::map<std::string, std::vector<std::string>> unzipMap,
                                std::map<std::string, QString> exported = {});

private slots:
    void onRecordEnabledCheck(bool enabled);
    void onRecordStateCheck(bool record);
    void onConversionComplete(int retCode, QString errorMsg);
    void unzipTimeout();
    void restoreTimeout();

private:
    // Record's tool tip when it shows no statistics.
    QString idleRecordToolTip() const;
    // The extraction's result goes to onFilesExtracted, or to onConversionFilesReady for a conversion.
    void startExtraction(const std::vector<std::string>& logSets, bool forConversion = false);
    // `restorable`: for each set nothing was taken out of, the files it can be
    // rebuilt from (found on the extraction thread).
    void onFilesExtracted(const std::map<std::string, std::vector<std::string>>& unzipMap,
                          const std::map<std::string, std::vector<std::string>>& restorable);
    void startReplay();
    void createReplayControls(const std::vector<std::string>& files);
    void dropReplayControls();
    void rememberTempDir(const QString& path);
    // Restoring unplayable log sets (LoggerControlsRestore.cpp).
    bool processUnplayableLogs();
    int askRestoreLogFile(const std::string& path, const std::vector<std::string>& files);
    void restoreLogFile(const std::vector<std::string>& files, const std::string& path);

    QTimer m_unzipTimer;
    QString m_extractingStatus;
    QAction* m_actionOpen = nullptr;
    QAction* m_actionRecord = nullptr;
    QAction* m_actionConvert = nullptr;
    QAction* m_actionScreenshot = nullptr;
    QAction* m_actionVideo = nullptr;
    QAction* m_actionPrint = nullptr;
    QToolBar* m_toolBar = nullptr;
    // The window takes the controls into its layout and may delete them first.
    QPointer<ReplayControls> m_pReplayControls;
    QPointer<app::DevelopmentSettings> m_development;
    std::shared_ptr<LoggerController> m_loggerControllerPtr;
    std::map<std::string, std::vector<std::string>> m_extractedFiles;
    std::vector<std::string> m_replayFiles;
    std::vector<std::shared_ptr<QTemporaryDir>> m_tempDirs;
    std::vector<std::string> m_archivingFiles;
    std::vector<QPointer<QThread>> m_extractions;
    std::map<std::string, std::vector<std::string>> m_restoreFiles;
    std::vector<std::string> m_pendingReplayFiles;
    // Log sets being rebuilt now.
    std::vector<std::string> m_restoringSets;
    QTimer m_restoreTimer;
    QString m_restoringStatus;
    // Every running export is kept until its end has been handled.
    std::vector<std::shared_ptr<VQFtoSEGY>> m_segyConverters;
    // Kept for the window's life: a file dialog saves Qt's state to the disk as it goes.
    VQFtoSEGYFileDialog* m_segySaveDialog = nullptr;
    FolderOpener m_openFolder;
};
