#include "devices/lumora/imagepath/FrameQueries.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace lumora {

namespace {

// The band bit sits in the high byte of the mode word, kept in place.
constexpr std::uint16_t kHighFrequencyBit = 0x0100;

} // namespace

bool hasBearingTable(const CTgtImg& frame)
{
    const CPingHeader& h = frame.m_header;
    return frame.m_beamCount > 0 && frame.m_rangeCount > 0 && h.m_bearingCount > 0 && !h.m_bearings.empty()
        && h.m_bearings.size() >= std::size_t(h.m_bearingCount) && std::uint32_t(h.m_bearingCount) >= frame.m_beamCount;
}

double getStartBearingDegrees(const CTgtImg& frame)
{
    return hasBearingTable(frame) ? frame.m_header.m_bearings.front() * kDegreesPerRadian : 0.0;
}

double getEndBearingDegrees(const CTgtImg& frame)
{
    return hasBearingTable(frame) ? frame.m_header.m_bearings[frame.m_beamCount - 1] * kDegreesPerRadian : 0.0;
}

double getRange(const CTgtImg& frame)
{
    const CPingHeader& h = frame.m_header;
    if (h.m_sampleRate == 0 || frame.m_lastRange <= 0)
        return 0.0;
    return double(h.m_speedOfSound) * 0.5 * double(frame.m_lastRange) / double(h.m_sampleRate);
}

bool isHighFrequency(const CTgtImg& frame) { return (frame.m_header.m_modeHigh & kHighFrequencyBit) != 0; }

int getFrequencyIndex(const CTgtImg& frame) { return isHighFrequency(frame) ? 2 : 1; }

bool hasZoomBlock(const CTgtImg& frame)
{
    return frame.m_header.m_zoomEnabled != 0 && !frame.m_zoomPixels.empty() && frame.m_zoomRangeCount != 0
        && frame.m_zoomBeamCount != 0 && frame.m_zoomLastRange != 0 && frame.m_zoomLastBeam != 0;
}

double zoomRangeScale(const CTgtImg& frame)
{
    if (frame.m_rangeCompression == 0)
        return 1.0;
    return double(frame.m_header.m_zoomCompression) / double(frame.m_rangeCompression);
}

} // namespace lumora
