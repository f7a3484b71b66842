/*
 * Plays a generated test pattern through OpenCV's GStreamer backend as if it were a camera with an
 * adjustable frame size. The size is part of the pipeline, so set() on width or height goes
 * through resize(), which closes the pipeline and opens another.
 */
#include "devices/camera/views/TestPatternCapture.h"

#include "devices/camera/model/TestPatternSource.h"

#include <algorithm>
#include <cmath>

namespace gui {

TestPatternCapture::TestPatternCapture(std::string pattern)
    : m_pattern(std::move(pattern)), m_width(TestPatternSource::kWidth), m_height(TestPatternSource::kHeight)
{
}

bool TestPatternCapture::openPattern()
{
    return open(TestPatternSource::pipeline(m_pattern, m_width, m_height), cv::CAP_GSTREAMER) && isOpened();
}

bool TestPatternCapture::resize(int width, int height)
{
    // An unchanged size spares the reopening.
    if (width == m_width && height == m_height)
        return true;
    m_width = width;
    m_height = height;
    release();
    return openPattern();
}

bool TestPatternCapture::set(int propId, double value)
{
    if (propId != cv::CAP_PROP_FRAME_WIDTH && propId != cv::CAP_PROP_FRAME_HEIGHT)
        return cv::VideoCapture::set(propId, value);
    // Written as a negation so that NaN is refused too.
    if (!isOpened() || !(value >= 1.0))
        return false;
    const bool width = propId == cv::CAP_PROP_FRAME_WIDTH;
    const int limit = width ? kMaxWidth : kMaxHeight;
    // Limited before the cast, since a double too large for int must not be converted; 1 is raised
    // to kMinSide.
    const int side = std::clamp(static_cast<int>(std::min(value, double(limit))), kMinSide, limit);
    return width ? resize(side, m_height) : resize(m_width, side);
}

double TestPatternCapture::get(int propId) const
{
    if (propId == cv::CAP_PROP_FRAME_WIDTH)
        return isOpened() ? m_width : 0.0;
    if (propId == cv::CAP_PROP_FRAME_HEIGHT)
        return isOpened() ? m_height : 0.0;
    return cv::VideoCapture::get(propId);
}

} // namespace gui
