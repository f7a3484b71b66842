/*
 * Puts this family's model and node makers into the given device family, registers it for four
 * device types and installs the replay hook.
 */
#include "devices/mechanical/model/MechanicalSonarFamily.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarReplayHook.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"

namespace gui {

void registerMechanicalSonarFamily(DeviceFamily sonar)
{
    sonar.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceMechanicalSonar>(record); };
    sonar.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A device of another class gets no node, as the node is built for this model.
        if (!std::dynamic_pointer_cast<DeviceMechanicalSonar>(device))
            return nullptr;
        return new DeviceMechanicalSonarNode(device, nodeID);
    };
    registerDeviceFamily({7, 8, 10, 26}, sonar);
    registerMechanicalSonarReplayHook();
}

} // namespace gui
