#pragma once
// Registers the vehicle's model and node for device types 49 and 52.
// `made` connects each new vehicle to the device list's and the device
// controller's reports; liveData tells the nodes whether live data is on.

#include "devices/vehicle/model/DeviceVehicle.h"

#include <functional>
#include <memory>

namespace gui {

void registerVehicleFamily(VehicleSurroundings surroundings, std::function<bool()> liveData,
                           std::function<void(const std::shared_ptr<DeviceVehicle>&)> made);

} // namespace gui
