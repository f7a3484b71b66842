#pragma once
// The compass record a camera's heading filter gets from a vehicle's data
// record: the heading when the vehicle flags it, pitch and roll when it flags
// its attitude, named after the vehicle ("Vehicle Data Port" in the Outland
// mode, else "SeaBotix vLBV").

#include "devices/vehicle/records/VehicleRecords.h"
#include "vqf/SensorDataRecords.h"

namespace gui {

// False when the vehicle flags neither its heading nor its attitude: nothing to pass on.
bool compassFromVehicle(const VQF::VLBVControlsRecord& vehicle, bool outlandMode, VQF::CompassDataRecord& compass);

} // namespace gui
