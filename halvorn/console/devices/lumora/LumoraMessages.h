#pragma once
// Blocks the imaging-sonar device exchanges with the GUI inside the
// process: property blocks with text, the firmware-programming status
// published as message 17 and the count of lost pings as message 39. Texts
// are fixed, NUL-terminated arrays.

#include "console/CommonInterfaceHeader.h"
#include "console/HostAddressRequest.h"
#include "console/devices/lumora/LumoraAuxConfig.h"

#include <cstdint>

namespace console {

// Property 20: program the sonar's firmware from an image file.
struct FirmwareUpdateRequest {
    char path[4096] = {};
    uint8_t option = 0;
};

// Message 17: progress of a firmware programming.
struct FirmwareStatusMessage {
    CommonInterfaceHeader header;
    uint8_t padding[3] = {};
    char text[256] = {};
    int32_t progressPercent = 0;
    int32_t state = 0;   // 0 started, 1 succeeded, 2 complete, 3 failed or aborted, 4 back in normal mode
};

constexpr uint32_t kFirmwareStatusMessage = 17;

// Message 39, on the device's own channel with every status and whenever the
// count changes: the pings the sonar sent that were not handed on whole
// since the device was made. Not recorded.
struct LostPingsMessage {
    CommonInterfaceHeader header;
    uint8_t padding[3] = {};
    uint32_t lostPings = 0;
};

constexpr uint32_t kLostPingsMessage = 39;

} // namespace console
