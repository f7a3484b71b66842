#pragma once
// Registers the GPS receiver (type 34) with the device factories: its model and its node.

#include "devices/gps/model/DeviceGps.h"

namespace gui {

// Each model made finds the program's other devices through `devices` and their
// nodes through `nodes`; `hookup`, when given, connects each new model to the program.
void registerGpsFamily(DeviceGps::DeviceListLookup devices = {}, DeviceGps::NodeIdLookup nodes = {},
                       std::function<void(const std::shared_ptr<DeviceGps>&)> hookup = {});

} // namespace gui
