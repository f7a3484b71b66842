#pragma once
// The back end's device of a mechanical scanning-sonar head on a serial
// line: the generic serial device with the V4 packet processing, which also
// takes the scanning-sonar client node's commands (property 3): each command
// is checked against the block length its code carries and goes to the head
// as one V4 packet of that message type holding a copy of the block. The
// head's replies reach the bus as the generic device publishes node replies;
// the replies of a hand controller plugged into the head go out as
// remote-control data (message type 31, kind 8).
//
// A sub-bottom profiler head (back-end type 5, opened as device kind 15)
// speaks the same V4 protocol; the device made for it checks the commands
// against the profiler's block lengths instead.

#include "console/devices/generic/GenericDevice.h"

namespace console {

class ScanningSonarDevice : public GenericDevice {
public:
    static constexpr int32_t kDeviceType = 3;
    static constexpr int32_t kProfilerDeviceType = 5;

    // `deviceType` is kDeviceType or kProfilerDeviceType.
    explicit ScanningSonarDevice(uint32_t deviceId, int32_t deviceType = kDeviceType);
    ~ScanningSonarDevice() override;

    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    void onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data) override;

private:
    uint32_t sendCommand(const void* data);

    const bool m_profiler;
};

} // namespace console
