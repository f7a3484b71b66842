// The controller's auxiliary-port devices: the compasses and altimeters on a
// sonar's auxiliary ports, found, made and linked to their sonar.
#include "framework/controller/DeviceController.h"

#include "framework/base/AuxPortHost.h"
#include "framework/base/DeviceAux.h"
#include "framework/base/DeviceFactory.h"

#include "application/cmdline/RunModes.h"

namespace gui {

// Keeps the sensors on sonars' auxiliary ports in step with node events and with the ports'
// settings. Both paths first find the sonar, then look up its sensor by parent and port; for
// imaging sonars, the sonar found may hand over to the head that owns the ports. The link is read
// from the sensor's side, so lookups scan the device list. Where a port needs a sensor and has
// none, both paths end in addAuxDevice, which prefers an unlinked device already in the list to a
// new one.
DeviceBasePtr DeviceController::findNodeDevice(const DeviceBasePtr& parent, unsigned port) const
{
    // Without this check a null parent would match any unlinked sensor on that port, whose
    // lockParent() is null too.
    if (!parent)
        return {};
    for (const DeviceBasePtr& d : m_list.devices())
        if (const auto* aux = dynamic_cast<const DeviceAux*>(d.get()))
            if (aux->lockParent() == parent && aux->portIndex() == port)
                return d;
    return {};
}

// The reverse lookup of findNodeDevice. The port is written only for an auxiliary device that is
// in the list; the result may still be null then, when the sensor has no parent.
DeviceBasePtr DeviceController::findAuxParent(const DeviceBasePtr& device, unsigned& port) const
{
    if (!device || !m_list.contains(device))
        return {};
    const auto* aux = dynamic_cast<const DeviceAux*>(device.get());
    if (!aux)
        return {};
    port = aux->portIndex();
    return aux->lockParent();
}

namespace {

// Both ends count; within the range the lowest bit of the node ID gives the port, so 110 is port 0
// and 111 is port 1.
bool isImagingSonarAuxNode(ushort nodeID) { return nodeID >= 110 && nodeID <= 129; }

// The sonar whose ports a device id's aux nodes are: a group of heads shares
// its first head's id and hands its ports' sensors to that head.
DeviceBasePtr auxPortOwnerOf(const DeviceBasePtr& sonar)
{
    // A null sonar passes through as null, so callers check the result; a host that names no owner
    // stands for itself.
    const auto* host = dynamic_cast<const AuxPortHost*>(sonar.get());
    const DeviceBasePtr owner = host ? host->auxPortOwner(sonar) : sonar;
    return owner ? owner : sonar;
}

// The first pair's second port of a minified sonar whose own compass is attached.
bool attachedCompassNode(ushort nodeID, const AuxPortHost& host)
{
    return app::isMinifiedMode() && nodeID == 111 && host.compassAttached();
}

} // namespace

// Shared by node connection and by switching the AHRS on.
void DeviceController::connectImagingSonarAux(ushort nodeID, ushort deviceID)
{
    const DeviceBasePtr sonar = auxPortOwnerOf(findDevice(TypeLumoraAny, deviceID));
    if (!sonar)
        return;
    auto* host = dynamic_cast<AuxPortHost*>(sonar.get());
    // Must come before the port logic, which would otherwise treat node 111 as an ordinary sensor
    // on port 1.
    if (host && attachedCompassNode(nodeID, *host)) {
        host->attachedCompassOnline(true);
        return;
    }
    const unsigned port = nodeID & 1;
    // The second port stays unused while its host has the AHRS switched off; port 0 does not
    // depend on that setting.
    if (port == 1 && host && !host->isAhrsEnabled())
        return;
    if (const DeviceBasePtr aux = findNodeDevice(sonar, port)) {
        // A sensor disabled earlier, for instance by onEnableAhrs, is restored before its node is
        // connected.
        if (!aux->getStatus().isEnabled())
            m_list.OnRestoreDevice(aux);
        // The node is connected under the sensor's own type and ID, not the sonar's.
        OnConnectNode(nodeID, EDeviceTypeID(aux->typeId()), ushort(aux->getDeviceID()), 0, 0);
    } else {
        addAuxDevice(sonar, TypeAuxCompass, port);
    }
}

void DeviceController::OnConnectAuxNode(ushort nodeID, ushort deviceID)
{
    if (!m_liveData)
        return;
    if (isImagingSonarAuxNode(nodeID)) {
        connectImagingSonarAux(nodeID, deviceID);
        return;
    }
    // Node IDs outside the imaging range belong to a mechanical sonar, where port 0 is the one
    // used. An unknown sonar ends here too, since findNodeDevice returns null for a null parent.
    const DeviceBasePtr sonar = findDevice(TypeSnson, deviceID);
    if (const DeviceBasePtr aux = findNodeDevice(sonar, 0))
        OnConnectNode(nodeID, EDeviceTypeID(aux->typeId()), ushort(aux->getDeviceID()), 0, 0);
}

void DeviceController::OnDisconnectAuxNode(ushort nodeID, ushort deviceID)
{
    if (!m_liveData)
        return;
    const bool imaging = isImagingSonarAuxNode(nodeID);
    const DeviceBasePtr found = findDevice(imaging ? TypeLumoraAny : TypeSnson, deviceID);
    const DeviceBasePtr sonar = imaging ? auxPortOwnerOf(found) : found;
    // The host stays null for a mechanical sonar, so the attached compass is considered for
    // imaging sonars alone.
    if (auto* host = imaging ? dynamic_cast<AuxPortHost*>(sonar.get()) : nullptr;
        host && attachedCompassNode(nodeID, *host)) {
        host->attachedCompassOnline(false);
        return;
    }
    // The sensor is marked as not alive but keeps its place in the list and its link, so a later
    // connection finds it again.
    if (const DeviceBasePtr aux = findNodeDevice(sonar, imaging ? (nodeID & 1u) : 0u))
        aux->getStatus().onSetAlive(false);
}

void DeviceController::addAuxDevice(const DeviceBasePtr& parent, int typeId, unsigned port)
{
    if (!parent)
        return;
    DeviceBasePtr device;
    // Returns the first listed device of the wanted type that has no parent at present and meets
    // the given condition.
    const auto unlinked = [&](auto matches) -> DeviceBasePtr {
        for (const DeviceBasePtr& d : m_list.devices()) {
            const auto* aux = dynamic_cast<const DeviceAux*>(d.get());
            if (d->typeId() == typeId && aux && !aux->lockParent() && matches(*aux))
                return d;
        }
        return {};
    };
    const std::uint32_t parentId = parent->getDeviceID();
    // Candidates are tried from the surest match down: same parent ID and type, then same ID with
    // the type unknown, then no parent recorded. For a parent of type 11 with ID 100, a sensor
    // recorded for ID 101 is passed over and a new one is made if nothing else fits.
    device = unlinked([&](const DeviceAux& a) {
        return a.getParentID() == parentId && a.getParentDeviceType() == parent->typeId();
    });
    if (!device)
        device = unlinked([&](const DeviceAux& a) {
            return a.getParentID() == parentId && a.getParentDeviceType() == DeviceAux::kUnknownParentType;
        });
    if (!device)
        device = unlinked([](const DeviceAux& a) { return a.getParentID() == DeviceAux::kNoParentId; });
    const bool created = !device;
    if (created) {
        // Null when no registered family builds this type; nothing has been changed by then.
        device = createDevice(typeId);
        if (!device)
            return;
        device->setLabel(deviceDisplayName(device) + QStringLiteral(" (") + deviceDisplayName(parent) +
                         QStringLiteral(")"));
    }
    auto* aux = dynamic_cast<DeviceAux*>(device.get());
    if (!aux)
        return;
    // Linked before it enters the list, so findNodeDevice can match it as soon as it is listed.
    aux->setParent(parent);
    aux->setPortIndex(port);
    if (created) {
        // A new auxiliary compass on this sonar type is listed only while the sonar transmits;
        // otherwise it is released on return. A reused device is already in the list and needs
        // just the new link.
        const bool onScanningSonar = parent->typeId() == TypeCalderwyn && typeId == TypeAuxCompass;
        if (!onScanningSonar) {
            m_list.addDevice(device, false);
        } else if (parent->getStatus().isTransmitting()) {
            m_list.addDevice(device, false);
            // The slot is looked up by name, so a device class without it skips the call.
            if (device->metaObject()->indexOfSlot("onSetDisplayType(int)") >= 0)
                QMetaObject::invokeMethod(device.get(), "onSetDisplayType", Qt::DirectConnection, Q_ARG(int, 1));
        }
    }
    updateTransmitterCount();
}

void DeviceController::onEnableAhrs(ushort nodeID, ushort deviceID, bool enable)
{
    if (enable) {
        connectImagingSonarAux(nodeID, deviceID);
        return;
    }
    const DeviceBasePtr sonar = auxPortOwnerOf(findDevice(TypeLumoraAny, deviceID));
    // Disabling covers the sensors on both ports, whichever node ID came with the request.
    if (!sonar)
        return;
    // Disabling a device closes its views: the grid follows the list's disabled devices.
    for (const DeviceBasePtr& d : m_list.devices()) {
        const auto* aux = dynamic_cast<const DeviceAux*>(d.get());
        if (aux && aux->lockParent() == sonar)
            m_list.OnDisableDevice(d);
    }
}

void DeviceController::OnUpdateLumoraAuxPortDevice(uint deviceID, uint auxPortIndex)
{
    // Imaging sonars have ports 0 and 1 here; other indexes are ignored.
    if (auxPortIndex <= 1)
        updateLumoraAuxPortDevice(deviceID, auxPortIndex);
}

void DeviceController::OnUpdateMechSonarAuxPortDevice(uint deviceID, uint auxPortIndex)
{
    if (auxPortIndex == 0)
        updateMechanicalSonarAuxPortDevice(deviceID, auxPortIndex);
}

void DeviceController::updateLumoraAuxPortDevice(std::uint32_t deviceID, unsigned port)
{
    const DeviceBasePtr sonar = auxPortOwnerOf(findDevice(TypeLumoraAny, static_cast<std::uint16_t>(deviceID)));
    if (!sonar || !isLumoraType(sonar->typeId()))
        return;
    // A second port that no longer names a sensor keeps the one it had.
    followAuxPort(sonar, port, port == 0);
}

void DeviceController::updateMechanicalSonarAuxPortDevice(std::uint32_t deviceID, unsigned port)
{
    const DeviceBasePtr sonar = findDevice(TypeSnson, static_cast<std::uint16_t>(deviceID));
    if (!sonar || !isMechanicalSonarType(sonar->typeId()))
        return;
    followAuxPort(sonar, port, true);
}

// Brings one port in line with what the host reports. A sensor of the right type is left alone, so
// repeated calls change nothing more.
void DeviceController::followAuxPort(const DeviceBasePtr& sonar, unsigned port, bool removeWhenNone)
{
    const auto* host = dynamic_cast<const AuxPortHost*>(sonar.get());
    if (!host)
        return;
    DeviceBasePtr aux = findNodeDevice(sonar, port);
    if (!host->auxPortHasDevice(port)) {
        if (aux && removeWhenNone)
            m_list.removeDevice(aux);
        return;
    }
    const int type = host->getAuxPortDeviceType(port);
    // A sensor of another type cannot be converted: it is removed and the pointer cleared, so that
    // the step below supplies one of the new type.
    if (aux && aux->typeId() != type) {
        m_list.removeDevice(aux);
        aux.reset();
    }
    if (!aux)
        addAuxDevice(sonar, type, port);
}

void DeviceController::updateAuxPortDevices()
{
    // Works on a copy because the updates may add devices to the list or remove them during the
    // loop; the shared pointers also keep removed devices alive until it ends.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    for (const DeviceBasePtr& d : devices) {
        // Heads of one group can lead to the same port owner; the later passes then find the
        // sensor already in place.
        if (isLumoraType(d->typeId())) {
            updateLumoraAuxPortDevice(d->getDeviceID(), 0);
            updateLumoraAuxPortDevice(d->getDeviceID(), 1);
        } else if (isMechanicalSonarType(d->typeId())) {
            updateMechanicalSonarAuxPortDevice(d->getDeviceID(), 0);
        }
    }
}

} // namespace gui
