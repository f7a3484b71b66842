#pragma once
// One data packet of the sensor as the kit hands it over: what it carries of
// the orientation and the magnetic field.

#include "Magrelay/MagrelayExport.h"

#include <optional>

namespace magrelay::kit {

struct EulerAngles {
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
};

// Scalar first, as the kit orders it.
struct Quaternion {
    double w = 1;
    double x = 0;
    double y = 0;
    double z = 0;
};

struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct MAGRELAY_EXPORT DataPacket {
    std::optional<Quaternion> quaternion;
    std::optional<EulerAngles> euler;
    std::optional<Vector3> calibratedMagneticField;

    bool containsOrientation() const { return quaternion.has_value() || euler.has_value(); }
    // Either form from whichever the packet carries; degrees, the aerospace
    // sequence (yaw about z, then pitch about y, then roll about x).
    EulerAngles orientationEuler() const;
    Quaternion orientationQuaternion() const;
};

} // namespace magrelay::kit
