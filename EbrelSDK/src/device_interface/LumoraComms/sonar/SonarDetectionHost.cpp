// What the detection-data reception of a sonar reaches outside itself.
#include "sonar/SonarDetectionHost.h"

#include "detection/DetectionWire.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "strategies/SaturationIndication.h"
#include "survey/SurveyRecords.h"

#include "LumoraComms/LmrTypes.h"

#include <algorithm>

namespace lmr {

void SonarDetectionHost::onDetectionToggles(bool tableLoad, bool modifierLoad)
{
    m_sonar.onStatusToggles(tableLoad, modifierLoad);
}

void SonarDetectionHost::resendConfiguration() { m_sonar.ResendConfiguration(); }

// Sends the request only in software modes 1 to 5; in another mode it is dropped without notice to
// the caller.
void SonarDetectionHost::sendReRequest(uint32_t sequence)
{
    const int32_t mode = m_sonar.currentSoftwareMode();
    if (mode < 1 || mode > 5)
        return;
    const auto message = detection::reRequestMessage(sequence);
    m_sonar.Send(message.data(), static_cast<uint32_t>(message.size()), 2);
}

void SonarDetectionHost::awaitedRecordComplete() { m_sonar.profileTimingCounter() = 0; }

bool SonarDetectionHost::rollInputs(double timeSeconds, uint16_t sonarId, RollInputs& inputs)
{
    CLumoraNetwork* network = m_sonar.network();
    // With no network the answer is false and the inputs are left as the caller set them.
    return network && network->askRollAndSector(timeSeconds, sonarId, inputs.roll, inputs.start, inputs.end);
}

// Hands the record to the network together with the questions it raises for the host. Without a
// network, the base class finishes it on the reception directly.
void SonarDetectionHost::complete(detection::DetectionReception& reception, std::vector<uint8_t>&& record)
{
    CLumoraNetwork* network = m_sonar.network();
    if (!network) {
        IDetectionHost::complete(reception, std::move(record));
        return;
    }
    // Must come before the move below, which gives the record away.
    detection::HostQuestions questions = detection::DetectionReception::questionsFor(record);
    // The time is asked for only when survey forwarding is on, since forwardToSurvey drops the
    // record in mode 0.
    questions.time = m_sonar.surveyNetworkMode() != 0;
    network->completeDetectionRecord(m_sonar, std::move(record), questions);
}

void SonarDetectionHost::report(const uint8_t* record, uint32_t entryCount)
{
    m_sonar.Report(handler::DetectionData, static_cast<int32_t>(entryCount), record,
                   detection::record::sizeFor(entryCount));
}

// Gathers the sonar's current settings, beam angles and scaling beside the record and passes them
// to the network. Nothing is gathered without a network or with survey mode 0.
void SonarDetectionHost::forwardToSurvey(const uint8_t* record, uint32_t entryCount, const survey::ConvertedTime& time)
{
    CLumoraNetwork* network = m_sonar.network();
    if (!network || m_sonar.surveyNetworkMode() == 0)
        return;
    const LmrPingConfig config = m_sonar.pingConfig();
    const LmrHeadParameters head = m_sonar.headParameters();

    survey::SurveySonarValues values;
    m_sonar.GetDeviceName(values.displayName.data(), static_cast<int32_t>(values.displayName.size()));
    // The cast keeps the lowest byte of the address value: 0x12345678 gives 0x78.
    values.destinationFirstOctet = static_cast<uint8_t>(m_sonar.GetDestinationAddress());
    values.operatingFrequencyHz = head.carrier();
    values.modulationFrequencyHz = head.sampleRate();
    values.mainGainUnits = m_sonar.GetMainGainUnits();
    values.spreadGain = m_sonar.GetSpreadGain();
    values.absorbGain = m_sonar.GetAbsorbGain();
    values.transmitLength = config.u16(LmrPingConfig::TxLengthWord);
    // Clamped at zero first, because a negative value would wrap in the unsigned field: -1 would
    // become 65535.
    values.aperture = static_cast<uint16_t>(std::max(0, head.apertureDegrees()));
    values.beamCount = static_cast<uint16_t>(std::max(0, head.beams()));
    values.transmitAngle = config.u16(LmrPingConfig::TxAngle);
    values.interPingPeriodUs = config.u32(LmrPingConfig::InterPingPeriod);
    const int row = m_sonar.currentRow();
    // The call with no buffer only asks how many angles the row has; that count, capped at
    // MaximumEntries, sizes the buffer for the second call.
    const size_t angles = m_sonar.GetRowBeamAngles(nullptr, 0, row);
    values.beamAngles.resize(std::min<size_t>(angles, detection::MaximumEntries));
    // The table may have changed since it was counted: keep what was written.
    const size_t written = m_sonar.GetRowBeamAngles(values.beamAngles.data(), values.beamAngles.size(), row);
    // The minimum lets the vector only shrink here, so a returned count above the buffer size adds
    // no zero angles.
    values.beamAngles.resize(std::min(written, values.beamAngles.size()));
    int16_t spacing = 0;
    double start = 0, end = 0;
    // If the row has no beam information, both span values keep their defaults.
    if (m_sonar.geometry().getBeamInfo(row, spacing, start, end)) {
        values.spanFirst = static_cast<float>(start);
        values.spanLast = static_cast<float>(end);
    }

    DetectionParameters parameters;
    parameters.mainGainWord = config.u16(LmrPingConfig::MainGainWord);
    const double sampleRate = head.sampleRate();
    const int speedOfSound = config.u16(LmrPingConfig::SpeedOfSound) / 10;
    // Range covered by one sample, halved for the way out and back. A speed word of 15000 gives
    // 1500, and at a sample rate of 30000 the unit is 1500 * 0.5 / 30000 = 0.025. A zero rate
    // gives 0 instead of a division by zero.
    parameters.rangeUnit = sampleRate > 0 ? speedOfSound * 0.5 / sampleRate : 0.0;
    parameters.spreadingGain = m_sonar.GetSpreadGain();
    network->ForwardSurveyTarget(record, entryCount, values, parameters, time);
}

} // namespace lmr
