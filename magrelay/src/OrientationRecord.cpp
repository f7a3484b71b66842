#include "OrientationRecord.h"

namespace magrelay {

XsensOrientationRecord makeOrientationRecord(const kit::DataPacket& packet)
{
    const kit::EulerAngles euler = packet.orientationEuler();
    const kit::Quaternion q = packet.orientationQuaternion();
    const kit::Vector3 field = packet.calibratedMagneticField.value_or(kit::Vector3{});
    return XsensOrientationRecord{{euler.pitch, euler.roll, euler.yaw},
                                  {euler.roll, euler.pitch, euler.yaw},
                                  {q.w, q.x, q.y, q.z},
                                  {field.x, field.y, field.z}};
}

void deliverOrientations(IMfmXsens& host, unsigned int deviceNumber, const std::vector<kit::DataPacket>& packets)
{
    for (const auto& packet : packets) {
        if (!packet.containsOrientation())
            continue;
        const XsensOrientationRecord record = makeOrientationRecord(packet);
        host.onOrientationData(deviceNumber, &record, static_cast<int>(sizeof record));
    }
}

} // namespace magrelay
