#pragma once
// Registers the GPS receiver (type 34) with the device factories: its model and its node.

#include "devices/gps/model/DeviceGps.h"

namespace gui {

// Each model made finds the program's other devices through `devices`.
void registerGpsFamily(DeviceGps::DeviceListLookup devices = {});

} // namespace gui
