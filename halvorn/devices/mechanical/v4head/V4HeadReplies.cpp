// The head's identification replies: version, FPGA version and calibration,
// and the firmware programming status.
#include "devices/mechanical/v4head/V4HeadDevice.h"

#include <algorithm>

namespace gui {

void V4HeadDevice::onProcessSonarVersionMsg(mechsonar::VersionMsg reply)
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

void V4HeadDevice::onProcessSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg reply)
{
    getStatus().setReceiving(true);
    diagnose("<< FPGA Version Message");
    std::copy_n(reply.bytes.begin() + 8, m_fpgaVersion.size(), m_fpgaVersion.begin());
    m_fpgaVersionReceived = true;
    updateFirmwareVersions();
    emit processSonarFpgaVersionInfo();
}

void V4HeadDevice::onProcessSonarFpgaCalibrationMsg(mechsonar::FpgaCalibrationMsg reply)
{
    getStatus().setReceiving(true);
    diagnose("<< FPGA Calibration Message");
    std::copy_n(reply.bytes.begin() + 8, m_fpgaCalibration.size(), m_fpgaCalibration.begin());
    m_fpgaCalibrationReceived = true;
    emit processSonarFpgaCalibrationMsg();
}

void V4HeadDevice::onProcessSonarProgStatusMsg(mechsonar::FirmwareUpgradeStatus status)
{
    getStatus().setReceiving(true);
    emit processSonarProgStatusMsg(&status);
}

} // namespace gui
