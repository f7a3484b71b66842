/*
 * Grabs the widget on the GUI thread and hands the images by queued signals to a worker on
 * m_thread, whose status signals come back the same way. A video start ends in startVideo, which
 * sends the target interval first and then the open request; the timer starts once the worker
 * reports the file open. From then on m_ready gates the frames: a tick clears it when it sends
 * one, and the worker's answer sets it again. Starts and stops both raise m_videoRequests, which
 * lets a late dialog answer be recognised.
 */
#include "mainwindow/capture/ScreenshotHandler.h"

#include "mainwindow/capture/CaptureNaming.h"
#include "mainwindow/capture/GrabScaled.h"

#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"
#include "application/threading/DiskAnswer.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace capture {
namespace {

// askImagePath finds the chosen entry by its text and reads the type at the same index, so both
// arrays must keep the same order.
const char* const kImageFilters[4] = {"Bitmap image file (*.bmp)", "JPEG file (*.jpg; *.jpeg)",
                                      "Portable Network Graphic file (PNG)(*.png)", "TIFF file (*.tif; *.tiff)"};
// The image type each filter above stands for.
const int kImageFilterTypes[4] = {3, 1, 0, 2};

// The index of an entry is itself the captureType written to the settings, so a new order would
// change what stored values mean.
const char* const kVideoFilters[4] = {"AVI Audio Video Interleave (*.avi)", "WMV Windows Media Video (*.wmv)",
                                      "MP4 format (*.mp4)", "MPEG-2 format (*.mpg)"};

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// The link leads to the file's folder while the visible text is the full path. Both values go in
// through one arg call, so a "%2" inside a folder name is not taken for a placeholder.
QString fileLink(const QString& path)
{
    return QStringLiteral("<a href=\"file:///%1\">%2</a>").arg(QFileInfo(path).absolutePath(), path);
}

QString joined(const char* const (&filters)[4])
{
    QStringList list;
    for (const char* filter : filters)
        list << QString::fromLatin1(filter);
    return list.join(QStringLiteral(";;"));
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

} // namespace

ScreenshotHandler::ScreenshotHandler(std::shared_ptr<app::AppSettings> settings, QWidget* widget, QObject* parent,
                                     ScreenshotHandlerWorker::Clock workerClock)
    : QObject(parent), m_settings(std::move(settings)), m_widget(widget), m_printerFactory(defaultPrinter)
{
    // Queued signals copy their arguments, and Qt needs the type registered under the name used in
    // the signal to do so.
    qRegisterMetaType<capture::VideoCaptureRequest>("capture::VideoCaptureRequest");
    // Qt's default coarse timer may be off by about 5 percent, which would shift the tick rate.
    m_videoTimer.setTimerType(Qt::PreciseTimer);
    // The worker gets no parent, because an object with a parent cannot move to another thread.
    // The finished connection deletes it instead.
    auto* worker = new ScreenshotHandlerWorker(std::move(workerClock));
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &ScreenshotHandler::openImageFile, worker, &ScreenshotHandlerWorker::onOpenImageFile);
    connect(this, &ScreenshotHandler::openVideoFile, worker, &ScreenshotHandlerWorker::onOpenVideoFile);
    connect(this, &ScreenshotHandler::closeVideoFile, worker, &ScreenshotHandlerWorker::onCloseVideoFile);
    connect(this, &ScreenshotHandler::writeToVideoFile, worker, &ScreenshotHandlerWorker::onWriteToVideoFile);
    connect(this, &ScreenshotHandler::setTargetInterval, worker, &ScreenshotHandlerWorker::onSetTargetInterval);
    connect(worker, &ScreenshotHandlerWorker::imageFileWriteStatus, this, &ScreenshotHandler::onImageFileWriteStatus);
    connect(worker, &ScreenshotHandlerWorker::videoFileOpenStatus, this, &ScreenshotHandler::onVideoFileOpenStatus);
    connect(worker, &ScreenshotHandlerWorker::videoFileReadyStatus, this, &ScreenshotHandler::onVideoFileReadyStatus);
    connect(&m_videoTimer, &QTimer::timeout, this, &ScreenshotHandler::onVideoTimer);
    m_thread.start(QThread::InheritPriority);
}

ScreenshotHandler::~ScreenshotHandler()
{
    // The close request is queued ahead of the thread's end, and the worker's destructor closes
    // the file too if the event loop ends first. Waiting keeps the thread object alive until its
    // thread has stopped.
    m_videoTimer.stop();
    emit closeVideoFile();
    m_thread.quit();
    m_thread.wait();
    // The status that would restore the cursor can no longer arrive.
    if (m_openPending)
        QApplication::restoreOverrideCursor();
}

// The grab comes before any dialog opens, so the file shows the widget as it was at the moment of
// the request.
void ScreenshotHandler::onSaveScreenshot()
{
    if (!m_widget || m_widget->width() == 0 || m_widget->height() == 0)
        return;
    const app::ScreenshotSettings& settings = m_settings->dataFolders.screenshots;
    // The worker may not touch pixmaps: it gets an image of its own.
    const QImage picture = grabScaled(m_widget, settings.imageWidth, settings.imageHeight).toImage();
    const QString folder = QString::fromStdString(settings.folder);
    const QString path = generatedCapturePath(folder, QStringLiteral("screenshot"), QDateTime::currentDateTime(),
                                              QString::fromStdString(settings.fileExtension()));
    if (settings.autoFileName)
        saveImage(path, picture, true);
    else
        askImagePath(folder, path, picture);
}

void ScreenshotHandler::askImagePath(const QString& folder, const QString& proposed, const QImage& picture)
{
    app::diskwork::makeFolderThen(this, folder, [this, proposed, picture] {
        app::ScreenshotSettings& settings = m_settings->dataFolders.screenshots;
        // The inverse of kImageFilterTypes: type 2 preselects entry 3, TIFF. A type outside 1 to 3
        // falls to entry 2, PNG.
        const int preselected = settings.imageType == 1 ? 1 : settings.imageType == 2 ? 3 : settings.imageType == 3 ? 0 : 2;
        QString chosenFilter = QString::fromLatin1(kImageFilters[preselected]);
        const QString path =
            filechooser::saveFileName(nullptr, tr("Save Screenshot As"), proposed, joined(kImageFilters), &chosenFilter);
        if (path.isEmpty())
            return;
        // A filter text that matches no entry leaves the stored type as it was.
        for (int i = 0; i < 4; ++i)
            if (chosenFilter == QLatin1String(kImageFilters[i]))
                settings.imageType = kImageFilterTypes[i];
        settings.folder = QFileInfo(path).absolutePath().toStdString();
        saveImage(path, picture, false);
    });
}

void ScreenshotHandler::saveImage(QString path, const QImage& picture, bool freeName)
{
    // Provisional for a generated name: the worker may pick another free one, and its status
    // brings back the path really used.
    m_currentImagePath = path;
    emit openImageFile(path, picture, freeName);
}

void ScreenshotHandler::onImageFileWriteStatus(bool success, QString path)
{
    m_currentImagePath = path;
    // No override cursor is set for a screenshot, so none is removed here:
    // that would take away another task's wait cursor.
    if (success)
        gui::postNotification(gui::information, tr("Screenshot saved: %1").arg(fileLink(m_currentImagePath)));
    else
        gui::postNotification(gui::error, tr("Screenshot failed: %1").arg(m_currentImagePath));
}

void ScreenshotHandler::onPrintScreenshot()
{
    if (!m_widget || m_widget->width() == 0 || m_widget->height() == 0)
        return;
    const QImage image = m_widget->grab().toImage();
    std::unique_ptr<QPrinter> printer = m_printerFactory();
    printer->setDocName(QStringLiteral("Screenshot_%1").arg(nowText()));
    if (m_settings->dataFolders.screenshots.showPrinterDialog) {
        QPrintDialog dialog(printer.get(), nullptr);
        dialog.setWindowTitle(tr("Print Screenshot"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Read after the dialog has closed, since the user may have picked another printer there.
    const QString failed = tr("Print screen failed on: ") + printer->printerName();
    if (!printer->isValid()) {
        gui::postNotification(gui::error, failed);
        return;
    }
    // Set before the page rectangle is read below, because turning the page swaps the rectangle's
    // sides.
    printer->setPageOrientation(m_widget->width() > m_widget->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        gui::postNotification(gui::error, failed);
        return;
    }
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // The smaller factor keeps the whole picture on the page. A 1600x1000 picture on 6800x4800
    // printable pixels gives 4.25 and 4.8, so it prints 6800x4250.
    const double scale = std::min(double(page.width()) / image.width(), double(page.height()) / image.height());
    // The painter's origin is already the printable area's top-left corner:
    // adding the margins again would push the picture off the page.
    painter.translate(page.width() / 2, page.height() / 2);
    painter.scale(scale, scale);
    // The offsets are in picture pixels because the scale already applies; they put the picture's
    // centre on the translated origin, the middle of the page.
    painter.drawImage(-(image.width() / 2), -(image.height() / 2), image);
    painter.end();
    gui::postNotification(gui::information, tr("Sending screenshot to: ") + printer->printerName());
}

void ScreenshotHandler::onStartVideoCapture()
{
    ++m_videoRequests;
    const app::VideoSettings& settings = m_settings->dataFolders.video;
    // Decided once per start. It silences the recording and frame rate messages, while failures
    // and the final saved message are posted regardless.
    m_notificationsDisabled = settings.disableAppNotifications || settings.replayOpen;
    const QString folder = QString::fromStdString(settings.folder);
    const QString path = generatedCapturePath(folder, QStringLiteral("video"), QDateTime::currentDateTime(),
                                              QString::fromStdString(settings.fileExtension()));
    if (settings.autoFileName)
        startVideo(path, true);
    else
        askVideoPath(folder, path);
}

void ScreenshotHandler::askVideoPath(const QString& folder, const QString& proposed)
{
    // The number belongs to this start. If it is 1 and a stop raises the counter to 2 while the
    // folder is being made, the callback returns before it opens a dialog.
    const unsigned request = m_videoRequests;
    app::diskwork::makeFolderThen(this, folder, [this, proposed, request] {
        if (request != m_videoRequests)
            return;
        app::VideoSettings& settings = m_settings->dataFolders.video;
        // Types 0, 2 and 3 are their own index; everything else preselects entry 1, WMV.
        const int preselected = settings.captureType == 0 ? 0 : settings.captureType == 2 ? 2 : settings.captureType == 3 ? 3 : 1;
        QString chosenFilter = QString::fromLatin1(kVideoFilters[preselected]);
        const QString path =
            filechooser::saveFileName(nullptr, tr("Save Video As"), proposed, joined(kVideoFilters), &chosenFilter);
        // A stop while the dialog was open counts too.
        if (request != m_videoRequests)
            return;
        if (!path.isEmpty()) {
            for (int i = 0; i < 4; ++i)
                if (chosenFilter == QLatin1String(kVideoFilters[i]))
                    settings.captureType = i;
            settings.folder = QFileInfo(path).absolutePath().toStdString();
        }
        // A cancelled dialog comes here too: its empty path makes startVideo emit
        // sendVideoRecordingFailed, so the requester learns that nothing was started.
        startVideo(path, false);
    });
}

void ScreenshotHandler::startVideo(QString path, bool freeName)
{
    const app::VideoSettings& settings = m_settings->dataFolders.video;
    m_currentVideoPath = path;
    if (path.isEmpty() || !m_widget) {
        emit sendVideoRecordingFailed();
        return;
    }
    const QPixmap picture = grabScaled(m_widget, settings.videoWidth, settings.videoHeight);
    // The file is opened with this size, and each later grab is fitted to it, so resizing the
    // widget during a recording does not change the frame size.
    m_recordingFrameSize = picture.size();
    m_ready = false;
    m_recording = false;
    // Override cursors stack. A second start before the first open status must not push another
    // one, as the status restores just one.
    if (!m_openPending)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_openPending = true;
    // A zero rate or interval can only come from an edited settings store;
    // the worker divides by the interval, so it never gets less than 1 ms.
    if (settings.useFrameInterval) {
        // Held between 1 and 3600 seconds, so the largest result, 3600000 ms, fits an int.
        m_frameIntervalMs = int(std::max(1u, std::min(settings.frameIntervalSecs, 3600u)) * 1000u);
    } else {
        const unsigned rate = std::max(1u, std::min(settings.framesPerSecond, 1000u));
        // The fraction is dropped: 30 frames per second give 33 ms. The cap of 1000 keeps the
        // result from falling to 0.
        m_frameIntervalMs = int(1000.0 / rate);
        m_requestedRate = int(rate);
    }
    // Must go out before openVideoFile. Queued signals from one thread to one receiver arrive in
    // order, so the interval is in place before the first timed frame.
    emit setTargetInterval(uint(m_frameIntervalMs));
    VideoCaptureRequest request;
    request.settings = settings;
    emit openVideoFile(path, request, picture.toImage(), freeName);
}

void ScreenshotHandler::onVideoFileOpenStatus(bool success, QString path)
{
    m_currentVideoPath = path;
    m_recording = m_ready = success;
    if (m_openPending) {
        m_openPending = false;
        QApplication::restoreOverrideCursor();
    }
    if (success) {
        // Counting and ticking begin only now, so the time spent opening the file does not lower
        // the reported percentage.
        m_tickCount = m_readyCount = 0;
        m_videoTimer.start(m_frameIntervalMs);
        if (!m_notificationsDisabled)
            gui::postNotification(gui::information, tr("Recording video: %1").arg(fileLink(m_currentVideoPath)));
    } else {
        emit sendVideoRecordingFailed();
        gui::postNotification(gui::error, tr("Video failed: %1").arg(m_currentVideoPath));
    }
}

void ScreenshotHandler::onVideoTimer()
{
    // Counted even when no frame can be sent, since the gap between ticks and answers is what the
    // rate check measures.
    ++m_tickCount;
    if (!m_recording || !m_ready || !m_widget)
        return;
    const QPixmap picture = grabScaled(m_widget, m_recordingFrameSize.width(), m_recordingFrameSize.height());
    // Cleared before sending, so later ticks skip their grab until the worker has answered. The
    // worker makes up for skipped ticks by repeating the next frame.
    m_ready = false;
    emit writeToVideoFile(picture.toImage());
}

void ScreenshotHandler::onVideoFileReadyStatus(bool)
{
    m_ready = true;
    if (m_requestedRate == 0)
        return;
    const unsigned rate = unsigned(m_requestedRate);
    ++m_readyCount;
    // At 30 frames per second the first check comes at tick 30. With 24 answers by then it reports
    // 80 percent, warns, and moves the next check to tick 60. At 95 percent or more the step
    // stays, so the following answers are checked too.
    if (m_tickCount >= rate * m_checkStep) {
        const uint percentage = uint(double(m_readyCount) / m_tickCount * 100.0);
        emit sendFramesWrittenPercentage(percentage);
        if (percentage < 95) {
            if (!m_notificationsDisabled)
                gui::postNotification(gui::warning, tr("Video frame rate: %1% of requested frames recorded.").arg(percentage));
            ++m_checkStep;
        }
    }
    // After about ten seconds of ticks the counts start over, so an early slow spell does not
    // weigh on the percentage for the rest of the recording.
    if (m_tickCount > 10 * rate) {
        m_tickCount = m_readyCount = 0;
        m_checkStep = 1;
    }
}

void ScreenshotHandler::onStopVideoCapture()
{
    // Makes a save dialog that is still open, or about to open, start nothing when it returns.
    ++m_videoRequests;
    // Queued behind a frame already sent, so that frame is still written before the file closes.
    emit closeVideoFile();
    if (m_recording) {
        m_recording = false;
        gui::postNotification(gui::information, tr("Video saved: %1").arg(fileLink(m_currentVideoPath)));
    }
    m_videoTimer.stop();
}

} // namespace capture
