#include "devices/camera/node/VehicleHeading.h"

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
    // At most 16 characters, as the heading filter compares them.
    const char* name = outlandMode ? "Vehicle Data Port" : "SeaBotix vLBV";
    std::strncpy(compass.sourceName, name, 16);
    return true;
}

} // namespace gui
