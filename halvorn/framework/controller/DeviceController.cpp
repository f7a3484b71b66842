// The controller: finding, adding and binding devices, announcements of
// nodes, removal and the switch between live data and replay.
#include "framework/controller/DeviceController.h"

#include "application/widgets/PortInUseNotice.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/StringMetaType.h"

#include "application/cmdline/RunModes.h"
#include "gui/ClientNode.h"

#include <QMetaType>

namespace gui {

namespace {

// Set by the constructor and cleared only by the controller it still points to.
DeviceController* g_instance = nullptr;

// OnDisconnectNode binds a device to this ID instead of 0, because bindNode takes 0 as "no client
// node at all".
constexpr rdx::UInt16 kNoNodeId = 0xFFFF;
constexpr std::uint16_t kUnassignedId = 0xFFFF;

// Heads of these types can be listed before their ID is known; OnConnectNode gives them the
// announced ID.
bool startsUnassigned(int type) { return type == 15 || type == 56 || type == 65; }

} // namespace

void registerControllerMetaTypes()
{
    // The static's initialiser runs once, even when several threads make the first call together.
    static const bool registered = [] {
        registerClientMetaTypes();
        qRegisterMetaType<gui::EDeviceTypeID>("gui::EDeviceTypeID");
        qRegisterMetaType<rdx::CommPortMapping>("rdx::CommPortMapping");
        qRegisterMetaType<gui::DeviceBasePtr>("gui::DeviceBasePtr");
        qRegisterMetaType<std::string>("std::string");
        // Registered under both spellings because Qt looks up queued argument types by the name
        // written in the signature.
        qRegisterMetaType<gui::RawV4Reply>("gui::RawV4Reply");
        qRegisterMetaType<gui::RawV4Reply>("RawV4Reply");
        return true;
    }();
    (void)registered;
}

DeviceController::DeviceController(QObject* parent) : QObject(parent)
{
    registerControllerMetaTypes();
    g_instance = this;
    app::setPortHolderLookup([this](const QString& port) { return portHolder(port); });
    // The list has no access to m_nodes, so it asks through these callbacks. Capturing this is
    // sound because m_list is a member and goes with the controller. A device without a client
    // node reports -1.
    m_list.setLookups({[this](const DeviceBasePtr& parent, unsigned port) { return findNodeDevice(parent, port); },
                       [this](const DeviceBasePtr& device) {
                           const ClientNodePtr node = getClientNode(device);
                           return node ? int(node->nodeID()) : -1;
                       }});
    connect(&m_list, &DeviceList::DeviceRemoved, this, &DeviceController::OnRemoveDevice);
    connect(this, &DeviceController::restoreDevice, &m_list, &DeviceList::OnRestoreDevice);
    attachHooks();
}

DeviceController::~DeviceController()
{
    // If a newer controller has taken over, the global pointer and port lookup belong to that one
    // and must stay; this one then drops just its own contexts below.
    if (g_instance == this) {
        g_instance = nullptr;
        app::setPortHolderLookup({});
        detachHooks();
    }
    m_hookContexts.clear();
    // Members are destroyed after this body, so a DeviceRemoved emitted while the list goes must
    // no longer reach OnRemoveDevice.
    disconnect(&m_list, nullptr, this, nullptr);
}

DeviceController* DeviceController::instance() { return g_instance; }

QString DeviceController::portHolder(const QString& port) const
{
    // Without this check, an empty name would match the first device that has no serial port set.
    if (port.isEmpty())
        return {};
    for (const DeviceBasePtr& device : m_list.devices())
        if (device && device->serialPort() == port)
            return device->displayName(false);
    return {};
}

DeviceBasePtr DeviceController::findDevice(int typeId, std::uint16_t deviceID, bool create, bool replay)
{
    // Returns before the create step, so a type beyond the known range never makes a model.
    if (typeId > kLastDeviceType)
        return {};
    DeviceBasePtr found;
    // Most of these types are looked up by ID alone, so the announced type may differ from the
    // listed one. Groups and slaves need the exact type, since a group can share an ID with its
    // first head: head 10 in sector 1 gives group 10.
    if (isLumoraType(typeId) && typeId != TypeLumoraGroup && typeId != TypeLumoraSlave)
        found = m_list.findLumoraDeviceById(deviceID);
    else if (isMechanicalSonarType(typeId))
        found = m_list.findMechanicalSonarById(deviceID);
    else
        found = m_list.findDevice(typeId, deviceID);
    if (!found && create) {
        // The ID is set after addDevice returns, so class connections and hooks see the new model
        // before it has the requested ID.
        found = addDevice(typeId, replay);
        if (found)
            found->setDeviceID(deviceID);
    }
    return found;
}

DeviceBasePtr DeviceController::addDevice(int typeId, bool replay)
{
    const DeviceBasePtr device = m_list.addDevice(typeId, replay);
    if (!device)
        return {};
    // The first live device of this type brings a chart with it. The chart goes straight into the
    // list, without the class connections and hook calls below.
    if (typeId == TypeZephalNav && !replay && m_list.countOfType(TypeChart) == 0)
        m_list.addDevice(TypeChart, false);
    connectByClass(device);
    // Has to follow the insertion, since the count is taken from the list.
    updateTransmitterCount();
    return device;
}

void DeviceController::connectByClass(const DeviceBasePtr& device)
{
    // The family classes declare these members; a model without one is not of that class.
    const auto connectIfDeclared = [](QObject* sender, const char* signal, QObject* receiver, const char* slot) {
        // indexOfSignal and indexOfSlot compare normalised signatures, so the texts below must
        // have no spaces or argument names. A missing member skips the connection silently.
        if (sender->metaObject()->indexOfSignal(signal) < 0 || receiver->metaObject()->indexOfSlot(slot) < 0)
            return;
        // Qt's string-based connect expects a leading 2 for a signal and 1 for a slot.
        // UniqueConnection keeps a repeated call from delivering twice.
        const QByteArray signalText = QByteArray("2") + signal;   // what SIGNAL() makes of it
        const QByteArray slotText = QByteArray("1") + slot;       // and SLOT()
        connect(sender, signalText.constData(), receiver, slotText.constData(), Qt::UniqueConnection);
    };
    QObject* model = device.get();
    const int type = device->typeId();
    if (isLumoraType(type)) {
        connectIfDeclared(model, "updateAuxPortDevice(uint,uint)", this, "OnUpdateLumoraAuxPortDevice(uint,uint)");
        connectIfDeclared(this, "broadcastAltimeterValue(double)", model, "onBroadcastAltimeterValue(double)");
        connectIfDeclared(this, "setImageFilteringTypeChanged()", model, "onSetImageFilteringTypeChanged()");
        connectIfDeclared(this, "setImageFilteringParametersChanged()", model,
                          "onSetImageFilteringParametersChanged()");
    } else if (isMechanicalSonarType(type)) {
        connectIfDeclared(model, "updateAuxPortDevice(uint,uint)", this, "OnUpdateMechSonarAuxPortDevice(uint,uint)");
    } else if (type == TypeAltimeter || type == TypeAuxAltimeter || type == TypeAltimeterMk2) {
        connectIfDeclared(model, "broadcastAltimeterValue(double)", this, "onBroadcastAltimeterValue(double)");
    }
    // The families' own set-up of their devices.
    handDeviceToHooks(device);
}

// Leaves the device with one client node for nodeID, or with none when nodeID is 0. Rebinding to
// the same ID does nothing and emits nothing; another ID announces the old node's removal before
// the new node is made.
void DeviceController::bindNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
{
    if (!device)
        return;
    const auto existing = m_nodes.find(device);
    if (existing != m_nodes.end()) {
        if (existing->second->nodeID() == nodeID)
            return;
        // The copy keeps the node alive past the erase. Erasing before the signal means a slot
        // that calls getClientNode no longer gets the old node.
        const ClientNodePtr old = existing->second;
        m_nodes.erase(existing);
        emit clientNodeRemoved(old);
    }
    if (nodeID == 0)
        return;
    ClientNodePtr node = shareNode(createClientNode(device, nodeID));
    if (!node)
        return;
    // The device receives the current port lists before clientNodeAdded, so listeners find them
    // already in place.
    device->onPortsUpdated(m_comPorts);
    device->onEthPortsUpdated(m_ethPorts);
    m_nodes[device] = node;
    emit clientNodeAdded(nodeID, node);
}

ClientNodePtr DeviceController::getClientNode(const DeviceBasePtr& device) const
{
    const auto found = m_nodes.find(device);
    return found == m_nodes.end() ? ClientNodePtr() : found->second;
}

void DeviceController::OnAddDevice(EDeviceTypeID deviceType)
{
    // The placeholder node gives the device a client node right away; a later announcement
    // replaces it through bindNode.
    if (const DeviceBasePtr device = addDevice(deviceType, false))
        bindNode(device, kUnboundNode);
}

// Taking the pointer by value keeps the model alive until the end, even when the map and the list
// held the last other references.
void DeviceController::OnRemoveDevice(DeviceBasePtr devicePtr)
{
    const auto found = m_nodes.find(devicePtr);
    if (found != m_nodes.end()) {
        const ClientNodePtr node = found->second;
        m_nodes.erase(found);
        emit clientNodeRemoved(node);
    }
    m_list.removeDevice(devicePtr);
    updateTransmitterCount();
}

void DeviceController::OnRemoveAllDevices()
{
    // Sent before the list is emptied, so listeners can let go of devices that still exist.
    emit removingAllDevices();
    m_list.OnRemoveAllDevices(false);
}

void DeviceController::OnClearDevices()
{
    emit removingAllDevices();
    m_list.OnRemoveAllDevices(true);
}

void DeviceController::OnReplayModeChanged(bool isReplayMode)
{
    m_liveData = !isReplayMode;
    // An unset source counts as off. With the setting on, models and client nodes stay and just
    // change mode; otherwise the list is cleared in both directions of the switch.
    if (m_keepDevicesForPlayback && m_keepDevicesForPlayback()) {
        m_list.onResetDevicesMode(isReplayMode);
        return;
    }
    emit removingAllDevices();
    m_list.OnRemoveAllDevices(true);
}

void DeviceController::OnConnectNode(ushort nodeID, EDeviceTypeID deviceType, ushort deviceID, uchar comPortID,
                                     ushort sectorNumber)
{
    const int type = deviceType;
    // With live data off, only TypeZephalNav gets through; with it on, everything except TypePipit
    // does.
    if (!((m_liveData && type != TypePipit) || type == TypeZephalNav))
        return;
    DeviceBasePtr d = findDevice(type, deviceID);
    if (!d) {
        // No model has this ID yet, so a listed head may take it over instead of a second model
        // being added. A head that starts unassigned takes it if its ID is still 0xFFFF and the
        // announced port is known. In display broadcast, the first head with ID 1 takes it.
        for (const DeviceBasePtr& listed : m_list.devices()) {
            if (!isLumoraHeadType(listed->typeId()))
                continue;
            if (startsUnassigned(listed->typeId()) && comPortID != 0) {
                std::string name;
                if (listed->getDeviceID() == kUnassignedId && findPortEntry(comPortID, name)) {
                    listed->setDeviceID(deviceID);
                    // Looked up again instead of using the listed head directly, so the result
                    // still has to fit the announced type; if not, d stays empty and a model is
                    // added below.
                    d = findDevice(type, deviceID);
                }
                continue;
            }
            if (isLumoraType(type) && app::getDisplayBroadcast() && listed->getDeviceID() == 1) {
                listed->setDeviceID(deviceID);
                d = findDevice(type, deviceID);
                break;
            }
        }
    }
    if (!d) {
        d = addDevice(type, false);
        if (d)
            d->setDeviceID(deviceID);
        if (type == TypeLumoraSlave) {
            // Heads of one group have consecutive IDs, counted from sector 1. Heads 10, 11 and 12
            // in sectors 1, 2 and 3 all give 10 (12 - 3 + 1), so the group is made once.
            const auto groupId = static_cast<std::uint16_t>(deviceID - sectorNumber + 1);
            if (!findDevice(TypeLumoraGroup, groupId))
                if (const DeviceBasePtr group = addDevice(TypeLumoraGroup, false))
                    group->setDeviceID(groupId);
        }
        if (!d)
            return;
    }
    bindNode(d, nodeID);
}

void DeviceController::OnDisconnectNode(EDeviceTypeID deviceType, ushort deviceID)
{
    if (!m_liveData)
        return;
    const DeviceBasePtr d = findDevice(deviceType, deviceID);
    if (!d || !m_nodes.count(d))
        return;
    // The device stays listed and keeps its ID, so a later OnConnectNode finds the same model and
    // only rebinds it.
    d->getStatus().onSetAlive(false);
    bindNode(d, kNoNodeId);
}

// Needs two passes, since each device is told the final total. TypeZephalNav is not counted but is
// still told: with two other transmitters and one of it, all three receive 2.
void DeviceController::updateTransmitterCount()
{
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    int count = 0;
    for (const DeviceBasePtr& d : devices)
        if (d->getStatus().canTransmit() && d->typeId() != TypeZephalNav)
            ++count;
    for (const DeviceBasePtr& d : devices)
        if (d->getStatus().canTransmit())
            d->onSetProperty(15, QVariant::fromValue(uint(count)));
}

void DeviceController::recheckFirmware()
{
    for (const DeviceBasePtr& d : m_list.devices())
        d->getStatus().recheckFirmware();
}

} // namespace gui
