#pragma once
// Writes screenshots and video files on the capture thread. Every picture and
// the settings arrive as copies through queued signals, so nothing it reads
// is shared with the GUI thread. All calls into the video writer happen here.

#include "application/settings/DataFolderSettings.h"
#include "mainwindow/capture/FrameSlots.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <opencv2/videoio.hpp>

#include <cstdint>
#include <functional>

namespace capture {

// The video record by value, as a queued signal can carry it.
struct VideoCaptureRequest {
    app::VideoSettings settings {std::string()};
};

class ScreenshotHandlerWorker : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a steady clock; tests drive the time between frames.
    using Clock = std::function<std::int64_t()>;
    explicit ScreenshotHandlerWorker(Clock clock = {});
    ~ScreenshotHandlerWorker() override;

public slots:
    // With `freeName`, the file's folder is made and the first free numbered
    // form of `path` is taken; the status names the file written or tried.
    void onOpenImageFile(QString path, QImage picture, bool freeName = false);
    void onOpenVideoFile(QString path, capture::VideoCaptureRequest request, QImage firstPicture,
                         bool freeName = false);
    void onCloseVideoFile();
    void onWriteToVideoFile(QImage picture);
    // The frame interval in milliseconds.
    void onSetTargetInterval(uint targetMs);

signals:
    void imageFileWriteStatus(bool success, QString path);
    void videoFileReadyStatus(bool success);
    void videoFileOpenStatus(bool success, QString path);

private:
    void writeFrame(const QImage& picture, std::int64_t times);

    Clock m_clock;
    cv::VideoWriter m_writer;
    FrameSlots m_slots;
    std::int64_t m_lastFrameMs = 0;
};

} // namespace capture

Q_DECLARE_METATYPE(capture::VideoCaptureRequest)
