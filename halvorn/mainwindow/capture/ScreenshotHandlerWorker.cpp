/*
 * Writes images and video files on the thread the object was moved to, and answers through status
 * signals. A video needs its target interval first, then the open request, then frames; the OpenCV
 * writer and the frame slots carry the state between these calls. Each frame is written as often
 * as the elapsed time demands, then acknowledged so that the next can be sent.
 */
#include "mainwindow/capture/ScreenshotHandlerWorker.h"

#include "mainwindow/capture/CaptureNaming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace capture {
namespace {

// Runs on an elapsed timer rather than the time of day, so setting the system clock does not
// disturb the frame count. Copies of the function share one timer.
ScreenshotHandlerWorker::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return std::int64_t(timer->elapsed()); };
}

// Blue, green, red rows of 3 x width bytes, owned by the matrix.
cv::Mat toBgr(const QImage& picture)
{
    cv::Mat bgr;
    // On little-endian machines these formats already lie in memory as blue, green, red, alpha, so
    // the matrix can view the image's pixels without a conversion in Qt. Passing the line length
    // accounts for padding.
    if (picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32
        || picture.format() == QImage::Format_ARGB32) {
        const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                           size_t(picture.bytesPerLine()));
        cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    } else {
        // Must outlive the view below, which borrows its pixels.
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        const cv::Mat view(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                           size_t(rgba.bytesPerLine()));
        cv::cvtColor(view, bgr, cv::COLOR_RGBA2BGR);
    }
    return bgr;
}

} // namespace

ScreenshotHandlerWorker::ScreenshotHandlerWorker(Clock clock) : m_clock(clock ? std::move(clock) : steadyClock()) {}

ScreenshotHandlerWorker::~ScreenshotHandlerWorker()
{
    onCloseVideoFile();
}

namespace {

QString freePathInItsFolder(const QString& path)
{
    // Generated names reach the worker without the dialog step that makes the folder, so it is
    // made here.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return freeCapturePath(path);
}

} // namespace

void ScreenshotHandlerWorker::onOpenImageFile(QString path, QImage picture, bool freeName)
{
    if (freeName)
        path = freePathInItsFolder(path);
    QImage image = picture;
    if (image.format() == QImage::Format_ARGB32_Premultiplied) {
        // Grabs of translucent widgets carry alpha; the file shows them opaque.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xff000000u;
        }
    }
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (QImageWriter::supportedImageFormats().contains(format)) {
        emit imageFileWriteStatus(image.save(path, format.constData()), path);
        return;
    }
    // Formats the toolkit has no writer for here (TIFF without its plugin).
    bool saved = false;
    // OpenCV throws for an extension it cannot write. Catching it turns this into a failed status
    // instead of an exception leaving the slot.
    try {
        saved = cv::imwrite(path.toStdString(), toBgr(image));
    } catch (const cv::Exception&) {
        saved = false;
    }
    emit imageFileWriteStatus(saved, path);
}

void ScreenshotHandlerWorker::onOpenVideoFile(QString path, VideoCaptureRequest request, QImage firstPicture,
                                              bool freeName)
{
    if (freeName)
        path = freePathInItsFolder(path);
    // The target interval arrived just before: a writer left open is
    // released without resetting it.
    if (m_writer.isOpened())
        m_writer.release();
    app::VideoCodec codec;
    const app::VideoSettings& settings = request.settings;
    if (settings.findCodec(codec) && !firstPicture.isNull()) {
        // Interval recordings play at one frame per second: a picture every 60 seconds for an hour
        // makes about a minute of video.
        const double fileRate = settings.useFrameInterval ? 1.0 : double(std::max(1u, settings.framesPerSecond));
        const int fourcc = cv::VideoWriter::fourcc(codec.code[0], codec.code[1], codec.code[2], codec.code[3]);
        m_writer.open(path.toStdString(), cv::CAP_FFMPEG, fourcc, fileRate,
                      cv::Size(firstPicture.width(), firstPicture.height()), true);
        if (m_writer.isOpened())
            writeFrame(firstPicture, 1);
    }
    if (!m_writer.isOpened()) {
        emit videoFileOpenStatus(false, path);
        return;
    }
    // Taken after opening and the first write, so their duration is not counted towards the next
    // frame. The reset drops any remainder of an earlier recording.
    m_lastFrameMs = m_clock();
    m_slots.reset();
    emit videoFileOpenStatus(true, path);
}

void ScreenshotHandlerWorker::onCloseVideoFile()
{
    if (m_writer.isOpened())
        m_writer.release();
    // FrameSlots stores the 0 as 1 ms, so its division stays valid.
    m_slots.setTargetInterval(0);
}

void ScreenshotHandlerWorker::onWriteToVideoFile(QImage picture)
{
    if (!m_writer.isOpened())
        return;
    const std::int64_t now = m_clock();
    const std::int64_t elapsed = now - m_lastFrameMs;
    m_lastFrameMs = now;
    // With a 33 ms target, a frame after 80 ms is written twice and 14 ms are carried over; one 55
    // ms later makes 69, again two writes, leaving 3.
    writeFrame(picture, m_slots.take(elapsed));
    // Sent even when the frame was written zero times, because the handler holds back further
    // frames until it hears this.
    emit videoFileReadyStatus(true);
}

void ScreenshotHandlerWorker::onSetTargetInterval(uint targetMs)
{
    m_slots.setTargetInterval(targetMs);
}

void ScreenshotHandlerWorker::writeFrame(const QImage& picture, std::int64_t times)
{
    if (times <= 0)
        return;
    // Converted once, however many times the frame is repeated.
    const cv::Mat bgr = toBgr(picture);
    for (std::int64_t i = 0; i < times; ++i)
        m_writer.write(bgr);
}

} // namespace capture
