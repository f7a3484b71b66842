// The controller's serial-port and Ethernet-adapter lists, node changes of
// RemV4 units and the sonar-network notice.
#include "framework/controller/DeviceController.h"

#include "framework/base/DeviceCatalogue.h"

#include <QMetaObject>

#include <algorithm>

namespace gui {

// Exact, case-sensitive match against the last reported table; number is left untouched when the
// result is false.
bool DeviceController::findPortNumber(const std::string& name, std::uint16_t& number) const
{
    for (const rdx::CommPortEntry& entry : m_portTable)
        if (entry.name == name) {
            number = entry.portNumber;
            return true;
        }
    return false;
}

// The reverse lookup, with the same rule: name changes only on success.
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
        // Skips the change when a device of this type already holds the new ID, so two never claim
        // one node. Asking for the current ID is skipped too, as the device finds itself.
        if (!d || findDevice(type, newNodeID))
            continue;
        // The slot is found by name, so no device class is needed here, and a type without it is
        // passed over quietly. The direct call finishes before the next type is tried.
        if (d->metaObject()->indexOfSlot("onNodeChangeRequest(rdx::UInt16)") >= 0)
            QMetaObject::invokeMethod(d.get(), "onNodeChangeRequest", Qt::DirectConnection,
                                      Q_ARG(rdx::UInt16, newNodeID));
    }
}

void DeviceController::onLumoraCommsUnavailable()
{
    // Sonars that cannot be reached are no longer offered for adding.
    DeviceCatalogue::setLumoraUnavailable();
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
    // The table is replaced before any device is told, so port lookups made from onPortsUpdated
    // already see the new ports.
    m_portTable = std::move(mapping);
    for (const rdx::CommPortEntry& entry : m_portTable) {
        const QString name = QString::fromStdString(entry.name);
        // The two flags are tested independently: spare 0 with busy 1 puts a port in both lists,
        // spare 1 with busy 0 in neither, though it stays in the table.
        if (entry.spare == 0)
            m_comPorts.append(name);
        if (entry.busy != 0)
            m_secondPorts.append(name);
    }
    // Plain text order, so COM10 comes before COM2.
    std::sort(m_comPorts.begin(), m_comPorts.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    // Added after sorting so that it stays first whatever the ports are called.
    m_comPorts.prepend(QStringLiteral("<None>"));
    for (const DeviceBasePtr& d : m_list.devices())
        d->onPortsUpdated(m_comPorts);
    emit portsUpdated(m_comPorts);
}

void DeviceController::onUpdateEthernetPortsOnDevices(QStringList listEthPorts)
{
    // An unchanged list is still passed on below, which lets devices added since the last report
    // receive it.
    if (listEthPorts != m_ethPorts)
        m_ethPorts = listEthPorts;
    for (const DeviceBasePtr& d : m_list.devices())
        d->onEthPortsUpdated(m_ethPorts);
    emit ethPortsUpdated(m_ethPorts);
}


} // namespace gui
