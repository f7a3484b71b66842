// What the sonar network keeps and forwards for its hubs: the serial-command
// sequence numbers and the hubs' serial data for the survey output.
#include "network/LumoraNetwork.h"

#include "hub/LmrHub.h"
#include "survey/SurveyNetwork.h"

namespace lmr {

uint16_t CLumoraNetwork::takeHubSequence(uint8_t port)
{
    if (port >= m_hubSequence.size())
        return 0;
    return static_cast<uint16_t>(m_hubSequence[port].fetch_add(1));
}

void CLumoraNetwork::setHubTimings(const HubTimings& timings)
{
    std::lock_guard lock(m_hubTimingsMutex);
    m_hubTimings = timings;
}

HubTimings CLumoraNetwork::hubTimings()
{
    std::lock_guard lock(m_hubTimingsMutex);
    return m_hubTimings;
}

// The survey records of a hub's serial data carry the host's converted time:
// on a thread that holds a library lock (the receive path) they are built
// once it has let go of its last one, in their turn among the records for
// the host. They need nothing of the hub but what is copied here.
void CLumoraNetwork::ForwardSurveyHubMessage(const CLmrHub& hub, const uint8_t* message, uint32_t length)
{
    auto survey = surveyNetwork();
    if (!survey)
        return;
    survey::PortCharacterTimes times{};
    for (uint8_t port = 0; port < times.size(); ++port)
        times[port] = hub.GetCharTimeMicroseconds(port);
    const uint16_t hubId = hub.GetDeviceID();
    if (!lockorder::holdsLock()) {
        survey->ForwardHubData(hubId, message, length, times);
        return;
    }
    heldreports::holdTask(this, [survey = std::move(survey), hubId, times,
                                 bytes = std::vector<uint8_t>(message, message + length)] {
        survey->ForwardHubData(hubId, bytes.data(), bytes.size(), times);
    });
}

void CLumoraNetwork::ForwardSurveyHubBytes(const CLmrHub& hub, uint8_t port, const uint8_t* bytes, uint32_t length,
                                           uint64_t timeUs)
{
    auto survey = surveyNetwork();
    if (!survey)
        return;
    const uint16_t hubId = hub.GetDeviceID();
    const uint32_t characterTime = hub.GetCharTimeMicroseconds(port);
    if (!lockorder::holdsLock()) {
        survey->ForwardHubLine(hubId, port, bytes, length, timeUs, characterTime);
        return;
    }
    heldreports::holdTask(this, [survey = std::move(survey), hubId, port, timeUs, characterTime,
                                 line = std::vector<uint8_t>(bytes, bytes + length)] {
        survey->ForwardHubLine(hubId, port, line.data(), line.size(), timeUs, characterTime);
    });
}

} // namespace lmr
