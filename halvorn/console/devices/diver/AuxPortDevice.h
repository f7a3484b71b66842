#pragma once
// The device of one aux serial port of the diver's sonar, made apart from
// the sonar device's own code: the aux device's headers and the imaging
// sonar's each carry their own layout of the aux configuration.

#include "console/IDevice.h"

#include <cstdint>

namespace console {

struct AuxPortRequest {
    uint8_t port = 0;              // 0 or 1
    uint32_t processorType = 0;
    uint32_t baud = 0;
    uint32_t portId = 0;
};

// An aux device (type 33 for port 0, 34 for port 1) placed in the node
// table and opened with the request; its V4 data go to `forwarder`. Null
// when it could not be placed.
DevicePtr makeAuxPortDevice(IDevice* forwarder, uint32_t sonarId, const AuxPortRequest& request);

} // namespace console
