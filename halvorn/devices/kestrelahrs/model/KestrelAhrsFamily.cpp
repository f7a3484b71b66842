/*
 * Hands the framework the factories for device type 43: how to build its model, its client node,
 * its settings panel and its views. Each factory is a lambda that constructs its object only when
 * called. The node and panel factories first check that the device they are given really is a
 * DeviceKestrelAHRS.
 */
#include "devices/kestrelahrs/model/KestrelAhrsFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "devices/kestrelahrs/panel/DeviceKestrelAHRSProps.h"
#include "devices/kestrelahrs/views/DeviceKestrelAHRSWidget.h"
#include "devices/kestrelahrs/views/DeviceKestrelToolbar.h"

namespace gui {

void registerKestrelAhrsFamily()
{
    DeviceFamily family;
    family.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceKestrelAHRS>(record); };
    // A device of another class gives a null node, so a caller has to be ready for null here and
    // from makePanel.
    family.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceKestrelAHRS>(device))
            return nullptr;
        return new DeviceKestrelAHRSNode(device, nodeID);
    };
    family.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceKestrelAHRS>(device);
        return model ? new DeviceKestrelAHRSProps(model, parent) : nullptr;
    };
    family.makeDefaultView = [](QWidget* parent) -> QWidget* { return new DeviceKestrelAHRSWidget(parent); };
    registerDeviceFamily({DeviceKestrelAHRS::kTypeId}, family);
    // Registers the default view's class a second time under its layout type string, so both
    // routes build the same widget.
    registerViewWidget(QString::fromLatin1(DeviceKestrelAHRSWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceKestrelAHRSWidget(parent); });
    registerViewWidget(QString::fromLatin1(DeviceKestrelToolbar::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceKestrelToolbar(parent); });
}

} // namespace gui
