#pragma once
// Small, valid sonar frames for the image-path tests.

#include "ECDLogDataTypes/TgtImg.h"

#include <cmath>
#include <cstdint>

namespace lumora::testing {

// beams x lines, every pixel `value`, bearings evenly from +60 to -60 degrees.
inline CTgtImg makeFrame(std::uint32_t beams, std::uint32_t lines, std::uint8_t value = 0, double pingTime = 1.0)
{
    CTgtImg f;
    f.setImageSize(lines, beams);
    std::fill(f.m_pixels.begin(), f.m_pixels.end(), value);
    f.m_firstBeam = 0;
    f.m_lastBeam = int32_t(beams);
    f.m_firstRange = 0;
    f.m_lastRange = int32_t(lines);
    f.m_header.setBearingCount(int16_t(beams));
    const double start = 60.0 / 57.29577951308232;
    for (std::uint32_t b = 0; b < beams; ++b)
        f.m_header.m_bearings[b] = beams > 1 ? start - 2.0 * start * b / (beams - 1) : 0.0;
    f.m_header.m_pingTime = pingTime;
    return f;
}

inline std::uint8_t& pixel(CTgtImg& f, std::uint32_t line, std::uint32_t beam)
{
    return f.m_pixels[std::size_t(line) * f.m_beamCount + beam];
}

} // namespace lumora::testing
