#pragma once
// The five calls through which the GUI client reaches the back end, and the router.

#include "console/IClient.h"
#include "console/IDevice.h"

#include <cstdint>

namespace console {

uint32_t registerClient(uint16_t node, const ClientCallback& callback, IClient** client);
uint32_t unregisterClient(IClient* client, uint16_t node);
uint32_t getProperty(IClient* client, uint16_t node, uint32_t id, uint32_t size, void* output);
uint32_t setParam(IClient* client, uint16_t node, uint32_t id, uint32_t size, const void* data);
uint32_t setProperty(IClient* client, uint16_t node, uint32_t id, uint32_t size, const void* data);

// Completes the header, hands recordable messages to the recorders and publishes.
void onDeviceMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                     const uint8_t* data);

} // namespace console
