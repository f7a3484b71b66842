#pragma once
// A sensor hub on the network. Its message handling and commands are added
// with the hub support; for now the network can keep, route to and age hubs.

#include "device/LmrDevice.h"

namespace lmr {

class CLmrHub : public CLmrDevice {
public:
    static constexpr int32_t HubModelCode = 128;

    explicit CLmrHub(CLumoraNetwork* network);
    void OnMessage(uint32_t count, const uint8_t* message);
};

} // namespace lmr
