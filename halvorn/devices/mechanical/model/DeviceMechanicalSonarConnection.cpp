// The model's connection: opening the port, binding to the node, the
// alive status that releases what was held, and the sensor nodes the sonar
// listens to.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

namespace gui {

namespace {

const char* const kNoPort = "<None>";
constexpr rdx::UInt16 kUnbound = 255;
constexpr rdx::UInt16 kSensorHubNode = 252;
constexpr rdx::UInt16 kPositioningHubNode = 90;

bool isSourceName(const QString& name)
{
    for (const char* word : {"GPS", "Compass", "ZephalNav", "Tidewell", "VCX5"})
        if (name.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

void DeviceMechanicalSonar::requestOpenDevice(const std::string& port, int baud, std::uint32_t id)
{
    if (!getStatus().isEnabled() || port.empty())
        return;
    for (const QString& listed : m_ports)
        if (listed.toStdString() == port)
            emit openDevice(port, baud, id);
}

void DeviceMechanicalSonar::requestOpenOwnPort()
{
    if (m_settings.port != kNoPort)
        requestOpenDevice(m_settings.port, m_settings.baudRate, getDeviceID());
}

void DeviceMechanicalSonar::onSetConnectionPort(int type)
{
    m_settings.connectionType = static_cast<std::uint32_t>(type);
    if (type == 0)
        requestOpenDevice("localhost", 0, getDeviceID());
    else if (type == 2)
        requestOpenDevice("ArcNet", 0, getDeviceID());
    else if (type == 1)
        requestOpenOwnPort();
}

void DeviceMechanicalSonar::onSetSerialPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    requestOpenDevice(port, m_settings.baudRate, getDeviceID());
}

void DeviceMechanicalSonar::onSetBaudRate(int baud)
{
    m_settings.baudRate = baud;
    emit setBaudRate(baud);
}

void DeviceMechanicalSonar::onPortsUpdated(QStringList ports)
{
    const bool wasEmpty = m_ports.isEmpty();
    m_ports = ports;
    if (m_settings.port.empty() && !m_ports.isEmpty())
        m_settings.port = m_ports.front().toStdString();
    if (wasEmpty && m_settings.connectionType == 1)
        requestOpenOwnPort();
    emit portsUpdated(m_ports);
}

void DeviceMechanicalSonar::onOnline(bool online)
{
    if (online)
        onConnectedToNode();
}

void DeviceMechanicalSonar::onConnectedToNode()
{
    applySonarParams();
    if (maySend()) {
        emit setSonarConfig(configBlock());
        m_configPending = false;
    } else {
        m_configPending = true;
    }
    if (maySend()) {
        if (getStatus().isTransmitting()) {
            emit connectedState(true);
            if (typeId() == 7 && !isPassive() && !m_aux.enabled) {
                m_aux.enabled = true;
                emit updateAuxPortDevice(getDeviceID(), 0);
                emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
            }
        }
        m_openPending = false;
    } else {
        m_openPending = true;
        requestOpenOwnPort();
    }
    if (m_positionPending) {
        setGpsPosition(getReferencePosition(), true);
        m_positionPending = false;
    }
    emit updateAuxPortDevice(getDeviceID(), 0);
    if (getStatus().isTransmitting() && m_aux.enabled)
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
    announce(KeyDynamicRangeOn, m_dynamicRange.enabled());
    if (m_dynamicRange.enabled())
        announce(KeyDynamicRangeAuto, m_dynamicRange.automatic());
    onNodeAdded();
}

void DeviceMechanicalSonar::onStatusChanged(int)
{
    if (!getStatus().isAlive())
        emit sonarStatusChanged();
}

void DeviceMechanicalSonar::onNodeChangeRequest(rdx::UInt16 node)
{
    emit nodeChangeRequested(node);
    setDeviceID(node);
    if (m_versionReceived && m_versionNode != node)
        m_versionNode = static_cast<std::uint8_t>(node);
}

void DeviceMechanicalSonar::onSetNodeChange(rdx::UInt16 node)
{
    const bool newest = m_digSonUserReceived && m_digSonUser.headType() == kNewestHeadType;
    const std::string file = m_firmware.firmwareFileName(newest ? kFirmwareDigitalHead : kFirmwareHead);
    emit setNodeChange(node, QString::fromStdString(file));
}

void DeviceMechanicalSonar::onSetAttachToNode(rdx::UInt16 node)
{
    emit attachToNode(node);
    if (m_openPending && (node == kSensorHubNode || node == kPositioningHubNode))
        requestOpenOwnPort();
}

void DeviceMechanicalSonar::onGenericNodeAdded(ushort node)
{
    if (node != kUnbound)
        onSetAttachToNode(node);
}

void DeviceMechanicalSonar::onNodeAdded()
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

void DeviceMechanicalSonar::onDeviceAdded()
{
    const auto listed = mechanicalSonarSurroundings().listedDevices;
    if (!listed)
        return;
    for (const ListedDevice& entry : listed())
        if (entry.device)
            connect(entry.device.get(), &DeviceBase::deviceLabelChanged, this,
                    &DeviceMechanicalSonar::onDeviceLabelChanged, Qt::UniqueConnection);
}

void DeviceMechanicalSonar::onRebootSonar()
{
    emit rebootSonar();
    getStatus().setBusy(true);
}

void DeviceMechanicalSonar::onSetV4Status(QByteArray status)
{
    const auto byteAt = [&](int i) { return i < status.size() ? static_cast<std::uint8_t>(status[i]) : 0u; };
    diagnose(QString(" << V4 Alive Status Message, Node = %1").arg(byteAt(7)));
    getStatus().onSetAlive(true);
    emit sonarStatusChanged();
    if (m_paramsPending)
        applySonarParams();
    const unsigned bits = byteAt(15);
    if (m_openPending || ((bits & 0x80) && !(bits & 0x40))) {
        if (getStatus().isTransmitting())
            emit connectedState(true);
        emit updateAuxPortDevice(getDeviceID(), 0);
        if (getStatus().isTransmitting() && m_aux.enabled)
            emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
    }
    if (m_configPending)
        sendSonarConfig();
}

} // namespace gui
