#pragma once
// Finds which COM ports exist and which of them someone else holds.

#include "transport/LumoraHal.h"

#include <functional>
#include <optional>
#include <string>

namespace rdx {

// The host's name of a port: "COM3" below 10, "\\.\COM12" from 10 on.
std::string comPortName(int port);

// Device path for a host port name; nothing when the name has no device.
using DevicePathResolver = std::function<std::optional<std::string>(const std::string& portName)>;

// Tries ports 1 to 254 in order while keepProbing() says so. A port whose
// device opens is listed as (port, false) and closed again; one held
// exclusively by another user (EBUSY) as (port, true); any other failure
// leaves it out.
UsbPortList probeComPorts(const DevicePathResolver& resolve, const std::function<bool()>& keepProbing);

// The same over the process-wide COM port table.
UsbPortList probeMappedComPorts(const std::function<bool()>& keepProbing);

} // namespace rdx
