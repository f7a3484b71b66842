// The head's replies other than pings: version, user blocks, FPGA
// identification and calibration, aux-port text and firmware programming.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include <algorithm>

namespace gui {

namespace {

bool isHeadNode(unsigned node) { return node >= 2 && node <= 9; }

} // namespace

void DeviceMechanicalSonar::onProcessSonarVersionMsg(mechsonar::VersionMsg reply)
{
    getStatus().setReceiving(true);
    const std::uint8_t node = reply.headNode();
    if (isHeadNode(node)) {
        std::copy_n(reply.bytes.begin() + 8, 8, m_versionBytes.begin());
        m_versionBuild = reply.build();
        m_versionNode = node;
        m_versionReceived = true;
    }
    emit processSonarVersionInfo();
    diagnose(QString("<< Version Reply, Node = %1").arg(node));
}

void DeviceMechanicalSonar::onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply)
{
    getStatus().setReceiving(true);
    m_sonUser = reply.config;
    m_sonUserReceived = true;
    m_digSonUserReceived = false;
    getStatus().setBusy(false);
    announce(KeyUserBlock, true);
    auto& head = m_settings.head;
    head.txLoFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(0));
    head.txHiFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(1));
    head.rxLoFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(0));
    head.rxHiFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(1));
    head.word14 = head.slopeLo = mechsonar::channel1Slope(m_sonUser.txFreq(0));
    head.word15 = head.slopeHi = 100;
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
    updateFirmwareInfo();
}

void DeviceMechanicalSonar::onProcessSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg reply)
{
    getStatus().setReceiving(true);
    diagnose("<< FPGA Version Message");
    std::copy_n(reply.bytes.begin() + 8, m_fpgaVersion.size(), m_fpgaVersion.begin());
    m_fpgaVersionReceived = true;
    updateFirmwareInfo();
    emit processSonarFpgaVersionInfo();
}

void DeviceMechanicalSonar::onProcessSonarFpgaCalibrationMsg(mechsonar::FpgaCalibrationMsg reply)
{
    getStatus().setReceiving(true);
    diagnose("<< FPGA Calibration Message");
    std::copy_n(reply.bytes.begin() + 8, m_fpgaCalibration.size(), m_fpgaCalibration.begin());
    m_fpgaCalibrationReceived = true;
    emit processSonarFpgaCalibrationMsg();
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

void DeviceMechanicalSonar::onProcessSonarProgStatusMsg(mechsonar::FirmwareUpgradeStatus status)
{
    getStatus().setReceiving(true);
    emit processSonarProgStatusMsg(&status);
}

void DeviceMechanicalSonar::updateFirmwareInfo()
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
        getStatus().setFirmwareUpdateNeeded(m_firmware.isUpdateNeeded());
}

} // namespace gui
