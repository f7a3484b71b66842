// The scanning sonars' view of the program: the listed devices with their
// bound nodes, the charts that show a sonar, the focused view's device, and
// the device list's and nodes' events each sonar follows.

#include "devices/mechanical/views/MechanicalSonarHookup.h"

#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "gui/ClientNode.h"
#include "devices/mechanical/views/FocusedView.h"

#include <algorithm>

namespace gui {

namespace {

// Builds a new list on each call, in device list order. A device without a bound node is still
// listed, with nodeId left at its initial value.
std::vector<ListedDevice> listedDevices(const DeviceController& controller)
{
    std::vector<ListedDevice> out;
    for (const DeviceBasePtr& device : const_cast<DeviceController&>(controller).deviceList().devices()) {
        ListedDevice entry;
        entry.device = device;
        if (const ClientNodePtr node = controller.getClientNode(device))
            entry.nodeId = node->nodeID();
        out.push_back(std::move(entry));
    }
    return out;
}

// The first chart in list order that shows the sonar decides, even if later charts show it as
// well. No such chart gives nullopt.
std::optional<app::CLatLong> chartOriginOf(DeviceController& controller, const DeviceBase* sonar)
{
    for (const DeviceBasePtr& device : controller.deviceList().devices()) {
        // The type id is compared first, so the cast is tried only on charts; either test failing
        // leaves null and the device is passed over.
        const auto* chart = device->typeId() == DeviceChart::kTypeId ? dynamic_cast<DeviceChart*>(device.get()) : nullptr;
        if (!chart)
            continue;
        const auto& shown = chart->chartDevices();
        if (std::any_of(shown.begin(), shown.end(), [sonar](const DeviceBasePtr& d) { return d.get() == sonar; }))
            return toAppLatLong(chart->settings.displayOrigin);   // without its offsets
    }
    return std::nullopt;
}

template <typename Call>
void forEachScanningSonar(DeviceList& list, Call call)
{
    for (const DeviceBasePtr& device : list.devices())
        if (auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get()))
            call(*sonar);
}

} // namespace

void registerMechanicalSonarHookup()
{
    ControllerHook hook;
    // The functions stored here hold the controller by reference, so they must not be called once
    // it is gone; detach replaces them with empty ones.
    hook.attach = [](DeviceController& controller, QObject& context) {
        MechanicalSonarSurroundings surroundings;
        surroundings.listedDevices = [&controller] { return listedDevices(controller); };
        surroundings.chartOriginOf = [&controller](const DeviceBase* sonar) { return chartOriginOf(controller, sonar); };
        surroundings.focusedDeviceID = [] { return views::focusedViewDeviceID(); };
        setMechanicalSonarSurroundings(std::move(surroundings));
        // The lambdas below copy this pointer, as they outlive the local variable. The connections
        // have context as receiver object and end when it is destroyed, so the list has to last as
        // long as context does.
        DeviceList* list = &controller.deviceList();
        QObject::connect(&controller, &DeviceController::clientNodeAdded, &context,
                         [list] { forEachScanningSonar(*list, [](DeviceMechanicalSonar& sonar) { sonar.onNodeAdded(); }); });
        QObject::connect(&controller, &DeviceController::genericNodeConnected, &context, [list](ushort node) {
            forEachScanningSonar(*list, [node](DeviceMechanicalSonar& sonar) { sonar.onGenericNodeAdded(node); });
        });
        QObject::connect(list, &DeviceList::DeviceAdded, &context,
                         [list] { forEachScanningSonar(*list, [](DeviceMechanicalSonar& sonar) { sonar.onDeviceAdded(); }); });
    };
    // Clears only the three stored functions; the signal connections are left to end with their
    // context object.
    hook.detach = [] { setMechanicalSonarSurroundings({}); };
    registerControllerHook("scanning sonar hookup", std::move(hook));
}

} // namespace gui
