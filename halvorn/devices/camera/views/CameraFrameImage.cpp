#include "devices/camera/views/CameraFrameImage.h"

#include <opencv2/imgproc.hpp>

#include <QtEndian>

namespace gui {

namespace {

// Only this holder keeps the buffer (an empty one counts as free).
bool heldHereOnly(const cv::Mat& buffer) { return !buffer.u || CV_XADD(&buffer.u->refcount, 0) == 1; }

// Into `image` itself, held by the caller alone (its bits are not copied
// first); the image shares those pixels with the one returned.
QImage convertInto(const cv::Mat& bgr, QImage& image)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (image.isNull())
        return {};
    // 0xffRRGGBB is B, G, R, 0xff in memory: the conversion writes straight
    // into the image's rows.
    cv::Mat pixels(bgr.rows, bgr.cols, CV_8UC4, image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
    cv::cvtColor(bgr, pixels, cv::COLOR_BGR2BGRA);
    return image;
#else
    Q_UNUSED(image);
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
#endif
}

} // namespace

QImage displayImageOf(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGB32);
    return convertInto(bgr, image);
}

cv::Mat& CaptureBuffers::readBuffer()
{
    for (std::size_t k = 0; k < kBuffers; ++k) {
        cv::Mat& buffer = m_reads[(m_nextRead + k) % kBuffers];
        if (heldHereOnly(buffer)) {
            m_nextRead = (m_nextRead + k + 1) % kBuffers;
            return buffer;
        }
    }
    // Every buffer held: the oldest is left to its holders, a new one is read into.
    cv::Mat& oldest = m_reads[m_nextRead];
    oldest = cv::Mat();
    m_nextRead = (m_nextRead + 1) % kBuffers;
    return oldest;
}

QImage CaptureBuffers::displayImage(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    const QSize size(bgr.cols, bgr.rows);
    for (std::size_t k = 0; k < kBuffers; ++k) {
        QImage& image = m_images[(m_nextImage + k) % kBuffers];
        if (image.isNull() || (image.isDetached() && image.size() == size)) {
            m_nextImage = (m_nextImage + k + 1) % kBuffers;
            if (image.isNull() || image.size() != size)
                image = QImage(size, QImage::Format_RGB32);
            return convertInto(bgr, image);
        }
    }
    QImage& oldest = m_images[m_nextImage];
    oldest = QImage(size, QImage::Format_RGB32);
    m_nextImage = (m_nextImage + 1) % kBuffers;
    return convertInto(bgr, oldest);
}

} // namespace gui
