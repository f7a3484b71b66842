/*
 * Builds rotation matrices about the three axes, angles in radians, and chains them for the array
 * frame and the attitude.
 */
#include "usbl/Rotations.h"

#include <cmath>

namespace zephalnav {

Eigen::Matrix3d rotX(double a)
{
    Eigen::Matrix3d m;
    m << 1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a);
    return m;
}

Eigen::Matrix3d rotY(double a)
{
    Eigen::Matrix3d m;
    m << std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a);
    return m;
}

Eigen::Matrix3d rotZ(double a)
{
    Eigen::Matrix3d m;
    m << std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1;
    return m;
}

Eigen::Matrix3d arrayRotation()
{
    const double q = M_PI / 4;
    // The turn about Y is -atan(0.7071), about -35.26 degrees; rotZ(0) is the identity.
    return rotY(-std::atan(std::sin(q))) * rotX(q) * rotZ(0);
}

Eigen::Matrix3d attitudeRotation(double heading, double pitch, double roll)
{
    // The rightmost factor acts first on a vector: roll, then pitch, then heading.
    return rotZ(heading) * rotY(-pitch) * rotX(-roll);
}

} // namespace zephalnav
