/*
 * Fills one DeviceFamily record with factory lambdas and registers it under type 62, so the
 * framework can make this sonar's model, node, panel and default view without naming their
 * classes.
 */
#include "devices/sonar3d/model/Sonar3DFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/node/Device3DSonarNode.h"
#include "devices/sonar3d/panel/Device3DSonarProps.h"
#include "devices/sonar3d/views/Device3DSonarWidget.h"

namespace gui {

void registerSonar3DFamily()
{
    DeviceFamily sonar;
    sonar.makeDevice = [](const DeviceType& record) { return std::make_shared<Device3DSonar>(record); };
    // The cast serves as a type check: a device of another model gets no node, while the node
    // itself is given the base pointer.
    sonar.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<Device3DSonar>(device))
            return nullptr;
        return new Device3DSonarNode(device, nodeID);
    };
    sonar.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<Device3DSonar>(device);
        return model ? new Device3DSonarProps(model, parent) : nullptr;
    };
    sonar.makeDefaultView = [](QWidget* parent) -> QWidget* { return new sonar3d::Device3DSonarWidget(parent); };
    registerDeviceFamily({Device3DSonar::kTypeId}, sonar);
    sonar3d::registerDevice3DSonarWidget();
}

} // namespace gui
