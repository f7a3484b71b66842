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

void CLumoraNetwork::ForwardSurveyHubMessage(const CLmrHub& hub, const uint8_t* message, uint32_t length)
{
    const auto survey = surveyNetwork();
    if (!survey)
        return;
    survey::PortCharacterTimes times{};
    for (uint8_t port = 0; port < times.size(); ++port)
        times[port] = hub.GetCharTimeMicroseconds(port);
    survey->ForwardHubData(hub.GetDeviceID(), message, length, times);
}

void CLumoraNetwork::ForwardSurveyHubBytes(const CLmrHub& hub, uint8_t port, const uint8_t* bytes, uint32_t length,
                                           uint64_t timeUs)
{
    if (const auto survey = surveyNetwork())
        survey->ForwardHubLine(hub.GetDeviceID(), port, bytes, length, timeUs, hub.GetCharTimeMicroseconds(port));
}

} // namespace lmr
