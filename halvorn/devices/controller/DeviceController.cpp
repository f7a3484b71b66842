/*
 * Keeps the device list and the nodes its devices are bound to in step, and turns connection, port
 * and settings events into calls on the devices. Lookups go through findDevice, which picks the
 * search by type family and can add what it misses; bindNode then enters, swaps or drops the
 * device's node in m_nodes and announces the change. m_liveData decides which connection events
 * count, and OnReplayModeChanged sets it before the list is kept or emptied. The last port lists
 * and port table are stored, so a device bound later gets them at once and a port can be looked up
 * by name or number.
 */
#include "devices/controller/DeviceController.h"

#include "devices/annotate/DeviceAnnotate.h"
#include "devices/aux/DeviceAux.h"
#include "devices/base/DeviceFactory.h"
#include "devices/global/DeviceGlobal.h"

#include "application/cmdline/RunModes.h"
#include "gui/ClientNode.h"

#include <QMetaType>

#include <algorithm>

namespace gui {

namespace {

// The controller constructed last, or null when that one has been destroyed.
DeviceController* g_instance = nullptr;

// A disconnected device is bound to this node number. It must differ from 0, which makes bindNode
// drop the node without putting another in its place.
constexpr rdx::UInt16 kNoNodeId = 0xFFFF;
// A head with this ID has not been matched to a sonar yet, and OnConnectNode may give it the
// connecting one's ID.
constexpr std::uint16_t kUnassignedId = 0xFFFF;
// The annotate and global devices exist once each under this fixed ID, so the slots below reach
// the same device every time.
constexpr std::uint16_t kPseudoDeviceId = 1;

// Heads of these types are matched to a connecting sonar through its serial port in OnConnectNode.
bool startsUnassigned(int type) { return type == 15 || type == 56 || type == 65; }

} // namespace

void registerControllerMetaTypes()
{
    // The initialiser of the static runs once per process, however many controllers are made. Qt
    // needs these names to carry the types through queued signals and calls by name.
    static const bool registered = [] {
        registerClientMetaTypes();
        qRegisterMetaType<gui::EDeviceTypeID>("gui::EDeviceTypeID");
        qRegisterMetaType<rdx::CommPortMapping>("rdx::CommPortMapping");
        qRegisterMetaType<gui::DeviceBasePtr>("gui::DeviceBasePtr");
        qRegisterMetaType<std::string>("std::string");
        return true;
    }();
    (void)registered;
}

DeviceController::DeviceController(QObject* parent) : QObject(parent)
{
    registerControllerMetaTypes();
    g_instance = this;
    // The list asks back through these two lookups for what only the controller knows: the
    // auxiliary device on a port, and a device's node, with -1 for none. Both capture this, so
    // they are good only as long as the controller lives.
    m_list.setLookups({[this](const DeviceBasePtr& parent, unsigned port) { return findNodeDevice(parent, port); },
                       [this](const DeviceBasePtr& device) {
                           const ClientNodePtr node = getClientNode(device);
                           return node ? int(node->nodeID()) : -1;
                       }});
    connect(&m_list, &DeviceList::DeviceRemoved, this, &DeviceController::OnRemoveDevice);
    connect(this, &DeviceController::restoreDevice, &m_list, &DeviceList::OnRestoreDevice);
}

DeviceController::~DeviceController()
{
    // A newer controller may have taken the pointer over, and its entry must stay.
    if (g_instance == this)
        g_instance = nullptr;
    // m_list is a member and is destroyed after this body, so a signal it raised then would reach
    // a controller that is already half gone.
    disconnect(&m_list, nullptr, this, nullptr);
}

DeviceController* DeviceController::instance() { return g_instance; }

// Gives the device of a type and ID, or null. Most imaging types share one search by ID alone, as
// do the scanning sonars, so the result can be of another type than the one asked for; group and
// slave heads must match in type too. With create set, a miss adds a device and gives it the ID,
// yet the result can still be null when the type cannot be made.
DeviceBasePtr DeviceController::findDevice(int typeId, std::uint16_t deviceID, bool create, bool replay)
{
    if (typeId > kLastDeviceType)
        return {};
    DeviceBasePtr found;
    if (isLumoraType(typeId) && typeId != TypeLumoraGroup && typeId != TypeLumoraSlave)
        found = m_list.findLumoraDeviceById(deviceID);
    else if (isMechanicalSonarType(typeId))
        found = m_list.findMechanicalSonarById(deviceID);
    else
        found = m_list.findDevice(typeId, deviceID);
    if (!found && create) {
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
    // A live positioning system brings a chart along when none is listed. The chart goes straight
    // to the list, and the caller gets only the positioning device back.
    if (typeId == TypeZephalNav && !replay && m_list.countOfType(TypeChart) == 0)
        m_list.addDevice(TypeChart, false);
    updateTransmitterCount();
    return device;
}

// Moves a device to a node, with three special cases: the same node again changes nothing, node 0
// only unbinds, and a null device is ignored. Going from node 12 to node 30 erases 12, emits
// clientNodeRemoved for it, creates 30, hands the device the port lists and emits clientNodeAdded.
void DeviceController::bindNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
{
    if (!device)
        return;
    const auto existing = m_nodes.find(device);
    if (existing != m_nodes.end()) {
        if (existing->second->nodeID() == nodeID)
            return;
        // Taken before the erase, which invalidates the iterator, because the signal still needs
        // the old node.
        const ClientNodePtr old = existing->second;
        m_nodes.erase(existing);
        emit clientNodeRemoved(old);
    }
    if (nodeID == 0)
        return;
    ClientNodePtr node(createClientNode(device, nodeID));
    if (!node)
        return;
    // The device gets the current port lists before its node is announced, so a receiver of
    // clientNodeAdded finds it with its choices in place.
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
    // A device added by hand gets an entry under kUnboundNode at once; a later OnConnectNode swaps
    // it for the real node.
    if (const DeviceBasePtr device = addDevice(deviceType, false))
        bindNode(device, kUnboundNode);
}

// Serves the list's DeviceRemoved signal as well as direct calls. The node entry is erased before
// the signal goes out, so a second pass for the same device finds none and announces nothing. The
// pointer is taken by value and keeps the device alive until the end.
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
    // Emitted while the devices are still listed, so directly connected receivers can let go of
    // them in time.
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
    // The callback is optional, and without one the answer counts as no. When it says yes, the
    // devices stay listed and only change mode; otherwise the list is emptied as in
    // OnClearDevices.
    if (m_keepDevicesForPlayback && m_keepDevicesForPlayback()) {
        m_list.onResetDevicesMode(isReplayMode);
        return;
    }
    emit removingAllDevices();
    m_list.OnRemoveAllDevices(true);
}

// Finds the device for a connecting node in three stages: a listed one with that ID, then a listed
// head that may take the ID over, then a new one. Whatever is found is bound to the node at the
// end.
void DeviceController::OnConnectNode(ushort nodeID, EDeviceTypeID deviceType, ushort deviceID, uchar comPortID,
                                     ushort sectorNumber)
{
    const int type = deviceType;
    // Live data admits every type but TypePipit, while in replay only TypeZephalNav gets through.
    if (!((m_liveData && type != TypePipit) || type == TypeZephalNav))
        return;
    DeviceBasePtr d = findDevice(type, deviceID);
    if (!d) {
        for (const DeviceBasePtr& listed : m_list.devices()) {
            if (!isLumoraHeadType(listed->typeId()))
                continue;
            // These heads are matched by serial port: one without an ID takes the connecting one
            // if the port number is in the last port table. The continue keeps them out of the
            // broadcast rule below.
            if (startsUnassigned(listed->typeId()) && comPortID != 0) {
                std::string name;
                if (listed->getDeviceID() == kUnassignedId && findPortEntry(comPortID, name)) {
                    listed->setDeviceID(deviceID);
                    d = findDevice(type, deviceID);
                }
                continue;
            }
            // With display broadcast on, the first other head still under ID 1 takes over the ID
            // of the connecting sonar. The search is then repeated, so d is set only if that head
            // also answers to the connecting type.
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
            // The group carries the ID of its first sector. A slave with ID 702 in sector 3 gives
            // 702 - 3 + 1 = 700, and so does 701 in sector 2, so the heads of one group meet in
            // one group device.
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

// The device stays listed: it is marked as not alive and moved to kNoNodeId, so a later connection
// finds it again by its ID. One that has no node is left untouched.
void DeviceController::OnDisconnectNode(EDeviceTypeID deviceType, ushort deviceID)
{
    if (!m_liveData)
        return;
    const DeviceBasePtr d = findDevice(deviceType, deviceID);
    if (!d || !m_nodes.count(d))
        return;
    d->getStatus().onSetAlive(false);
    bindNode(d, kNoNodeId);
}

// An auxiliary device belongs to a sonar when its parent link and port index both match. The null
// check matters, since an unlinked auxiliary device has a null parent too and would otherwise
// match.
DeviceBasePtr DeviceController::findNodeDevice(const DeviceBasePtr& parent, unsigned port) const
{
    if (!parent)
        return {};
    for (const DeviceBasePtr& d : m_list.devices())
        if (const auto* aux = dynamic_cast<const DeviceAux*>(d.get()))
            if (aux->lockParent() == parent && aux->portIndex() == port)
                return d;
    return {};
}

// port is written only for a listed auxiliary device and keeps the caller's value otherwise. The
// result may still be null after port was set, when the device has no living parent.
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

void DeviceController::OnConnectAuxNode(ushort nodeID, ushort deviceID)
{
    if (!m_liveData)
        return;
    // Nodes 110 to 129 belong to an auxiliary device on an imaging sonar, and the lowest bit is
    // its port: 112 means port 0, 113 port 1. Any other node is looked up on a TypeSnson sonar,
    // port 0.
    if (nodeID >= 110 && nodeID <= 129) {
        const DeviceBasePtr sonar = findDevice(TypeLumoraAny, deviceID);
        if (!sonar)
            return;
        const unsigned port = nodeID & 1;
        if (const DeviceBasePtr aux = findNodeDevice(sonar, port)) {
            // A disabled device is restored before it is connected under its own type and ID.
            if (!aux->getStatus().isEnabled())
                m_list.OnRestoreDevice(aux);
            OnConnectNode(nodeID, EDeviceTypeID(aux->typeId()), ushort(aux->getDeviceID()), 0, 0);
        } else {
            // An empty port gets a compass linked to the sonar, but this call binds no node to it.
            addAuxDevice(sonar, TypeAuxCompass, port);
        }
        return;
    }
    const DeviceBasePtr sonar = findDevice(TypeSnson, deviceID);
    if (const DeviceBasePtr aux = findNodeDevice(sonar, 0))
        OnConnectNode(nodeID, EDeviceTypeID(aux->typeId()), ushort(aux->getDeviceID()), 0, 0);
}

void DeviceController::OnDisconnectAuxNode(ushort nodeID, ushort deviceID)
{
    if (!m_liveData)
        return;
    const bool imaging = nodeID >= 110 && nodeID <= 129;
    const DeviceBasePtr sonar = findDevice(imaging ? TypeLumoraAny : TypeSnson, deviceID);
    // Only the alive flag is cleared; parent link, port and node binding stay for the next
    // connection.
    if (const DeviceBasePtr aux = findNodeDevice(sonar, imaging ? (nodeID & 1u) : 0u))
        aux->getStatus().onSetAlive(false);
}

// Puts an auxiliary device on a sonar's port, reusing a listed one without a living parent where
// it can. Preferred is one that remembers this parent's ID and type, then one with the ID but no
// known type, then one that remembers no parent. One that remembers a different parent is left
// alone.
void DeviceController::addAuxDevice(const DeviceBasePtr& parent, int typeId, unsigned port)
{
    if (!parent)
        return;
    DeviceBasePtr device;
    const auto unlinked = [&](auto matches) -> DeviceBasePtr {
        for (const DeviceBasePtr& d : m_list.devices()) {
            const auto* aux = dynamic_cast<const DeviceAux*>(d.get());
            if (d->typeId() == typeId && aux && !aux->lockParent() && matches(*aux))
                return d;
        }
        return {};
    };
    const std::uint32_t parentId = parent->getDeviceID();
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
        device = createDevice(typeId);
        if (!device)
            return;
        device->setLabel(deviceDisplayName(device) + QStringLiteral(" (") + deviceDisplayName(parent) +
                         QStringLiteral(")"));
    }
    auto* aux = dynamic_cast<DeviceAux*>(device.get());
    if (!aux)
        return;
    // Parent and port are set before the device is listed, so the list receives it already linked.
    aux->setParent(parent);
    aux->setPortIndex(port);
    if (created) {
        // A new compass on a TypeCalderwyn sonar is listed only while that sonar transmits, and is
        // then switched to display type 1 if it has such a slot.
        const bool onScanningSonar = parent->typeId() == TypeCalderwyn && typeId == TypeAuxCompass;
        if (!onScanningSonar) {
            m_list.addDevice(device, false);
        } else if (parent->getStatus().isTransmitting()) {
            m_list.addDevice(device, false);
            if (device->metaObject()->indexOfSlot("onSetDisplayType(int)") >= 0)
                QMetaObject::invokeMethod(device.get(), "onSetDisplayType", Qt::DirectConnection, Q_ARG(int, 1));
        }
    }
    updateTransmitterCount();
}

// Tells every device able to transmit how many there are, which needs a full count before the
// first is told. TypeZephalNav is told but not counted: with two sonars and one TypeZephalNav, all
// able to transmit, each of the three gets 2.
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

// The first entry with the name wins, and number keeps its old value on a miss.
bool DeviceController::findPortNumber(const std::string& name, std::uint16_t& number) const
{
    for (const rdx::CommPortEntry& entry : m_portTable)
        if (entry.name == name) {
            number = entry.portNumber;
            return true;
        }
    return false;
}

bool DeviceController::findPortEntry(std::uint16_t number, std::string& name) const
{
    for (const rdx::CommPortEntry& entry : m_portTable)
        if (entry.portNumber == number) {
            name = entry.name;
            return true;
        }
    return false;
}

void DeviceController::onSetV4DeviceNodeChange(ushort deviceID, rdx::UInt16 newNodeID)
{
    // Any scanning-sonar type finds the one scanning sonar with that ID, so it
    // is asked once, not once for each of its four types.
    for (int type : {7, 31, 32}) {
        const DeviceBasePtr d = findDevice(type, deviceID);
        // The new number is checked as a device ID: if a device of this kind already has it, the
        // change is dropped.
        if (!d || findDevice(type, newNodeID))
            continue;
        if (d->metaObject()->indexOfSlot("onNodeChangeRequest(rdx::UInt16)") >= 0)
            QMetaObject::invokeMethod(d.get(), "onNodeChangeRequest", Qt::DirectConnection,
                                      Q_ARG(rdx::UInt16, newNodeID));
    }
}

void DeviceController::onLumoraCommsUnavailable()
{
    emit showWarning(QStringLiteral("Lumora Network Unavailable"),
                     QStringLiteral("The Ethernet port used to communicate with Lumora sonars is being used by another "
                                    "program or is unavailable. Lumora sonars will not be available in Halvorn. To "
                                    "resolve this issue please close any other programs communicating with Lumora "
                                    "sonars and re-start Halvorn"));
}

void DeviceController::onUpdateComPortsOnDevices(rdx::CommPortMapping mapping)
{
    m_comPorts.clear();
    m_secondPorts.clear();
    m_portTable = std::move(mapping);
    // The two lists are filled independently, so a port may land in both or in neither.
    for (const rdx::CommPortEntry& entry : m_portTable) {
        const QString name = QString::fromStdString(entry.name);
        if (entry.spare == 0)
            m_comPorts.append(name);
        if (entry.busy != 0)
            m_secondPorts.append(name);
    }
    // The order is by text, not by number, so COM10 comes before COM2.
    std::sort(m_comPorts.begin(), m_comPorts.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    // Put in after the sort, which would otherwise move it away from the top.
    m_comPorts.prepend(QStringLiteral("<None>"));
    for (const DeviceBasePtr& d : m_list.devices())
        d->onPortsUpdated(m_comPorts);
    emit portsUpdated(m_comPorts);
}

void DeviceController::onUpdateEthernetPortsOnDevices(QStringList listEthPorts)
{
    if (listEthPorts != m_ethPorts)
        m_ethPorts = listEthPorts;
    // The devices and receivers are told even when the list is the same as before.
    for (const DeviceBasePtr& d : m_list.devices())
        d->onEthPortsUpdated(m_ethPorts);
    emit ethPortsUpdated(m_ethPorts);
}

// Finds or creates the one device of this type, gives it a node entry under kUnboundNode and
// applies the connection settings for its class. Repeating the call changes the settings of the
// same device.
void DeviceController::addPseudoDevice(int typeId, const std::string& port, int baudRate)
{
    const DeviceBasePtr d = findDevice(typeId, kPseudoDeviceId, true, false);
    if (!d)
        return;
    d->setDeviceID(kPseudoDeviceId);
    bindNode(d, kUnboundNode);
    if (auto* annotate = dynamic_cast<DeviceAnnotate*>(d.get())) {
        annotate->setConnectionPort(port);
        annotate->setBaudRateAndEmit(baudRate);
    } else if (auto* global = dynamic_cast<DeviceGlobal*>(d.get())) {
        global->setConnectionPort(port);
        global->setBaudRateAndEmit(baudRate);
    }
}

void DeviceController::onAddAnnotateDevice(std::string connectionPort, int baudRate)
{
    addPseudoDevice(TypeAnnotate, connectionPort, baudRate);
}

void DeviceController::onAddGlobalDevice(std::string connectionPort, int baudRate)
{
    addPseudoDevice(TypeGlobal, connectionPort, baudRate);
}

void DeviceController::onRemoveAnnotateDevice()
{
    // Searches the list directly, so nothing is created just to be removed.
    if (const DeviceBasePtr d = m_list.findDevice(TypeAnnotate, kPseudoDeviceId))
        OnRemoveDevice(d);
}

void DeviceController::onRemoveGlobalDevice()
{
    if (const DeviceBasePtr d = m_list.findDevice(TypeGlobal, kPseudoDeviceId))
        OnRemoveDevice(d);
}

void DeviceController::onRequestAnnotateDeviceSettings()
{
    // Without a listed device the cast gives null and no settings are sent.
    const DeviceBasePtr d = m_list.findDevice(TypeAnnotate, kPseudoDeviceId);
    if (const auto* annotate = dynamic_cast<const DeviceAnnotate*>(d.get()))
        emit sendAnnotateDeviceSettings(QString::fromStdString(annotate->settings().port), annotate->settings().baudRate);
}

void DeviceController::onRequestGlobalDeviceSettings()
{
    const DeviceBasePtr d = m_list.findDevice(TypeGlobal, kPseudoDeviceId);
    if (const auto* global = dynamic_cast<const DeviceGlobal*>(d.get()))
        emit sendGlobalDeviceSettings(QString::fromStdString(global->settings().port), global->settings().baudRate);
}

void DeviceController::onSetAnnotateDeviceConnectionPort(std::string connectionPort)
{
    // Creates the device if needed but, unlike addPseudoDevice, gives it no node.
    const DeviceBasePtr d = findDevice(TypeAnnotate, kPseudoDeviceId, true, false);
    if (auto* annotate = dynamic_cast<DeviceAnnotate*>(d.get()))
        annotate->setConnectionPort(connectionPort);
}

void DeviceController::onSetGlobalDeviceConnectionPort(std::string connectionPort)
{
    const DeviceBasePtr d = findDevice(TypeGlobal, kPseudoDeviceId, true, false);
    if (auto* global = dynamic_cast<DeviceGlobal*>(d.get()))
        global->setConnectionPort(connectionPort);
}

void DeviceController::onSetAnnotateDeviceBaudRate(int baudRate)
{
    const DeviceBasePtr d = findDevice(TypeAnnotate, kPseudoDeviceId, true, false);
    if (auto* annotate = dynamic_cast<DeviceAnnotate*>(d.get()))
        annotate->setBaudRateAndEmit(baudRate);
}

void DeviceController::onSetGlobalDeviceBaudRate(int baudRate)
{
    const DeviceBasePtr d = findDevice(TypeGlobal, kPseudoDeviceId, true, false);
    if (auto* global = dynamic_cast<DeviceGlobal*>(d.get()))
        global->setBaudRateAndEmit(baudRate);
}

} // namespace gui
