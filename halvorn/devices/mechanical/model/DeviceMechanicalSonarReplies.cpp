// The head's replies other than pings: version, user blocks, FPGA
// identification and calibration, aux-port text and firmware programming.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include <algorithm>

namespace gui {

void DeviceMechanicalSonar::onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply)
{
    takeAnalogUserBlock(reply);
    emit processSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
}

void DeviceMechanicalSonar::onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg reply)
{
    getStatus().setReceiving(true);
    m_digSonUser = reply.config;
    m_digSonUserReceived = true;
    m_sonUserReceived = false;
    getStatus().setBusy(false);
    // A head behind a hub is commanded through the first hub the device list holds.
    if (const auto listed = mechanicalSonarSurroundings().listedDevices) {
        for (const ListedDevice& entry : listed()) {
            const std::uint32_t id = entry.device ? entry.device->getDeviceID() : 0;
            if (id == 252 || id == 90) {
                emit hubNodeChanged(static_cast<rdx::UInt16>(id));
                break;
            }
        }
    }
    emit processDigSonUserConfig();
    diagnose("<< Sonar User BB Reply");
    applySonarParams();
    // Also when the version came first: only now is the head's kind known.
    updateFirmwareVersions();
}

void DeviceMechanicalSonar::onProcessSonarAuxMsg(std::string text)
{
    getStatus().setReceiving(true);
    diagnose("<< Aux Msg Reply, string = " + QString::fromUtf8(text.data(), int(text.size())).simplified());
    if (m_digSonUserReceived) {
        m_hasAttitude = m_digSonUser.hasAttitude();
        emit sonarStatusChanged();
    }
}

void DeviceMechanicalSonar::updateFirmwareVersions()
{
    if (!m_digSonUserReceived)
        return;
    const bool newest = m_digSonUser.headType() == kNewestHeadType;
    const int slot = newest ? kFirmwareDigitalHead : kFirmwareHead;
    m_firmware.deviceType = newest ? kNewestHeadKind : typeId();
    const std::uint32_t softwareWord = mechsonar::getAt<std::uint32_t>(m_versionBytes.data(), 4);
    m_firmware.setVersion(slot, FirmwareVersion(m_versionBytes[0], softwareWord, m_versionBuild));
    if (m_fpgaVersionReceived)
        m_firmware.setVersion(kFirmwareFpga,
                              FirmwareVersion(m_fpgaVersion[9], mechsonar::getAt<std::uint16_t>(m_fpgaVersion.data(), 7),
                                              0));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
}

} // namespace gui
