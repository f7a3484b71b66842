#include "devices/lumora/imagepath/ImagePath.h"

namespace lumora {

bool mirrorsRows(int mountingMode, int deviceType)
{
    return deviceType == kSlaveHeadType ? mountingMode == 0 : mountingMode == 1;
}

ImagePath::Acceptance ImagePath::acceptFrame(const CTgtImg& frame)
{
    Acceptance acceptance;
    if (!m_validator.accept(frame))
        return acceptance;
    m_imageReceived = true;
    acceptance.valid = true;
    acceptance.timing = m_rate.onFrame(frame.m_header.m_pingTime, frame.m_rangeCount, frame.m_beamCount);
    return acceptance;
}

void ImagePath::handleImage(const CTgtImg& frame, const ImageOptions& options, FrameProcessor* tracker)
{
    if (!options.frozen) {
        // Assignment keeps the current image's buffers while the geometry holds.
        m_current = frame;
        if (options.mirrorRows)
            m_current.flipRows();
        m_filters.apply(m_current, options.levels);
    }
    if (tracker)
        m_trackerHandOff.handOff(m_current, *tracker);
}

} // namespace lumora
