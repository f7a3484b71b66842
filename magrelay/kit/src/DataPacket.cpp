#include "MagrelayKit/DataPacket.h"

#include <algorithm>
#include <cmath>

namespace magrelay::kit {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesPerRadian = 180.0 / Pi;

EulerAngles toEuler(const Quaternion& q)
{
    EulerAngles e;
    e.roll = std::atan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y)) * DegreesPerRadian;
    // Clamped: rounding can push the sine just past 1 at the poles.
    e.pitch = std::asin(std::clamp(2 * (q.w * q.y - q.z * q.x), -1.0, 1.0)) * DegreesPerRadian;
    e.yaw = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * DegreesPerRadian;
    return e;
}

Quaternion toQuaternion(const EulerAngles& e)
{
    const double cr = std::cos(e.roll / DegreesPerRadian / 2), sr = std::sin(e.roll / DegreesPerRadian / 2);
    const double cp = std::cos(e.pitch / DegreesPerRadian / 2), sp = std::sin(e.pitch / DegreesPerRadian / 2);
    const double cy = std::cos(e.yaw / DegreesPerRadian / 2), sy = std::sin(e.yaw / DegreesPerRadian / 2);
    return {cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
            cr * cp * sy - sr * sp * cy};
}

} // namespace

EulerAngles DataPacket::orientationEuler() const
{
    if (euler)
        return *euler;
    return quaternion ? toEuler(*quaternion) : EulerAngles{};
}

Quaternion DataPacket::orientationQuaternion() const
{
    if (quaternion)
        return *quaternion;
    return euler ? toQuaternion(*euler) : Quaternion{};
}

} // namespace magrelay::kit
