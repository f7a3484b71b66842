/*
 * Finds detections too strong for their range and overwrites their intensity with 0xFFFF in place.
 * Apply walks the entries, Detect turns the raw intensity into dB and compares it with the level
 * Calculate gives for that position; equal levels do not count as saturated.
 */
#include "survey/SaturationIndication.h"

#include "detection/DetectionWire.h"
#include "wire/ByteOrder.h"

#include <cmath>

namespace lmr::survey {

namespace r = detection::record;

namespace {
constexpr double AmplifierOffset[4] = {-9.1611, -3.7595, 1.6842, 7.4563};
}

double CCalculateNonSaturationPoint::Calculate(double position) const
{
    const double range = position * 0.125 * m_p.rangeUnit;
    const double offset = AmplifierOffset[(m_p.mainGainWord >> 14) & 3];
    return 10.0 * std::log10(96.0) - 1.5 + 20.0 * std::log10(1.25) - m_p.sourceTerm +
           2.0 * (m_p.spreadingGain * std::log10(range) + 70.0 * range / 1000.0) + 198.885 -
           (m_p.gainCode * m_p.dbPerGainCode + offset);
}

double CIntensitySaturationDetector::intensityLevel(uint16_t v)
{
    // Zero needs its own value because log10(0) is minus infinity; 300 gives about -34.5 dB and
    // 60000 about 11.6 dB.
    if (v == 0)
        return -90.0;
    if (v == 1)
        return -84.0;
    return 20.0 * std::log10(static_cast<double>(v)) - 84.0;
}

int CIntensitySaturationDetector::Detect(double position, uint16_t intensity, bool& saturated) const
{
    saturated = intensityLevel(intensity) > m_point->Calculate(position);
    return 1;
}

bool CIntensitySaturationIndicationStrategy::Apply(uint8_t* record, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* e = record + r::HeaderSize + size_t{i} * r::EntrySize;
        const uint32_t position = readU32(e, r::PositionOffset);
        // At range 0 the logarithm in Calculate is minus infinity and gives no usable level.
        if (position == 0)
            continue;
        bool saturated = false;
        if (m_detector->Detect(static_cast<double>(position), readU16(e, r::IntensityOffset), saturated) == 0)
            return false;
        if (saturated)
            writeU16(e, r::IntensityOffset, 0xFFFF);
    }
    return true;
}

} // namespace lmr::survey
