#pragma once
// The sonar as its detection-data reception sees it.

#include "detection/DetectionReception.h"

namespace lmr {

class CLmrSonar;

class SonarDetectionHost final : public detection::IDetectionHost {
public:
    explicit SonarDetectionHost(CLmrSonar& sonar) : m_sonar(sonar) {}

    void onDetectionToggles(bool tableLoad, bool modifierLoad) override;
    void resendConfiguration() override;
    void sendReRequest(uint32_t sequence) override;
    void awaitedRecordComplete() override;
    bool rollInputs(double timeSeconds, uint16_t sonarId, RollInputs& inputs) override;
    // Through the network, which calls the host's sync functions with no
    // library lock held and finishes the record if the sonar is still there.
    void complete(detection::DetectionReception& reception, std::vector<uint8_t>&& record) override;
    void report(const uint8_t* record, uint32_t entryCount) override;
    void forwardToSurvey(const uint8_t* record, uint32_t entryCount, const survey::ConvertedTime& time) override;

private:
    CLmrSonar& m_sonar;
};

} // namespace lmr
