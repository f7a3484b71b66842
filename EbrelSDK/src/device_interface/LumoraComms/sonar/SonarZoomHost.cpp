#include "sonar/SonarZoomHost.h"

#include "sonar/LmrSonar.h"

#include <cmath>

namespace lmr {

void SonarZoomHost::send(const uint8_t* message, uint32_t length)
{
    m_sonar.Send(message, length);
}

uint16_t SonarZoomHost::rangeToSample(double speedOfSound, double range)
{
    const double samples = std::floor(range / (speedOfSound * 0.5 / m_sonar.headSampleRate()) + 0.5);
    if (!(samples > 0))
        return 0;
    return samples >= 65535 ? 65535 : static_cast<uint16_t>(samples);
}

size_t SonarZoomHost::rowBeamAngles(float* buffer, size_t capacity, uint8_t row)
{
    return m_sonar.GetRowBeamAngles(buffer, capacity, row);
}

bool SonarZoomHost::twoSectorMode()
{
    return m_sonar.IsSplitSector();
}

uint8_t SonarZoomHost::sectorChoice(double startDegrees, double endDegrees)
{
    return m_sonar.SectorHandle(startDegrees, endDegrees, true);
}

} // namespace lmr
