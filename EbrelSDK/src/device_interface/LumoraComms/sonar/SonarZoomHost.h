#pragma once
// The sonar as its acoustic zoom sees it.

#include "zoom/ILmrZoomHost.h"

namespace lmr {

class CLmrSonar;

class SonarZoomHost final : public ILmrZoomHost {
public:
    explicit SonarZoomHost(CLmrSonar& sonar) : m_sonar(sonar) {}

    void send(const uint8_t* message, uint32_t length) override;
    uint16_t rangeToSample(double speedOfSound, double range) override;
    size_t rowBeamAngles(float* buffer, size_t capacity, uint8_t row) override;
    bool twoSectorMode() override;
    uint8_t sectorChoice(double startDegrees, double endDegrees) override;

private:
    CLmrSonar& m_sonar;
};

} // namespace lmr
