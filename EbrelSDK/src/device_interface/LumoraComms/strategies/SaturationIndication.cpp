#include "strategies/SaturationIndication.h"

#include "strategies/DetectionRecord.h"

#include <array>
#include <cmath>
#include <limits>

namespace lmr {

namespace {

// Amplifier offset (dB) of each gain range.
constexpr std::array<double, 4> AmplifierOffset{-9.1611, -3.7595, 1.6842, 7.4563};

} // namespace

CCalculateNonSaturationPoint::CCalculateNonSaturationPoint(double sourceTerm, uint16_t gainWord,
                                                           double dbPerGainCode, int32_t gainCode,
                                                           double rangeUnit, uint16_t spreadingGain)
    : m_sourceTerm(sourceTerm), m_gainWord(gainWord), m_dbPerGainCode(dbPerGainCode), m_gainCode(gainCode),
      m_rangeUnit(rangeUnit), m_spreadingGain(spreadingGain)
{
}

double CCalculateNonSaturationPoint::Calculate(double position) const
{
    const double range = position * 0.125 * m_rangeUnit;
    // log10 of a zero range is -infinity, which would flag every empty entry.
    if (!(range > 0.0))
        return std::numeric_limits<double>::infinity();
    const double h = AmplifierOffset[(m_gainWord >> 14) & 3];
    return 10.0 * std::log10(96.0) - 1.5 + 20.0 * std::log10(1.25) - m_sourceTerm +
           2.0 * (m_spreadingGain * std::log10(range) + 70.0 * range / 1000.0) + 198.885 -
           (m_gainCode * m_dbPerGainCode + h);
}

double CIntensitySaturationDetector::intensityLevel(uint16_t v)
{
    if (v == 0)
        return -90.0;
    if (v == 1)
        return -84.0;
    return 20.0 * std::log10(static_cast<double>(v)) - 84.0;
}

int CIntensitySaturationDetector::Detect(double position, uint16_t intensity, bool& saturated) const
{
    saturated = m_point && intensityLevel(intensity) > m_point->Calculate(position);
    return 1;
}

bool CIntensitySaturationIndicationStrategy::Apply(uint8_t* record, size_t recordBytes, int count)
{
    if (!m_detector)
        return false;
    DetectionEntries entries(record, recordBytes, count);
    for (int i = 0; i < entries.count(); ++i) {
        bool saturated = false;
        if (m_detector->Detect(static_cast<double>(entries.position(i)), entries.intensity(i), saturated) == 0)
            return false;
        if (saturated)
            entries.setIntensity(i, SaturatedIntensity);
    }
    return true;
}

} // namespace lmr
