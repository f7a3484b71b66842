#include "devices/lumora/render/LumoraFrame.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <cmath>

namespace opengl {
namespace lumora_frame {

// The frame record names most ping-header words by position only. The gain
// law and range scale are read from these words; change them here alone.
//   gain value        header word 7 (signed)
//   gain mode         header byte 4
//   gain slope S      header word 9
//   range scale P, Q  header words 5[4] and 5[5]
//   recorded gain     the extension's gain word (signed)

std::size_t pixelCount(const CTgtImg& frame)
{
    return static_cast<std::size_t>(frame.m_rangeCount) * frame.m_beamCount;
}

bool hasBearingTable(const CTgtImg& frame)
{
    const CPingHeader& h = frame.m_header;
    if (!frame.hasBearingTable())
        return false;
    if (frame.m_beamCount > kMaxBeams || frame.m_rangeCount > kMaxRangeLines)
        return false;
    if (h.m_bearings.size() != static_cast<std::size_t>(h.m_bearingCount))
        return false;
    for (double bearing : h.m_bearings)
        if (!std::isfinite(bearing))
            return false;
    return frame.m_bytesPerPixel == 1 && frame.m_pixels.size() >= pixelCount(frame);
}

double range(const CTgtImg& frame) { return frame.getRange(); }

int frequencyIndex(const CTgtImg& frame) { return frame.getFrequencyIndex(); }

std::int16_t recordedGain(const CTgtImg& frame) { return static_cast<std::int16_t>(frame.m_gain); }

std::int16_t gainValue(const CTgtImg& frame) { return static_cast<std::int16_t>(frame.m_header.m_param7); }

int gainMode(const CTgtImg& frame) { return frame.m_header.m_param4; }

std::uint16_t gainSlope(const CTgtImg& frame) { return frame.m_header.m_param9; }

std::uint16_t rangeScaleP(const CTgtImg& frame) { return frame.m_header.m_param5[4]; }

std::uint16_t rangeScaleQ(const CTgtImg& frame) { return frame.m_header.m_param5[5]; }

double lineToRange(const CTgtImg& frame)
{
    const CPingHeader& h = frame.m_header;
    if (h.m_sampleRate == 0)
        return 0.0;
    const double scale = rangeScaleQ(frame) == 0 ? 1.0 : double(rangeScaleP(frame)) / double(rangeScaleQ(frame));
    return double(h.m_speedOfSound) * 0.5 / double(h.m_sampleRate) * scale;
}

bool hasZoomBlock(const CTgtImg& frame)
{
    return !frame.m_zoomPixels.empty() && frame.m_zoomRangeCount != 0 && frame.m_zoomBeamCount != 0;
}

bool hasUsableZoomImage(const CTgtImg& frame)
{
    if (frame.m_header.m_zoomEnabled == 0 || !hasZoomBlock(frame))
        return false;
    if (frame.m_zoomBeamCount > kMaxBeams || frame.m_zoomRangeCount > kMaxRangeLines)
        return false;
    if (frame.m_zoomPixels.size() < std::size_t(frame.m_zoomRangeCount) * frame.m_zoomBeamCount)
        return false;
    const std::size_t bearings = frame.m_header.m_bearings.size();
    return frame.m_zoomFirstBeam >= 0 && std::size_t(frame.m_zoomFirstBeam) <= bearings &&
           frame.m_zoomBeamCount <= bearings - std::size_t(frame.m_zoomFirstBeam);
}

} // namespace lumora_frame
} // namespace opengl
