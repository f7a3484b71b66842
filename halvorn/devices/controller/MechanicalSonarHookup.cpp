// The scanning sonars' view of the program: the listed devices with their
// bound nodes, the charts that show a sonar, the focused view's device, and
// the device list's and nodes' events each sonar follows.

#include "devices/controller/DeviceController.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarReplayInput.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "gui/ClientNode.h"
#include "devices/mechanical/views/FocusedView.h"

#include <algorithm>

namespace gui {

namespace {

// Takes a snapshot of the list with node numbers; a device without a node keeps the default nodeId
// of ListedDevice. The const_cast is there because deviceList() is not const, and the list is only
// read.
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

// The first chart that shows the sonar decides, and the result is empty when none does. Devices
// are compared by address, as the caller has only a plain pointer.
std::optional<app::CLatLong> chartOriginOf(DeviceController& controller, const DeviceBase* sonar)
{
    for (const DeviceBasePtr& device : controller.deviceList().devices()) {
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

// Call this once per controller, since every call adds another set of connections. The callbacks
// capture this and are stored outside the controller, so removeMechanicalSonarHookup must run
// before the controller goes.
void DeviceController::installMechanicalSonarHookup()
{
    MechanicalSonarSurroundings surroundings;
    surroundings.listedDevices = [this] { return listedDevices(*this); };
    surroundings.chartOriginOf = [this](const DeviceBase* sonar) { return chartOriginOf(*this, sonar); };
    surroundings.focusedDeviceID = [] { return views::focusedViewDeviceID(); };
    setMechanicalSonarSurroundings(std::move(surroundings));
    connect(this, &DeviceController::clientNodeAdded, this,
            [this] { forEachScanningSonar(m_list, [](DeviceMechanicalSonar& sonar) { sonar.onNodeAdded(); }); });
    // The only one of the three events that hands its node number on; the other two just tell each
    // sonar that something was added.
    connect(this, &DeviceController::genericNodeConnected, this, [this](ushort node) {
        forEachScanningSonar(m_list, [node](DeviceMechanicalSonar& sonar) { sonar.onGenericNodeAdded(node); });
    });
    connect(&m_list, &DeviceList::DeviceAdded, this,
            [this] { forEachScanningSonar(m_list, [](DeviceMechanicalSonar& sonar) { sonar.onDeviceAdded(); }); });
}

// Replaces the callbacks with empty ones. The signal connections stay until the controller or the
// list is destroyed.
void DeviceController::removeMechanicalSonarHookup() { setMechanicalSonarSurroundings({}); }

bool DeviceController::routeMechanicalSonarReply(uint deviceID, const RawV4Reply& reply)
{
    DeviceMechanicalSonar* target = nullptr;
    for (const DeviceBasePtr& device : m_list.devices()) {
        auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        const ClientNodePtr node = sonar ? getClientNode(device) : ClientNodePtr();
        // The node outranks the ID: a reply from node 5 goes to the sonar bound to node 5, even if
        // another sonar has the reply's device ID.
        if (node && node->nodeID() == reply.nodeId) {
            target = sonar;
            break;
        }
    }
    if (!target)
        target = dynamic_cast<DeviceMechanicalSonar*>(m_list.findMechanicalSonarById(static_cast<std::uint16_t>(deviceID)).get());
    // False means that no sonar was found or that it refused the bytes, so the caller can offer
    // the reply elsewhere.
    return target && takeReplayedReply(*target, reply.bytes.data(), reply.bytes.size());
}

} // namespace gui
