/*
 * Tells the device framework how to build what belongs to an altimeter: model, node, panel,
 * renderer and default view. One set of factories serves two device types, and a copy of it with
 * another model factory serves a third. The view widgets are registered apart from that, by layout
 * name.
 */
#include "devices/altimeter/model/AltimeterFamily.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/views/AltimeterSignalIndicator.h"
#include "devices/altimeter/views/DeviceAltimeterControls.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "devices/altimeter/views/DeviceAltimeterWidget.h"
#include "framework/base/DeviceFactory.h"

namespace gui {

void registerAltimeterFamily()
{
    DeviceFamily altimeter;
    altimeter.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceAltimeter>(record); };
    // The cast is a type check only: the node is given the base pointer. A device that is no
    // DeviceAltimeter yields null instead of a node that would work on the wrong model.
    altimeter.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceAltimeter>(device))
            return nullptr;
        return new DeviceAltimeterNode(device, nodeID);
    };
    altimeter.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceAltimeter>(device);
        return model ? new DeviceAltimeterProps(model, parent) : nullptr;
    };
    altimeter.makeRenderer = [](const DeviceBasePtr& device) -> QObject* {
        auto model = std::dynamic_pointer_cast<DeviceAltimeter>(device);
        return model ? new opengl::DeviceAltiRenderer(model) : nullptr;
    };
    altimeter.makeDefaultView = [](QWidget* parent) -> QWidget* { return new DeviceAltimeterWidget(parent); };
    // Both generations share one model class, which is told them apart by the device type handed
    // to makeDevice.
    registerDeviceFamily({DeviceAltimeter::kTypeId, DeviceAltimeter::kMk2TypeId}, altimeter);

    registerViewWidget(QString::fromLatin1(DeviceAltimeterWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceAltimeterWidget(parent); });
    registerViewWidget(QString::fromLatin1(DeviceAltimeterToolBar::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceAltimeterToolBar(parent); });
    registerViewWidget(QString::fromLatin1(DeviceAltimeterControls::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceAltimeterControls(parent); });
    registerViewWidget(QString::fromLatin1(AltimeterSignalIndicator::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new AltimeterSignalIndicator(parent); });

    // Copied once all factories are set, since a factory assigned to `altimeter` later would not
    // reach the copy. The copied node, panel and renderer factories still cast to DeviceAltimeter,
    // so they give null for a DeviceAuxAltimeter unless it derives from that class.
    DeviceFamily auxAltimeter = altimeter;
    auxAltimeter.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceAuxAltimeter>(record); };
    registerDeviceFamily({DeviceAuxAltimeter::kTypeId}, auxAltimeter);
}

} // namespace gui
