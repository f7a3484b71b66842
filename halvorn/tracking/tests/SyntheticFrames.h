#pragma once
// Sonar frames for the tracker tests: a dark polar frame with a bearing
// table (descending, as the sonar sends it) and bright blobs of a known
// size at a known range line and beam.

#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>
#include <cstdint>

namespace trackingtest {

// `rangeMetres` over `rows` range lines (an integral sample rate needs
// 750 x rows / range to be whole); `aperture` degrees over `beams`.
inline CTgtImg darkFrame(int rows, int beams, double rangeMetres, double aperture = 120.0, double pingTime = 1.0e9)
{
    CTgtImg frame;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_sampleRate = static_cast<std::uint32_t>(750.0 * rows / rangeMetres);
    frame.m_header.m_aperture = static_cast<float>(aperture);
    frame.m_header.m_pingTime = pingTime;
    frame.m_header.setBearingCount(static_cast<std::int16_t>(beams));
    const double step = aperture / (beams - 1) * 0.017453292519943295;
    for (int i = 0; i < beams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = aperture / 2 * 0.017453292519943295 - i * step;
    frame.m_rangeCount = static_cast<std::uint32_t>(rows);
    frame.m_beamCount = static_cast<std::uint32_t>(beams);
    frame.m_firstRange = 0;
    frame.m_lastRange = rows;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = beams;
    frame.m_bytesPerPixel = 1;
    frame.m_pixels.assign(std::size_t(rows) * std::size_t(beams), 8);
    return frame;
}

// A filled rectangle of `value`: `height` range lines from `row`, `width` beams from `beam`.
inline void addBlob(CTgtImg& frame, int row, int beam, int height, int width, std::uint8_t value = 250)
{
    for (int r = std::max(row, 0); r < std::min<int>(row + height, int(frame.m_rangeCount)); ++r)
        for (int b = std::max(beam, 0); b < std::min<int>(beam + width, int(frame.m_beamCount)); ++b)
            frame.m_pixels[std::size_t(r) * frame.m_beamCount + std::size_t(b)] = value;
}

} // namespace trackingtest
