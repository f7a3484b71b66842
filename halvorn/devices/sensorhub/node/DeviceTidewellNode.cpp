#include "devices/sensorhub/node/DeviceTidewellNode.h"

#include "framework/generic/DeviceGenericNode.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/model/HubMessageDecoder.h"

namespace gui {

DeviceTidewellNode::DeviceTidewellNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(std::dynamic_pointer_cast<DeviceTidewell>(device))
{
    sensorhub::registerHubMetaTypes();
    if (m_device) {
        linkModel(m_device.get());
        m_deviceID = static_cast<std::uint16_t>(m_device->getDeviceID());
        // Direct: the id is read on the delivering thread, so it is kept here as an atomic copy.
        connect(m_device.get(), &DeviceBase::deviceIDChanged, this,
                [this](uint id) { m_deviceID = static_cast<std::uint16_t>(id); }, Qt::DirectConnection);
    }
}

void DeviceTidewellNode::attach()
{
    if (m_device) {
        DeviceTidewell* device = m_device.get();
        connect(device, &DeviceTidewell::setTidewellUserConfig, this, &DeviceTidewellNode::onSetTidewellUserConfig);
        connect(device, &DeviceTidewell::closeDevice, this, &DeviceTidewellNode::onCloseDevice);
        connect(device, &DeviceTidewell::rebootTidewell, this, &DeviceTidewellNode::onRebootTidewell);
        connect(device, &DeviceTidewell::queryUserCfg, this, &DeviceTidewellNode::onQueryUserCfg);
        connect(this, &DeviceTidewellNode::processTidewellVersionMsg, device,
                &DeviceTidewell::onProcessTidewellVersionMsg);
        connect(this, &DeviceTidewellNode::processTidewellBBUserMsg, device, &DeviceTidewell::onProcessTidewellBBUserMsg);
        connect(this, &DeviceTidewellNode::processTidewellFpgaVersionMsg, device,
                &DeviceTidewell::onProcessTidewellFpgaVersionMsg);
        connect(this, &DeviceTidewellNode::processTidewellFpgaCalibrationMsg, device,
                &DeviceTidewell::onProcessTidewellFpgaCalibrationMsg);
        connect(this, &DeviceTidewellNode::processTidewellProgStatusMsg, device,
                &DeviceTidewell::onProcessTidewellProgStatusMsg);
        connect(this, &DeviceTidewellNode::setV4Status, device, &DeviceTidewell::onSetV4Status);
        connect(this, &DeviceTidewellNode::setAlive, &device->getStatus(), &DeviceStatus::onSetAlive);
        connect(this, &ClientNode::nodeConnected, device, &DeviceTidewell::onConnectedToNode);
        connect(this, &DeviceTidewellNode::hubKeyPressed, device, &DeviceTidewell::onHubKey);
        DeviceFirmware* firmware = &device->firmware();
        linkModel(firmware);
        connect(firmware, &DeviceFirmware::updateFirmware, this, &DeviceTidewellNode::onUpdateFirmware);
        connect(firmware, &DeviceFirmware::cancelUpdate, this, &DeviceTidewellNode::onCancelFirmwareUpdate);
        connect(this, &DeviceTidewellNode::firmwareUpdateStatus, firmware, &DeviceFirmware::onFirmwareUpdateStatus);
    }
    emit nodeConnected();
}

bool DeviceTidewellNode::isBound() const
{
    const rdx::UInt16 id = nodeID();
    return id != kUnboundNode && id != kNoNode;
}

void DeviceTidewellNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    using sensorhub::DecodedHubMessage;
    DecodedHubMessage m = sensorhub::decodeHubMessage(node, msgType, size, value, nodeID(), m_deviceID.load());
    switch (m.kind) {
    case DecodedHubMessage::Alive:
        m_hubAlive = m.alive;
        emit setAlive(m.alive);
        return;
    case DecodedHubMessage::Version:
        emit processTidewellVersionMsg(m.version);
        return;
    case DecodedHubMessage::UserConfig:
        emit processTidewellBBUserMsg(m.userConfig);
        sendRequest(sensorhub::AcknowledgeUserConfig, 0, {}, false);
        return;
    case DecodedHubMessage::FpgaVersion:
        emit processTidewellFpgaVersionMsg(m.fpgaVersion);
        return;
    case DecodedHubMessage::FpgaCalibration:
        emit processTidewellFpgaCalibrationMsg(m.calibration);
        return;
    case DecodedHubMessage::V4Status:
        m_hubAlive = true;
        emit setV4Status(m.status);
        return;
    case DecodedHubMessage::Programming:
        emit processTidewellProgStatusMsg(m.programming);
        emit firmwareUpdateStatus(m.programming.text, m.programming.percent, m.programming.state);
        return;
    case DecodedHubMessage::Key:
        // A remote unit's report drives the main window only from a hub we are bound to and hear.
        if (isBound() && m_hubAlive.load())
            emit hubKeyPressed(m.key);
        return;
    case DecodedHubMessage::Nothing:
        return;
    }
}

void DeviceTidewellNode::sendRequest(std::uint8_t code, std::uint16_t length, std::vector<std::uint8_t> data,
                                     bool onlyWhenBound)
{
    GenericRequest request;
    request.code = code;
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    request.length = length;
    request.data = std::move(data);
    // The back end reads the data during the call, while `request` lives.
    console::GenericRequestBlock block = requestBlock(request);
    if (onlyWhenBound)
        sendOwnProperty(genericprop::Request, sizeof(block), &block);
    else
        emit setProperty(nodeID(), genericprop::Request, sizeof(block), &block);
}

void DeviceTidewellNode::onSetTidewellUserConfig(sensorhub::TidewellUserCfg config)
{
    sendRequest(sensorhub::SetUserConfig, 0, std::vector<std::uint8_t>(config.bytes.begin(), config.bytes.end()),
                false);
}

void DeviceTidewellNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    // The file name's bytes, then the firmware type in the last byte.
    std::vector<std::uint8_t> data(filename.begin(), filename.end());
    data.push_back(static_cast<std::uint8_t>(firmwareType));
    sendRequest(sensorhub::UpdateFirmware, 0, std::move(data), true);
}

void DeviceTidewellNode::onCancelFirmwareUpdate()
{
    sendRequest(sensorhub::CancelFirmwareUpdate, sensorhub::kNoDataRequestLength, {}, true);
}

void DeviceTidewellNode::onRebootTidewell() { sendRequest(sensorhub::Reboot, sensorhub::kNoDataRequestLength, {}, false); }

void DeviceTidewellNode::onQueryUserCfg() { sendRequest(sensorhub::QueryUserConfig, 0, {}, false); }

} // namespace gui
