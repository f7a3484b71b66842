/*
 * Answers from a frame's zoom fields without indexing any pixels, so an empty frame gives false or
 * a plain ratio.
 */
#include "devices/lumora/imagepath/FrameQueries.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace lumora {

bool hasZoomBlock(const CTgtImg& frame)
{
    return frame.m_header.m_zoomEnabled != 0 && !frame.m_zoomPixels.empty() && frame.m_zoomRangeCount != 0
        && frame.m_zoomBeamCount != 0 && frame.m_zoomLastRange != 0 && frame.m_zoomLastBeam != 0;
}

double zoomRangeScale(const CTgtImg& frame)
{
    if (frame.m_rangeCompression == 0)
        return 1.0;
    // A zoom compression of 2 over a main one of 4 gives 0.5.
    return double(frame.m_header.m_zoomCompression) / double(frame.m_rangeCompression);
}

} // namespace lumora
