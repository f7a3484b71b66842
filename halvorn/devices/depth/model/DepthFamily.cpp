/*
 * Packs lambdas for the model, node, settings panel and default view into one DeviceFamily and
 * registers it under the depth type id. Nothing is built here: the lambdas capture nothing and
 * make their objects when called, so they do not depend on this function's locals.
 */
#include "devices/depth/model/DepthFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/node/DeviceDepthNode.h"
#include "devices/depth/panel/DeviceDepthProps.h"
#include "devices/depth/views/DeviceDepthWidget.h"

namespace gui {

void registerDepthFamily()
{
    DeviceFamily depth;
    depth.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceDepth>(record); };
    // A device of another model class yields null in place of a node or, below, a panel.
    depth.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceDepth>(device))
            return nullptr;
        return new DeviceDepthNode(device, nodeID);
    };
    depth.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceDepth>(device);
        return model ? new DeviceDepthProps(model, parent) : nullptr;
    };
    depth.makeDefaultView = [](QWidget* parent) -> QWidget* { return new DeviceDepthWidget(parent); };
    registerDeviceFamily({DeviceDepth::kTypeId}, depth);
    registerViewWidget(QString::fromLatin1(DeviceDepthWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceDepthWidget(parent); });
}

} // namespace gui
