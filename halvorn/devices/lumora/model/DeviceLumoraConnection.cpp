// The sonar's network address, ping broadcast, name, power and reboot, and
// what the diver display asks of them.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "devices/lumora/status/LumoraStatusFields.h"

#include "application/cmdline/RunModes.h"

#include <QTimer>

namespace gui {

namespace {
enum ConnectionKey : int { PingBroadcastShown = 102 };
}

void DeviceLumora::changePingBroadcast(bool on)
{
    // The sonar's own report decides, not what the record last asked for.
    const lumora::LumoraStatusFields status = lumora::readLumoraStatus(m_lastStatus);
    if (status.pingBroadcast() == on)
        return;
    lumorarecord::pingBroadcast(m_config) = on ? 1 : 0;
    emit sonarIpAddressChanged(lumora::swapOctetOrder(status.sonarIpAddress), lumora::swapOctetOrder(status.subnetMask),
                               lumorarecord::statusBroadcast(m_config) != 0, on, false);
    if (!app::getSurfaceMode() && !isPassive() && m_links->statusMonitor->checkControllingHost(status.hostIpAddress))
        announce(PingBroadcastShown, on);
}

bool DeviceLumora::pingBroadcast() const { return lumorarecord::pingBroadcast(m_config) != 0; }

bool DeviceLumora::statusBroadcast() const { return m_config.keepAlive != 0; }

void DeviceLumora::storeStatusBroadcast(bool on) { lumorarecord::statusBroadcast(m_config) = on ? 1 : 0; }

void DeviceLumora::storePingBroadcast(bool on) { lumorarecord::pingBroadcast(m_config) = on ? 1 : 0; }

uint32_t DeviceLumora::programmingAddress() const
{
    return lumora::swapOctetOrder(m_links->statusMonitor->broadcastAddress());
}

uint32_t DeviceLumora::programmingMask() const
{
    return lumora::swapOctetOrder(m_links->statusMonitor->broadcastMask());
}

QString DeviceLumora::connectionPort() const
{
    return QString::fromLatin1(m_serial.name, static_cast<int>(qstrnlen(m_serial.name, sizeof m_serial.name)));
}

void DeviceLumora::onPortsUpdated(QStringList ports)
{
    const int type = typeId();
    const bool first = m_serialPorts.isEmpty() && (type == 15 || type == 56 || type == 65);
    m_serialPorts.clear();
    for (const QString& port : ports) {
        // An auxiliary port without a route takes the first port listed.
        for (console::LumoraAuxConfig& aux : m_aux)
            if (aux.name().empty())
                aux.setName(port.toStdString());
        m_serialPorts.append(port);
    }
    emit portsUpdated(m_serialPorts);
    if (first)
        emit serialConfigChanged(m_serial);
    // A serial output may name a port that has only now appeared.
    if (!isPassive()) {
        lumora::LumoraDataOutputs& outputs = m_imageFlow->outputs();
        outputs.applyRemV4Output(outputs.routing());
    }
}

void DeviceLumora::onSetSonarIpAddress(uint address, uint subnetMask, bool connectOnly)
{
    // The checks compare with the status record and the host's adapters, which hold the first octet high.
    if (m_links->statusMonitor->onSetSonarIpAddress(lumora::swapOctetOrder(address), lumora::swapOctetOrder(subnetMask),
                                                    connectOnly))
        setSonarAddress(address, subnetMask);
}

void DeviceLumora::onSetLumoraName(QString lumoraName) { m_lumoraName = lumoraName.toStdString(); }

void DeviceLumora::onRebootSonar()
{
    if (!getStatus().isAlive())
        return;
    emit rebootSonar();
    getStatus().setBusy(true);
}

void DeviceLumora::onSetSonarPower(bool powerOn)
{
    m_sonarPower = powerOn;
    emit setSonarPower(powerOn);
}

bool DeviceLumora::auxPortHasDevice(unsigned port) const
{
    return port <= 1 && m_aux[port].enabled != 0 && getAuxPortDeviceType(port) != 0;
}

int DeviceLumora::getAuxPortDeviceType(unsigned port) const
{
    if (port > 1)
        return 0;
    switch (m_aux[port].processorType) {
    case 1: return 39;
    case 3: return 40;
    default: return 0;
    }
}

void DeviceLumora::onSetRZDAuxPortDataOnREMV4(bool)
{
    if (m_rzdAuxPortOnRemV4)
        return;
    m_rzdAuxPortOnRemV4 = true;
    m_aux[1].enabled = 1;
    m_aux[1].networked = 1;
    emit updateAuxPortDevice(getDeviceID(), 1);
    if (getStatus().isTransmitting() || app::getSurfaceMode())
        emit configureAuxPort(m_aux[1]);
}

void DeviceLumora::onSetRZDRebootSonar()
{
    // The diver display reports that its sonar is rebooting: shown as busy.
    // Nothing is restarted from here, neither the sonar nor this computer.
    if (getStatus().isAlive())
        getStatus().setBusy(true);
}

} // namespace gui
