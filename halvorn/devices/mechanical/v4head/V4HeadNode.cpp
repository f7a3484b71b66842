#include "devices/mechanical/v4head/V4HeadNode.h"

#include "framework/base/TextChecks.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/mechanical/v4head/V4HeadDevice.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include <cstring>

namespace gui {

namespace {

constexpr rdx::UInt32 kRemoteControlMessage = 31;
constexpr rdx::UInt32 kSensorMessage = 9;
constexpr std::uint8_t kHeadReplyKind = 3;
constexpr std::uint8_t kNodeChangeKind = 105;
constexpr std::uint8_t kNavigationKind = 4;
constexpr std::uint8_t kGpsKind = 1;
constexpr std::uint8_t kCompassKind = 2;
constexpr std::uint8_t kRemoteControlKind = 8;
constexpr std::uint32_t kSerialConnectionKind = 2;
const char* const kNoPort = "<None>";

// The record a V4 data message refers to, with its length; null when the
// message is too short to hold the block or refers to nothing.
const std::uint8_t* recordOf(rdx::UInt32 size, const char* value, std::size_t& length, std::uint8_t& kind)
{
    if (!value || size != sizeof(console::V4DataMessage))
        return nullptr;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof(block));
    kind = block.dataKind;
    length = block.dataLength;
    return block.data;
}

} // namespace

V4HeadNode::V4HeadNode(const DeviceBasePtr& model, rdx::UInt16 nodeID, Rules rules)
    : ClientNode(nodeID), m_model(model), m_rules(rules)
{
    if (m_model) {
        linkModel(m_model.get());
        m_deviceID = m_model->getDeviceID();
        connect(m_model.get(), &DeviceBase::deviceIDChanged, this, [this](uint id) { m_deviceID = id; },
                Qt::DirectConnection);
    }
}

bool V4HeadNode::isBound() const
{
    const rdx::UInt16 id = nodeID();
    return id != kUnboundNode && id != 0xFFFF;
}

rdx::UInt16 V4HeadNode::commandTarget() const { return m_hub.load() ? m_hubNode.load() : nodeID(); }

void V4HeadNode::sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length,
                             std::uint8_t nodeByte)
{
    if (m_rules.commandsNeedBinding && !isBound())
        return;
    // The block is a copy owned by the calling slot; the back end reads it during this emission.
    mechsonar::ProcessorCommand command;
    command.length = length;
    command.code = code;
    command.nodeLow = nodeByte;
    command.data = block;
    emit setProperty(target, v4prop::Command, sizeof(command), &command);
}

void V4HeadNode::sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length)
{
    sendCommand(target, code, block, block ? length : mechsonar::kNoBlockLength,
                static_cast<std::uint8_t>(nodeID() & 0xFF));
}

void V4HeadNode::onRebootSonar() { sendCommand(commandTarget(), mechsonar::CmdReboot, nullptr, 0); }

void V4HeadNode::onSetSonUserConfig(mechsonar::SonUserCfg config)
{
    sendCommand(nodeID(), mechsonar::CmdUserConfig, config.bytes.data(), mechsonar::SonUserCfg::kSize);
}

void V4HeadNode::onSetSonarParams(devset::ParamsBInfo params)
{
    const mechsonar::ParamsBytes bytes = mechsonar::encodeParams(params);
    sendCommand(commandTarget(), mechsonar::CmdParams, bytes.data(), mechsonar::kParamsBInfoSize);
}

void V4HeadNode::onSetSonarGain(mechsonar::GainBInfo gain)
{
    sendCommand(commandTarget(), mechsonar::CmdGain, gain.bytes.data(), mechsonar::kGainBInfoSize);
}

void V4HeadNode::onSetSonarConfig(mechsonar::SonarConfigBlock config)
{
    sendCommand(commandTarget(), mechsonar::CmdSonarConfig, &config, sizeof(config));
}

void V4HeadNode::onConnected(bool isOnline)
{
    if (isOnline)
        sendCommand(commandTarget(), mechsonar::CmdOnline, nullptr, 0);
}

void V4HeadNode::onOnline(bool isOnline)
{
    if (isBound())
        sendCommand(commandTarget(), isOnline ? mechsonar::CmdOnline : mechsonar::CmdOffline, nullptr, 0);
}

void V4HeadNode::onConfigureAuxPort(mechsonar::SonarAuxConfigBlock entry)
{
    if (isBound())
        sendCommand(commandTarget(), mechsonar::CmdAuxPort, &entry, sizeof(entry));
}

void V4HeadNode::onUpdateFirmware(std::string fileName, int firmwareType)
{
    if (!isBound())
        return;
    mechsonar::FirmwareRequestBlock block;
    mechsonar::putText(block.fileName, fileName);
    block.kind = static_cast<std::uint32_t>(firmwareType);
    sendCommand(commandTarget(), mechsonar::CmdUpdateFirmware, &block, sizeof(block));
}

void V4HeadNode::onCancelFirmwareUpdate()
{
    if (isBound())
        sendCommand(commandTarget(), mechsonar::CmdCancelFirmware, nullptr, 0);
}

void V4HeadNode::onSetBaudRate(int baudRate)
{
    std::uint32_t rate = static_cast<std::uint32_t>(validBaudRate(baudRate));
    emit setProperty(nodeID(), v4prop::BaudRate, sizeof(rate), &rate);
}

void V4HeadNode::onOpenDevice(std::string portName, int baudRate, uint instance)
{
    if (portName.empty())
        return;
    if (nodeID() == kUnboundNode) {
        console::CustomDeviceRequest request;
        request.kind = kSerialConnectionKind;
        request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
        request.portName = portName;
        request.deviceId = instance;
        request.familyBase = m_rules.familyBase;
        emit setProperty(kUnboundNode, v4prop::Open, sizeof(request), &request);
    } else if (portName == kNoPort) {
        std::uint8_t open = 1;
        emit setProperty(nodeID(), v4prop::Open, sizeof(open), &open);
    } else {
        emit setProperty(nodeID(), v4prop::PortName, sizeof(portName), &portName);
    }
}

void V4HeadNode::onNodeChangeRequested(rdx::UInt16 newNode) { setNodeID(newNode); }

void V4HeadNode::onAttachToNode(rdx::UInt16 otherNode)
{
    if (!m_rules.attachNeedsBinding || isBound())
        emit addClientToNode(otherNode, this);
}

void V4HeadNode::onStatus(rdx::UInt32 size, const char* value)
{
    if (!value || size < sizeof(console::DeviceStatusMessage))
        return;
    console::DeviceStatusMessage status;
    std::memcpy(&status, value, sizeof(status));
    if (status.deviceType != m_rules.statusCode || !ownsStatus(status))
        return;
    setNodeID(status.header.nodeId);
    emit setAlive(status.state == 1);
}

void V4HeadNode::onSensorRecord(rdx::UInt32 size, const char* value)
{
    if (!value || size != sizeof(console::V4DataMessage))
        return;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof(block));
    if (size != block.header.length || !block.data)
        return;
    if (block.dataKind == kCompassKind) {
        onCompassData(block.data, block.dataLength);
    } else if (block.dataKind == kGpsKind && block.dataLength >= sizeof(VQF::GpsDataRecord)) {
        mechsonar::GpsRecord record;
        std::memcpy(static_cast<void*>(&record.record), block.data, sizeof(record.record));
        emit processGPSRecord(record);
    }
}

void V4HeadNode::onProgrammingStatus(rdx::UInt32 size, const char* value)
{
    std::size_t length = 0;
    std::uint8_t kind = 0;
    const std::uint8_t* record = recordOf(size, value, length, kind);
    const auto status = mechsonar::decodeRecord<mechsonar::FirmwareUpgradeStatus>(record, length);
    if (!status)
        return;
    emit processSonarProgStatusMsg(*status);
    emit firmwareUpdateStatus(status->text(), status->percent(), status->state());
}

void V4HeadNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // An unbound node may learn its node from a status published on that node.
    const bool binding = m_rules.bindsFromAnyNode && nodeID() == kUnboundNode && msgType == console::MsgDeviceStatus;
    const bool ownNode = node == nodeID() || node == kUnboundNode || binding;
    if (!ownNode && msgType != kSensorMessage && msgType != kRemoteControlMessage)
        return;
    std::size_t length = 0;
    std::uint8_t kind = 0;
    switch (msgType) {
    case console::MsgDeviceStatus:
        onStatus(size, value);
        return;
    case console::MsgV4Reply: {
        const std::uint8_t* record = recordOf(size, value, length, kind);
        if (!record)
            return;
        const bool followsNodeChange = m_rules.commandsNeedBinding ? isBound() : nodeID() != kUnboundNode;
        if (kind == kHeadReplyKind) {
            onHeadReply(record, length);
        } else if (kind == kNavigationKind) {
            if (const auto message = mechsonar::decodeRecord<mechsonar::ZeRavQXNavDataMsg>(record, length))
                emit processNavDataMsg(*message);
        } else if (kind == kNodeChangeKind && followsNodeChange && length >= 2) {
            std::uint16_t newNode = 0;
            std::memcpy(&newNode, record, sizeof(newNode));
            setNodeID(newNode);
        }
        return;
    }
    case console::MsgDecodedReply: {
        const std::uint8_t* record = recordOf(size, value, length, kind);
        if (record)
            emit setV4Status(QByteArray(reinterpret_cast<const char*>(record), static_cast<int>(length)));
        return;
    }
    case kSensorMessage:
        onSensorRecord(size, value);
        return;
    case console::MsgFirmwareStatus:
        onProgrammingStatus(size, value);
        return;
    case kRemoteControlMessage: {
        const std::uint8_t* record = recordOf(size, value, length, kind);
        if (record && kind == kRemoteControlKind && length > mechsonar::kReplyTypeOffset &&
            record[mechsonar::kReplyTypeOffset] == mechsonar::ReplyRemoteControl)
            if (const auto reply = mechsonar::decodeFixed<mechsonar::RatDataMsg>(record, length))
                emit processRatDataMsg(*reply);
        return;
    }
    default:
        return;
    }
}

void V4HeadNode::connectModel(V4HeadDevice* model)
{
    using Model = V4HeadDevice;
    using Node = V4HeadNode;
    linkModel(model);
    linkModel(&model->getStatus());
    connect(&model->getStatus(), &DeviceStatus::transmitChanged, this, &Node::onOnline);
    connect(model, &Model::closeDevice, this, &Node::onCloseDevice);
    connect(model, &Model::setBaudRate, this, &Node::onSetBaudRate);
    connect(model, &Model::openDevice, this, &Node::onOpenDevice);
    connect(model, &Model::rebootSonar, this, &Node::onRebootSonar);
    connect(model, &Model::setSonUserConfig, this, &Node::onSetSonUserConfig);
    connect(model, &Model::setSonarParams, this, &Node::onSetSonarParams);
    connect(model, &Model::setSonarGain, this, &Node::onSetSonarGain);
    connect(model, &Model::setSonarConfig, this, &Node::onSetSonarConfig);
    connect(model, &Model::configureAuxPort, this, &Node::onConfigureAuxPort);
    connect(model, &Model::connectedState, this, &Node::onConnected);
    connect(model, &Model::nodeChangeRequested, this, &Node::onNodeChangeRequested);
    connect(model, &Model::attachToNode, this, &Node::onAttachToNode);
    connect(model, &Model::hubNodeChanged, this, &Node::onHubNodeChanged, Qt::DirectConnection);

    connect(this, &Node::processSonarVersionMsg, model, &Model::onProcessSonarVersionMsg);
    connect(this, &Node::processSonarFpgaVersionMsg, model, &Model::onProcessSonarFpgaVersionMsg);
    connect(this, &Node::processSonarFpgaCalibrationMsg, model, &Model::onProcessSonarFpgaCalibrationMsg);
    connect(this, &Node::processSonarProgStatusMsg, model, &Model::onProcessSonarProgStatusMsg);
    connect(this, &Node::setAlive, &model->getStatus(), &DeviceStatus::onSetAlive);

    DeviceFirmware* firmware = &model->firmware();
    linkModel(firmware);
    connect(firmware, &DeviceFirmware::updateFirmware, this, &Node::onUpdateFirmware);
    connect(firmware, &DeviceFirmware::cancelUpdate, this, &Node::onCancelFirmwareUpdate);
    connect(this, &Node::firmwareUpdateStatus, firmware,
            [firmware](std::string status, uint percent, int state) {
                firmware->onFirmwareUpdateStatus(std::move(status), percent, state);
            });
}

} // namespace gui
