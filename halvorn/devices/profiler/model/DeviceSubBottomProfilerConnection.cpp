// The model's connection: opening the port, binding to the node, the alive
// status that releases what was held back, and the sensor nodes the
// profiler listens to.
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

namespace gui {

bool DeviceSubBottomProfiler::isSourceName(const QString& name) const
{
    for (const char* word : {"GPS", "ZephalNav", "Tidewell", "VCX5"})
        if (name.contains(QLatin1String(word)))
            return true;
    return false;
}

void DeviceSubBottomProfiler::onSetConnectionPort(int type)
{
    m_settings.connectionType = static_cast<std::uint32_t>(type);
    if (type == 1)
        requestOpenOwnPort();
    else if (type == 2)
        requestOpenDevice("ArcNet", 0, getDeviceID());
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
        // The head is reachable now, so the held-back connection has been made; kept
        // pending, every later status would bring the head online again, and a head
        // that answers going online with its status would never be left alone.
        m_openPending = false;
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

} // namespace gui
