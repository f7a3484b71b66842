#include "devices/camera/views/CameraFrameImage.h"

#include <opencv2/imgproc.hpp>

#include <QtEndian>

namespace gui {

QImage displayImageOf(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // 0xffRRGGBB is B, G, R, 0xff in memory: the conversion writes straight
    // into the image's rows.
    cv::Mat pixels(bgr.rows, bgr.cols, CV_8UC4, image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
    cv::cvtColor(bgr, pixels, cv::COLOR_BGR2BGRA);
    return image;
#else
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
#endif
}

} // namespace gui
