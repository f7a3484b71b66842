#include "devices/camera/node/VehicleHeading.h"

#include <algorithm>
#include <cstring>

namespace gui {

bool compassFromVehicle(const VQF::VLBVControlsRecord& vehicle, bool outlandMode, VQF::CompassDataRecord& compass)
{
    compass = VQF::CompassDataRecord();
    if (vehicle.presence & VQF::VLBVControlsRecord::HeadingPresent) {
        compass.heading = vehicle.heading;
        compass.statusFlags |= VQF::CompassDataRecord::HeadingValid;
    }
    if (vehicle.presence & VQF::VLBVControlsRecord::AttitudePresent) {
        compass.pitch = vehicle.pitch;
        compass.roll = vehicle.roll;
        compass.statusFlags |= VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid;
    }
    if (compass.statusFlags == 0)
        return false;
    // At most 16 characters, as the heading filter compares them; the rest
    // of the slot stays zero and ends the name.
    const char* name = outlandMode ? "Vehicle Data Port" : "SeaBotix vLBV";
    std::memcpy(compass.sourceName, name, std::min<std::size_t>(std::strlen(name), 16));
    return true;
}

} // namespace gui
