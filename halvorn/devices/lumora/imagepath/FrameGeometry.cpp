/*
 * Turns a validated frame into degrees, metres and a zoom window, leaving zoom false when the zoom
 * block, its beam span or the sample rate cannot support one.
 */
#include "devices/lumora/imagepath/FrameGeometry.h"

#include "devices/lumora/imagepath/FrameQueries.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace lumora {

FrameGeometry frameGeometry(const CTgtImg& frame, double fullViewStart, double fullViewEnd)
{
    FrameGeometry g;
    g.speedOfSound = frame.m_header.m_speedOfSound;
    if (!frame.hasBearingTable()) {
        g.apertureStart = fullViewStart;
        g.apertureEnd = fullViewEnd;
        return g;
    }
    const CPingHeader& h = frame.m_header;
    g.hasBearingTable = true;
    g.apertureStart = frame.getStartBearingDegrees();
    g.apertureEnd = frame.getEndBearingDegrees();
    g.range = frame.getRange();
    // A negative first beam or an end of 0 becomes a huge value here; the tests below reject it
    // before either index is used.
    const std::size_t firstZoomBeam = std::size_t(frame.m_zoomFirstBeam);
    const std::size_t lastZoomBeam = std::size_t(frame.m_zoomLastBeam) - 1;   // the span's end is exclusive
    if (hasZoomBlock(frame) && frame.m_zoomFirstBeam >= 0 && frame.m_zoomLastBeam > frame.m_zoomFirstBeam
        && lastZoomBeam < h.m_bearings.size() && h.m_sampleRate != 0) {
        // Half the speed of sound, since the echo travels out and back: 1500 m/s at 30 000 samples
        // per second gives 0.025 m a line, or 0.05 m at a zoom scale of 2.
        const double metresPerLine = double(h.m_speedOfSound) * 0.5 / double(h.m_sampleRate) * zoomRangeScale(frame);
        g.zoom = true;
        g.zoomStartBearing = h.m_bearings[firstZoomBeam] * kDegreesPerRadian;
        g.zoomEndBearing = h.m_bearings[lastZoomBeam] * kDegreesPerRadian;
        g.zoomStartRange = double(frame.m_zoomFirstRange) * metresPerLine;
        g.zoomEndRange = double(frame.m_zoomLastRange) * metresPerLine;
    }
    return g;
}

} // namespace lumora
