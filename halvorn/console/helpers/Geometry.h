#pragma once
// Angle and range conversions of the back end's devices.

#include <cstdint>

namespace console {

struct Quaternion {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct PolarPoint {
    double range = 0.0;
    double bearing = 0.0;   // degrees, 0 up to 360
};

// Angles in degrees: a1 about z, a2 about y, a3 about x.
Quaternion eulerToQuaternion(double a1, double a2, double a3);

// Bearing measured from the x axis towards y.
PolarPoint cartesianToPolar(double y, double x);

// Two-way travel time in device counts (1/2000 of the speed unit) to range, and back.
double twoWayTimeToRange(uint16_t count, double soundSpeed);
// 0 when the sound speed is not a positive number; saturates at the largest count.
uint32_t rangeToTwoWayTime(uint16_t range, double soundSpeed);

} // namespace console
