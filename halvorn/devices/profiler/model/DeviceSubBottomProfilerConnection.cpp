// The model's connection: opening the port, binding to the node, the alive
// status that releases what was held back, and the sensor nodes the
// profiler listens to.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"

namespace gui {

namespace {

const char* const kNoPort = "<None>";
constexpr rdx::UInt16 kUnbound = 255;
constexpr rdx::UInt16 kSensorHubNode = 252;
constexpr rdx::UInt16 kPositioningHubNode = 90;

bool isSourceName(const QString& name)
{
    for (const char* word : {"GPS", "ZephalNav", "Tidewell", "VCX5"})
        if (name.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

void DeviceSubBottomProfiler::requestOpenDevice(const std::string& port, int baud, std::uint32_t id)
{
    if (!getStatus().isEnabled() || port.empty())
        return;
    for (const QString& listed : m_ports)
        if (listed.toStdString() == port)
            emit openDevice(port, baud, id);
}

void DeviceSubBottomProfiler::requestOpenOwnPort()
{
    if (m_settings.port != kNoPort)
        requestOpenDevice(m_settings.port, m_settings.baudRate, getDeviceID());
}

void DeviceSubBottomProfiler::onSetConnectionPort(int type)
{
    m_settings.connectionType = static_cast<std::uint32_t>(type);
    if (type == 1)
        requestOpenOwnPort();
    else if (type == 2)
        requestOpenDevice("ArcNet", 0, getDeviceID());
}

void DeviceSubBottomProfiler::onSetSerialPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    requestOpenDevice(port, m_settings.baudRate, getDeviceID());
}

void DeviceSubBottomProfiler::onSetBaudRate(int baud)
{
    m_settings.baudRate = baud;
    emit setBaudRate(baud);
}

void DeviceSubBottomProfiler::onPortsUpdated(QStringList ports)
{
    const bool wasEmpty = m_ports.isEmpty();
    m_ports = ports;
    if (m_settings.port.empty() && !m_ports.isEmpty())
        m_settings.port = m_ports.front().toStdString();
    if (wasEmpty && m_settings.connectionType == 1)
        requestOpenOwnPort();
    emit portsUpdated(m_ports);
}

void DeviceSubBottomProfiler::onOnline(bool online)
{
    if (online)
        onConnectedToNode();
}

void DeviceSubBottomProfiler::onConnectedToNode()
{
    applySonarParams();
    sendSonarConfig();
    if (maySend()) {
        if (getStatus().isTransmitting())
            emit connectedState(true);
        m_openPending = false;
    } else {
        m_openPending = true;
        requestOpenOwnPort();
    }
    if (m_positionPending) {
        setReferencePosition(referencePosition(), true);
        m_positionPending = false;
    }
    if (getStatus().isTransmitting() && m_aux.enabled)
        emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
    announce(KeyDynamicRangeOn, m_dynamicRange.enabled());
    if (m_dynamicRange.enabled())
        announce(KeyDynamicRangeAuto, m_dynamicRange.automatic());
    onNodeAdded();
}

void DeviceSubBottomProfiler::onStatusChanged(int)
{
    if (!getStatus().isAlive())
        emit sonarStatusChanged();
}

void DeviceSubBottomProfiler::onSetV4Status(QByteArray status)
{
    const auto byteAt = [&](int i) { return i < status.size() ? static_cast<std::uint8_t>(status[i]) : 0u; };
    diagnose(QString(" << V4 Alive Status Message, Node = %1").arg(byteAt(7)));
    getStatus().onSetAlive(true);
    emit sonarStatusChanged();
    const unsigned flags = byteAt(15);
    if ((flags & 0x80) && !m_sonUserReceived && !m_digSonUserReceived)
        emit queryUserCfg(static_cast<uchar>(byteAt(2)));
    if (m_paramsPending)
        applySonarParams();
    if (m_openPending || ((flags & 0x80) && !(flags & 0x40))) {
        if (getStatus().isTransmitting()) {
            emit connectedState(true);
            if (m_aux.enabled)
                emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
        }
    }
    if (m_configPending)
        sendSonarConfig();
}

void DeviceSubBottomProfiler::onNodeChangeRequest(rdx::UInt16 node)
{
    emit nodeChangeRequested(node);
    setDeviceID(node);
    if (m_versionReceived)
        m_versionNode = static_cast<std::uint8_t>(node);
}

void DeviceSubBottomProfiler::onSetNodeChange(rdx::UInt16 node)
{
    emit setNodeChange(node, QString::fromStdString(m_firmware.firmwareFileName(kFirmwareHead)));
}

void DeviceSubBottomProfiler::onSetAttachToNode(rdx::UInt16 node)
{
    emit attachToNode(node);
    if (m_openPending && (node == kSensorHubNode || node == kPositioningHubNode) && m_settings.port != kNoPort)
        requestOpenOwnPort();
}

void DeviceSubBottomProfiler::onGenericNodeAdded(ushort node)
{
    if (node != kUnbound)
        onSetAttachToNode(node);
}

void DeviceSubBottomProfiler::onNodeAdded()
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

void DeviceSubBottomProfiler::onDeviceAdded()
{
    const auto listed = mechanicalSonarSurroundings().listedDevices;
    if (!listed)
        return;
    for (const ListedDevice& entry : listed())
        if (entry.device)
            connect(entry.device.get(), &DeviceBase::deviceLabelChanged, this,
                    &DeviceSubBottomProfiler::onDeviceLabelChanged, Qt::UniqueConnection);
}

void DeviceSubBottomProfiler::onRebootSonar()
{
    emit rebootSonar();
    getStatus().setBusy(true);
}

} // namespace gui
