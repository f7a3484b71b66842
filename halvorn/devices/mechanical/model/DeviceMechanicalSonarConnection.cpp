// The model's connection: opening the port, binding to the node, the
// alive status that releases what was held, and the sensor nodes the sonar
// listens to.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

namespace gui {

// The match is a case-sensitive substring test, so "ZephalNav 200" counts through "ZephalNav",
// while an empty name matches nothing.
bool DeviceMechanicalSonar::isSourceName(const QString& name) const
{
    for (const char* word : {"GPS", "Compass", "ZephalNav", "Tidewell", "VCX5"})
        if (name.contains(QLatin1String(word)))
            return true;
    return false;
}

void DeviceMechanicalSonar::onSetConnectionPort(int type)
{
    // The type is stored before it is looked at, so a value other than 0, 1 or 2 is still kept in
    // the settings but opens nothing.
    m_settings.connectionType = static_cast<std::uint32_t>(type);
    if (type == 0)
        requestOpenDevice("localhost", 0, getDeviceID());
    else if (type == 2)
        requestOpenDevice("ArcNet", 0, getDeviceID());
    else if (type == 1)
        requestOpenOwnPort();
}

void DeviceMechanicalSonar::onOnline(bool online)
{
    if (online)
        onConnectedToNode();
}

// Brings the head online when it can be sent to. Otherwise the connection is held in m_openPending
// until onSetV4Status completes it.
void DeviceMechanicalSonar::onConnectedToNode()
{
    applySonarParams();
    sendSonarConfig();
    if (maySend()) {
        if (getStatus().isTransmitting()) {
            emit connectedState(true);
            // A type 7 head that is not passive gets its aux port switched on here if the settings
            // had it off.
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
        // The flag is cleared after the call because setGpsPosition can set it again while the
        // head is not alive.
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
    // Only the loss of the alive state is passed on here; onSetV4Status emits the same signal
    // itself when the head reports.
    if (!getStatus().isAlive())
        emit sonarStatusChanged();
}

void DeviceMechanicalSonar::onNodeChangeRequest(rdx::UInt16 node)
{
    // The signal goes out before the ID changes, so a directly connected slot still reads the old
    // ID from the device.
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

void DeviceMechanicalSonar::onSetV4Status(QByteArray status)
{
    // A byte beyond the end reads as 0, so a short status counts as one with no flag bits set.
    const auto byteAt = [&](int i) { return i < status.size() ? static_cast<std::uint8_t>(status[i]) : 0u; };
    diagnose(QString(" << V4 Alive Status Message, Node = %1").arg(byteAt(7)));
    // The alive state is set before the signal and the held-back sends, as both may depend on it.
    getStatus().onSetAlive(true);
    emit sonarStatusChanged();
    if (m_paramsPending)
        applySonarParams();
    const unsigned bits = byteAt(15);
    // Without a pending open, bit 0x80 must be set and 0x40 clear: 0x80 passes, 0xC0 does not.
    if (m_openPending || ((bits & 0x80) && !(bits & 0x40))) {
        if (getStatus().isTransmitting())
            emit connectedState(true);
        emit updateAuxPortDevice(getDeviceID(), 0);
        if (getStatus().isTransmitting() && m_aux.enabled)
            emit configureAuxPort(mechsonar::makeAuxConfigBlock(m_aux));
        // The head is reachable now, so the held-back connection has been made; kept
        // pending, every later status would bring the head online again.
        m_openPending = false;
    }
    if (m_configPending)
        sendSonarConfig();
}

} // namespace gui
