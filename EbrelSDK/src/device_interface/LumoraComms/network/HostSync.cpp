// The host's sync functions (roll, sector angle, time) and the detection
// records that need their answers. The host's answer may wait for a thread
// of its own that is in an export, and every export may wait for a library
// lock: so they are called with no library lock held, the routing's receive
// lock included, on the thread that made the record.
#include "network/LumoraNetwork.h"

#include "detection/DetectionReception.h"
#include "sonar/LmrSonar.h"
#include "survey/SurveyRecords.h"

#include "transport/LockOrder.h"

#include <algorithm>

namespace lmr {

bool CLumoraNetwork::askRollAndSector(double timeSeconds, uint16_t sonarId, float& roll, float& start, float& end)
{
    if (!m_activeRollCorrection)
        return false;
    const LmrRollSyncFunction rollSync = m_rollSync.load();
    const LmrSectorAngleSyncFunction sectorSync = m_sectorSync.load();
    if (!rollSync || !sectorSync)
        return false;
    if constexpr (lockorder::Checked)
        lockorder::checkSyncCallOut("calling the host's roll and sector-angle sync functions");
    roll = start = end = 0.0f;
    rollSync(timeSeconds, sonarId, &roll);
    sectorSync(sonarId, &start, &end);
    return true;
}

survey::ConvertedTime CLumoraNetwork::convertTime(uint64_t microseconds)
{
    survey::ConvertedTime time;
    const LmrTimeSyncFunction convert = m_timeSync.load();
    if (!convert)
        return time;
    if constexpr (lockorder::Checked)
        lockorder::checkSyncCallOut("calling the host's time sync function");
    time.converted = convert(microseconds, &time.seconds, &time.microseconds) != 0;
    return time;
}

void CLumoraNetwork::completeDetectionRecord(CLmrSonar& sonar, std::vector<uint8_t>&& record,
                                             const detection::HostQuestions& questions)
{
    const auto ask = [this, questions] {
        detection::IDetectionHost::HostInputs inputs;
        if (questions.roll)
            inputs.rollKnown = askRollAndSector(questions.pingTimeSeconds, questions.sonarId, inputs.roll.roll,
                                                inputs.roll.start, inputs.roll.end);
        if (questions.time)
            inputs.time = convertTime(questions.pingTimeUs);
        return inputs;
    };
    if (!lockorder::holdsLock()) {
        // Nothing held: the caller keeps the sonar for the call.
        sonar.detectionReception().finish(record, ask());
        return;
    }
    // Identity only: the weak reference keeps the sonar's control block, so
    // another sonar can never pass for it, and never keeps the sonar itself.
    std::weak_ptr<CLmrSonar> owner = sonar.weak_from_this();
    heldreports::holdTask(this, [this, ask, owner = std::move(owner), record = std::move(record)]() mutable {
        const detection::IDetectionHost::HostInputs inputs = ask();
        std::lock_guard lock(m_receiveMutex);
        const RoutingPass pass;
        if (!m_acceptInput)
            return;
        // Released under the receive lock, as on the receive path: the
        // deletion that removed a sonar waits for it to drop the last
        // reference itself.
        const SonarView sonars = sonarSnapshot();
        CLmrSonar* const listed = listedSonar(sonars, owner);
        if (listed == nullptr)
            return;   // removed while the host answered: its record goes with it
        listed->detectionReception().finish(record, inputs);
    });
}

} // namespace lmr
