#pragma once
// A captured BGR frame as the image the camera's view shows: converted once,
// on the thread that calls it, into the form the display draws (32-bit
// 0xffRRGGBB, as QImage::Format_RGB32), so that the GUI thread makes its
// pixmap from the pixels as they are and converts nothing itself.

#include <opencv2/core/mat.hpp>

#include <QImage>

#include <array>

namespace gui {

// The frame's pixels in an image that owns them; a null image unless the
// frame is 8-bit, three-channel and not empty.
QImage displayImageOf(const cv::Mat& bgr);

// The frame-sized buffers of a capture, filled again and again on its
// thread: the BGR buffer each read fills and the display image each frame is
// converted into. A buffer is taken again once every receiver (the view, the
// recorders) has let go of it, so that a frame's megabytes are neither
// allocated anew by the capture thread nor handed back to the system by the
// GUI thread for every frame. With every buffer still held, a new one is made.
class CaptureBuffers {
public:
    // A buffer no receiver holds, for the next read.
    cv::Mat& readBuffer();
    // As displayImageOf, into an image no receiver holds.
    QImage displayImage(const cv::Mat& bgr);

private:
    static constexpr std::size_t kBuffers = 3;
    std::array<cv::Mat, kBuffers> m_reads;
    std::array<QImage, kBuffers> m_images;
    std::size_t m_nextRead = 0;
    std::size_t m_nextImage = 0;
};

} // namespace gui
