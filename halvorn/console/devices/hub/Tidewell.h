#pragma once
// The sensor hub (device type 29): a generic device whose processor decodes
// the replies of the sensors behind the hub.

#include "console/devices/hub/HubDevice.h"

namespace console {

class Tidewell : public HubDevice {
public:
    static constexpr int32_t kDeviceType = 29;

    explicit Tidewell(uint32_t deviceId);
    ~Tidewell() override;

    // The generic handling and its status: on property 3 the GUI's requests
    // (configuration, reboot, firmware, acknowledge, query) become packets
    // to the hub, written to its port.
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    void onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data) override;
};

} // namespace console
