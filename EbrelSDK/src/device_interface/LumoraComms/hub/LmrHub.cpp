#include "hub/LmrHub.h"

namespace lmr {

CLmrHub::CLmrHub(CLumoraNetwork* network) : CLmrDevice(network)
{
    setModelCode(HubModelCode);
}

void CLmrHub::OnMessage(uint32_t, const uint8_t*)
{
    countReceivedMessage();
}

} // namespace lmr
