#pragma once
// Rotation matrices of the USBL processor.

#include <Eigen/Dense>

namespace zephalnav {

Eigen::Matrix3d rotX(double a);
Eigen::Matrix3d rotY(double a);
Eigen::Matrix3d rotZ(double a);
// Ry(-atan(sin 45 deg)) * Rx(45 deg) * Rz(0): baseline frame to array frame.
Eigen::Matrix3d arrayRotation();
// Rz(heading) * Ry(-pitch) * Rx(-roll), radians.
Eigen::Matrix3d attitudeRotation(double heading, double pitch, double roll);

} // namespace zephalnav
