// Opening the head's port and attaching to the sensor nodes the head
// listens to.
#include "devices/mechanical/v4head/V4HeadDevice.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

namespace gui {

namespace {

const char* const kNoPort = "<None>";
// Node number that is never attached to; both node handlers skip it.
constexpr rdx::UInt16 kUnbound = 255;
constexpr rdx::UInt16 kSensorHubNode = 252;
constexpr rdx::UInt16 kPositioningHubNode = 90;
constexpr std::uint32_t kSerialConnection = 1;

} // namespace

void V4HeadDevice::requestOpenDevice(const std::string& port, int baud, std::uint32_t id)
{
    if (!getStatus().isEnabled() || port.empty())
        return;
    // A path the user typed names a port the list need not hold (a pseudo-terminal, an unmapped adapter).
    if (port[0] == '/') {
        emit openDevice(port, baud, id);
        return;
    }
    // A port that is not listed, or a disabled device, ends the request without any signal.
    for (const QString& listed : m_ports)
        if (listed.toStdString() == port)
            emit openDevice(port, baud, id);
}

QString V4HeadDevice::serialPort() const
{
    const std::string& port = headSettings().port;
    return port == kNoPort ? QString() : QString::fromStdString(port);
}

void V4HeadDevice::requestOpenOwnPort()
{
    const devset::V4HeadSettings& s = headSettings();
    if (s.port != kNoPort)
        requestOpenDevice(s.port, s.baudRate, getDeviceID());
}

// The port is stored even if it cannot be opened yet, so a later port list or hub can still open
// it. Choosing the current port again does not reopen it.
void V4HeadDevice::onSetSerialPort(std::string port)
{
    devset::V4HeadSettings& s = headSettings();
    if (port == s.port)
        return;
    s.port = port;
    requestOpenDevice(port, s.baudRate, getDeviceID());
}

void V4HeadDevice::onSetBaudRate(int baud)
{
    headSettings().baudRate = baud;
    emit setBaudRate(baud);
}

void V4HeadDevice::onPortsUpdated(QStringList ports)
{
    devset::V4HeadSettings& s = headSettings();
    // Read before the list is replaced, because only an update that follows an empty list opens
    // the port. The new list must in turn be stored before that request, which looks the port up
    // in it.
    const bool wasEmpty = m_ports.isEmpty();
    m_ports = ports;
    if (s.port.empty() && !m_ports.isEmpty())
        s.port = m_ports.front().toStdString();
    if (wasEmpty && s.connectionType == kSerialConnection)
        requestOpenOwnPort();
    emit portsUpdated(m_ports);
}

void V4HeadDevice::onSetAttachToNode(rdx::UInt16 node)
{
    emit attachToNode(node);
    // A head on a hub opens its port once the hub is there.
    if (m_openPending && (node == kSensorHubNode || node == kPositioningHubNode))
        requestOpenOwnPort();
}

void V4HeadDevice::onGenericNodeAdded(ushort node)
{
    if (node != kUnbound)
        onSetAttachToNode(node);
}

void V4HeadDevice::onNodeAdded()
{
    const auto listed = mechanicalSonarSurroundings().listedDevices;
    if (!listed)
        return;
    for (const ListedDevice& entry : listed()) {
        if (!entry.device || !isSourceName(entry.device->displayName(true)))
            continue;
        if (entry.nodeId != kUnbound)
            onSetAttachToNode(entry.nodeId);
    }
}

void V4HeadDevice::onDeviceAdded()
{
    const auto listed = mechanicalSonarSurroundings().listedDevices;
    if (!listed)
        return;
    // Every call walks the whole list, so devices seen earlier are met again. Without the unique
    // connection a single relabelling would run the slot once for each time this was called.
    for (const ListedDevice& entry : listed())
        if (entry.device)
            connect(entry.device.get(), &DeviceBase::deviceLabelChanged, this, &V4HeadDevice::onDeviceLabelChanged,
                    Qt::UniqueConnection);
}

void V4HeadDevice::onRebootSonar()
{
    emit rebootSonar();
    // The device stays busy until something clears it, as takeAnalogUserBlock does when a user
    // block arrives.
    getStatus().setBusy(true);
}

} // namespace gui
