#pragma once
// Registers the sensor hub (types 6 and 42) with the device factories:
// its model, client node and properties panel. GUI thread, at start-up.

#include "devices/sensorhub/model/HubPortName.h"

namespace gui {

// `portLookup` gives the COM port assigned to a named hub port for the panel.
void registerSensorHubFamily(HubPortLookup portLookup);

} // namespace gui
