#pragma once
// Captures the main window's central widget as a screenshot file, a quick
// print or a video file. Grabs, dialogs and timing run on the GUI thread; the
// files are written by a worker on a thread this handler owns, and at most
// one video frame is on its way to it at a time, so a slow writer lowers the
// frame count (reported by the frame-rate check) instead of queuing frames.

#include "mainwindow/capture/ScreenshotHandlerWorker.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace app {
class AppSettings;
}

namespace capture {

class ScreenshotHandler : public QObject {
    Q_OBJECT
public:
    // The quick print's printer; the system's default printer unless a test
    // asks for a file.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

    ScreenshotHandler(std::shared_ptr<app::AppSettings> settings, QWidget* widget, QObject* parent = nullptr,
                      ScreenshotHandlerWorker::Clock workerClock = {});
    ~ScreenshotHandler() override;

    void setPrinterFactory(PrinterFactory factory) { m_printerFactory = std::move(factory); }

    bool recording() const { return m_recording; }
    QString currentImagePath() const { return m_currentImagePath; }
    QString currentVideoPath() const { return m_currentVideoPath; }
    int frameIntervalMs() const { return m_frameIntervalMs; }

public slots:
    void onSaveScreenshot();
    void onStartVideoCapture();
    void onStopVideoCapture();
    void onPrintScreenshot();
    void onImageFileWriteStatus(bool success, QString path);
    void onVideoFileReadyStatus(bool success);
    void onVideoFileOpenStatus(bool success, QString path);

signals:
    void sendVideoRecordingFailed();
    void sendFramesWrittenPercentage(uint percentage);
    void setTargetInterval(uint intervalMs);
    void openImageFile(QString path, QImage picture, bool freeName);
    void openVideoFile(QString path, capture::VideoCaptureRequest request, QImage firstPicture, bool freeName);
    void closeVideoFile();
    void writeToVideoFile(QImage picture);

private slots:
    void onVideoTimer();

private:
    // After the save dialog, or at once with a generated name (`freeName`).
    void saveImage(QString path, const QImage& picture, bool freeName);
    void startVideo(QString path, bool freeName);
    // The folder is made on the disk worker, and the dialog opens once it is there.
    void askImagePath(const QString& folder, const QString& proposed, const QImage& picture);
    void askVideoPath(const QString& folder, const QString& proposed);

private:
    std::shared_ptr<app::AppSettings> m_settings;
    QPointer<QWidget> m_widget;
    QThread m_thread;
    QTimer m_videoTimer;
    PrinterFactory m_printerFactory;
    QString m_currentImagePath;
    QString m_currentVideoPath;
    QSize m_recordingFrameSize;
    int m_frameIntervalMs = 0;
    bool m_recording = false;
    bool m_ready = false;
    bool m_openPending = false;   // the wait cursor is ours to remove
    // Counts video starts and stops: a dialog's answer that comes back after
    // a later start or a stop starts nothing.
    unsigned m_videoRequests = 0;
    int m_requestedRate = 0;
    unsigned m_tickCount = 0;
    unsigned m_readyCount = 0;
    unsigned m_checkStep = 1;
    bool m_notificationsDisabled = false;
};

} // namespace capture
