#include "tracking/model/DetectorInput.h"

#include "logger/Log.h"

#include <opencv2/imgproc.hpp>

namespace tracking {

namespace {

struct OwnedImage {
    DetectorImage image;
    std::vector<float> planes;
};

} // namespace

std::shared_ptr<DetectorImage> toDetectorImage(const cv::Mat& frame, int networkWidth, int networkHeight)
{
    auto owned = std::make_shared<OwnedImage>();
    std::shared_ptr<DetectorImage> image(owned, &owned->image);
    if (frame.empty() || frame.depth() != CV_8U || networkWidth <= 0 || networkHeight <= 0)
        return image;
    cv::Mat sized = frame;
    if (frame.cols != networkWidth || frame.rows != networkHeight)
        cv::resize(frame, sized, cv::Size(networkWidth, networkHeight), 0, 0, cv::INTER_LINEAR);
    cv::Mat bgr;
    switch (sized.channels()) {
    case 4:
        cv::cvtColor(sized, bgr, cv::COLOR_RGBA2BGR);
        break;
    case 3:
        cv::cvtColor(sized, bgr, cv::COLOR_RGB2BGR);
        break;
    case 1:
        cv::cvtColor(sized, bgr, cv::COLOR_GRAY2BGR);
        break;
    default:
        SYS_LOG(warning) << "A detector frame has " << sized.channels() << " channels, not 1, 3 or 4";
        return image;
    }
    const int w = bgr.cols;
    const int h = bgr.rows;
    owned->planes.assign(std::size_t(w) * std::size_t(h) * 3u, 0.0f);
    for (int y = 0; y < h; ++y) {
        const cv::Vec3b* row = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                owned->planes[std::size_t(k) * std::size_t(w) * std::size_t(h) + std::size_t(y) * std::size_t(w)
                              + std::size_t(x)] = float(row[x][k]) / 255.0f;
    }
    owned->image.h = h;
    owned->image.w = w;
    owned->image.c = 3;
    owned->image.data = owned->planes.data();
    return image;
}

} // namespace tracking
