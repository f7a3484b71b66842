#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "devices/base/TextChecks.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "devices/mechanical/records/HeadCommands.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include "logger/Log.h"

#include <cstddef>
#include <cstring>

namespace gui {

namespace {

constexpr rdx::UInt32 kRemoteControlMessage = 31;
constexpr rdx::UInt32 kSensorMessage = 9;
constexpr std::uint8_t kHeadReplyKind = 3;
constexpr std::uint8_t kNodeChangeKind = 105;
constexpr std::uint8_t kNavigationKind = 4;
constexpr std::uint8_t kGpsKind = 1;
constexpr std::uint8_t kRemoteControlKind = 8;
constexpr std::uint32_t kSerialConnectionKind = 2;
// The back end gives a profiler outside its ids the first of them.
constexpr std::uint32_t kFirstProfilerId = 15;
const char* const kNoPort = "<None>";

// Command 24 as the profiler head reads it: the firmware file name, then the
// new node number as a byte.
#pragma pack(push, 1)
struct ProfilerNodeChangeBlock {
    char fileName[mechsonar::kTextSlot] = {};
    std::uint8_t node = 0;
    std::uint8_t reserved[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(ProfilerNodeChangeBlock) == 28, "the head reads 28 bytes");
static_assert(offsetof(ProfilerNodeChangeBlock, node) == 24, "the node number follows the file name");

// The record a V4 data message refers to, with its length; null when the
// message is too short to hold the block or refers to nothing.
const std::uint8_t* recordOf(rdx::UInt32 size, const char* value, std::size_t& length, std::uint8_t& kind)
{
    if (!value || size < sizeof(console::V4DataMessage))
        return nullptr;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof(block));
    kind = block.dataKind;
    length = block.dataLength;
    return block.data;
}

} // namespace

DeviceSubBottomProfilerNode::DeviceSubBottomProfilerNode(const DeviceBasePtr& model, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_model(model)
{
    sbp::registerProfilerMetaTypes();
    if (m_model) {
        m_deviceID = m_model->getDeviceID();
        connect(m_model.get(), &DeviceBase::deviceIDChanged, this, [this](uint id) { m_deviceID = id; },
                Qt::DirectConnection);
    }
}

bool DeviceSubBottomProfilerNode::isBound() const
{
    const rdx::UInt16 id = nodeID();
    return id != kUnboundNode && id != 0xFFFF;
}

rdx::UInt16 DeviceSubBottomProfilerNode::commandTarget() const
{
    return m_hub.load() ? m_hubNode.load() : nodeID();
}

void DeviceSubBottomProfilerNode::sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block,
                                              std::uint16_t length, std::uint8_t nodeByte)
{
    if (!isBound())
        return;
    // The block is a copy owned by the calling slot; the back end reads it during this emission.
    mechsonar::ProcessorCommand command;
    command.length = length;
    command.code = code;
    command.nodeLow = nodeByte;
    command.data = block;
    emit setProperty(target, sbpprop::Command, sizeof(command), &command);
}

void DeviceSubBottomProfilerNode::sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block,
                                              std::uint16_t length)
{
    sendCommand(target, code, block, block ? length : mechsonar::kNoBlockLength,
                static_cast<std::uint8_t>(nodeID() & 0xFF));
}

void DeviceSubBottomProfilerNode::onRebootSonar() { sendCommand(commandTarget(), mechsonar::CmdReboot, nullptr, 0); }

void DeviceSubBottomProfilerNode::onSetSonUserConfig(mechsonar::SonUserCfg config)
{
    sendCommand(nodeID(), mechsonar::CmdUserConfig, config.bytes.data(), mechsonar::SonUserCfg::kSize);
}

void DeviceSubBottomProfilerNode::onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config)
{
    sendCommand(commandTarget(), mechsonar::CmdUserConfig, config.bytes.data(), sbp::DigSonPsbpUserCfg::kSize);
}

void DeviceSubBottomProfilerNode::onSetSonarParams(devset::ParamsBInfo params)
{
    const mechsonar::ParamsBytes bytes = mechsonar::encodeParams(params);
    sendCommand(commandTarget(), mechsonar::CmdParams, bytes.data(), mechsonar::kParamsBInfoSize);
}

void DeviceSubBottomProfilerNode::onSetSonarGain(mechsonar::GainBInfo gain)
{
    sendCommand(commandTarget(), mechsonar::CmdGain, gain.bytes.data(), mechsonar::kGainBInfoSize);
}

void DeviceSubBottomProfilerNode::onSetSonarConfig(mechsonar::SonarConfigBlock config)
{
    sendCommand(commandTarget(), mechsonar::CmdSonarConfig, &config, sizeof(config));
}

void DeviceSubBottomProfilerNode::onSetNodeChange(rdx::UInt16 newNode, QString fileName)
{
    ProfilerNodeChangeBlock block;
    mechsonar::putText(block.fileName, fileName.toStdString());
    block.node = static_cast<std::uint8_t>(newNode & 0xFF);
    sendCommand(commandTarget(), mechsonar::CmdNodeChange, &block, sizeof(block));
}

void DeviceSubBottomProfilerNode::onConnected(bool isOnline)
{
    if (isOnline)
        sendCommand(commandTarget(), mechsonar::CmdOnline, nullptr, 0);
}

void DeviceSubBottomProfilerNode::onOnline(bool isOnline)
{
    sendCommand(commandTarget(), isOnline ? mechsonar::CmdOnline : mechsonar::CmdOffline, nullptr, 0);
}

void DeviceSubBottomProfilerNode::onQueryUserCfg(uchar node)
{
    sendCommand(nodeID(), mechsonar::CmdQueryUserConfig, nullptr, mechsonar::kQueryUserConfigLength, node);
}

void DeviceSubBottomProfilerNode::onConfigureAuxPort(mechsonar::SonarAuxConfigBlock entry)
{
    sendCommand(commandTarget(), mechsonar::CmdAuxPort, &entry, sizeof(entry));
}

void DeviceSubBottomProfilerNode::onUpdateFirmware(std::string fileName, int firmwareType)
{
    mechsonar::FirmwareRequestBlock block;
    mechsonar::putText(block.fileName, fileName);
    block.kind = static_cast<std::uint32_t>(firmwareType);
    sendCommand(commandTarget(), mechsonar::CmdUpdateFirmware, &block, sizeof(block));
}

void DeviceSubBottomProfilerNode::onCancelFirmwareUpdate()
{
    sendCommand(commandTarget(), mechsonar::CmdCancelFirmware, nullptr, 0);
}

void DeviceSubBottomProfilerNode::onSetBaudRate(int baudRate)
{
    std::uint32_t rate = static_cast<std::uint32_t>(validBaudRate(baudRate));
    emit setProperty(nodeID(), sbpprop::BaudRate, sizeof(rate), &rate);
}

void DeviceSubBottomProfilerNode::onOpenDevice(std::string portName, int baudRate, uint instance)
{
    if (portName.empty())
        return;
    if (nodeID() == kUnboundNode) {
        console::CustomDeviceRequest request;
        request.kind = kSerialConnectionKind;
        request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
        request.portName = portName;
        request.deviceId = instance;
        request.familyBase = kProfilerFamily;
        emit setProperty(kUnboundNode, sbpprop::Open, sizeof(request), &request);
    } else if (portName == kNoPort) {
        std::uint8_t open = 1;
        emit setProperty(nodeID(), sbpprop::Open, sizeof(open), &open);
    } else {
        emit setProperty(nodeID(), sbpprop::PortName, sizeof(portName), &portName);
    }
}

void DeviceSubBottomProfilerNode::onNodeChangeRequested(rdx::UInt16 newNode) { setNodeID(newNode); }

void DeviceSubBottomProfilerNode::onAttachToNode(rdx::UInt16 otherNode) { emit addClientToNode(otherNode, this); }

void DeviceSubBottomProfilerNode::onStatus(rdx::UInt32 size, const char* value)
{
    if (!value || size < sizeof(console::DeviceStatusMessage))
        return;
    console::DeviceStatusMessage status;
    std::memcpy(&status, value, sizeof(status));
    if (status.deviceType != kStatusCode)
        return;
    // A status of another profiler must not take this node: only the device
    // this model opened (its id, or the back end's first profiler id when
    // the model's id is outside the profiler's) is taken.
    const std::uint32_t own = m_deviceID.load();
    const std::uint32_t expected = sbp::isProfilerNode(own) ? own : kFirstProfilerId;
    if (status.header.deviceId != expected)
        return;
    setNodeID(status.header.nodeId);
    emit setAlive(status.state == 1);
}

void DeviceSubBottomProfilerNode::onHeadReply(const std::uint8_t* record, std::size_t length)
{
    // Each decoded reply goes out as a copy; the record is the publisher's.
    class Emitter : public sbp::ProfilerReplySink {
    public:
        explicit Emitter(DeviceSubBottomProfilerNode& node) : m_node(node) {}
        void version(const mechsonar::VersionMsg& reply) override { emit m_node.processSonarVersionMsg(reply); }
        void data(sbp::SonarDataReplyMsg reply) override { emit m_node.processSonarDataReplyMsg(std::move(reply)); }
        void analogUserBlock(const mechsonar::SonarBBUserMsg& reply) override
        {
            emit m_node.processSonarBBUserMsg(reply);
        }
        void digitalUserBlock(const sbp::DigSonarPsbpBBUserMsg& reply) override
        {
            // The hub's node itself comes from the model, which walks the device list.
            m_node.m_hub = reply.config.mainPortMode() == 2;
            emit m_node.processDigSonarBBUserMsg(reply);
        }
        void auxText(const std::string& text) override { emit m_node.processSonarAuxMsg(text); }
        void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) override
        {
            emit m_node.processSonarFpgaVersionMsg(reply);
        }
        void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) override
        {
            emit m_node.processSonarFpgaCalibrationMsg(reply);
        }

    private:
        DeviceSubBottomProfilerNode& m_node;
    } emitter(*this);
    if (!sbp::dispatchProfilerReply(record, length, emitter)) {
        const unsigned type = length > mechsonar::kReplyTypeOffset ? record[mechsonar::kReplyTypeOffset] : 0u;
        SYS_LOG(debug) << "Sub-bottom profiler reply of type " << type << " and " << length << " bytes dropped";
    }
}

void DeviceSubBottomProfilerNode::onSensorRecord(rdx::UInt32 size, const char* value)
{
    if (!value || size < sizeof(console::V4DataMessage))
        return;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof(block));
    if (size != block.header.length || !block.data)
        return;
    if (block.dataKind == kGpsKind && block.dataLength >= sizeof(VQF::GpsDataRecord)) {
        mechsonar::GpsRecord record;
        std::memcpy(static_cast<void*>(&record.record), block.data, sizeof(record.record));
        emit processGPSRecord(record);
    }
}

void DeviceSubBottomProfilerNode::onProgrammingStatus(rdx::UInt32 size, const char* value)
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

void DeviceSubBottomProfilerNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size,
                                            const char* value)
{
    const bool ownNode = node == nodeID() || node == kUnboundNode;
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
        if (kind == kHeadReplyKind) {
            onHeadReply(record, length);
        } else if (kind == kNavigationKind) {
            if (const auto message = mechsonar::decodeRecord<mechsonar::ZeRavQXNavDataMsg>(record, length))
                emit processNavDataMsg(*message);
        } else if (kind == kNodeChangeKind && isBound() && length >= 2) {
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

void DeviceSubBottomProfilerNode::attach()
{
    auto* model = dynamic_cast<DeviceSubBottomProfiler*>(m_model.get());
    if (model) {
        using Model = DeviceSubBottomProfiler;
        using Node = DeviceSubBottomProfilerNode;
        connect(&model->getStatus(), &DeviceStatus::transmitChanged, this, &Node::onOnline);
        connect(model, &Model::closeDevice, this, &Node::onCloseDevice);
        connect(model, &Model::setBaudRate, this, &Node::onSetBaudRate);
        connect(model, &Model::openDevice, this, &Node::onOpenDevice);
        connect(model, &Model::rebootSonar, this, &Node::onRebootSonar);
        connect(model, &Model::setSonUserConfig, this, &Node::onSetSonUserConfig);
        connect(model, &Model::setDigSonUserConfig, this, &Node::onSetDigSonUserConfig);
        connect(model, &Model::setSonarParams, this, &Node::onSetSonarParams);
        connect(model, &Model::setSonarGain, this, &Node::onSetSonarGain);
        connect(model, &Model::setSonarConfig, this, &Node::onSetSonarConfig);
        connect(model, &Model::configureAuxPort, this, &Node::onConfigureAuxPort);
        connect(model, &Model::connectedState, this, &Node::onConnected);
        connect(model, &Model::nodeChangeRequested, this, &Node::onNodeChangeRequested);
        connect(model, &Model::setNodeChange, this, &Node::onSetNodeChange);
        connect(model, &Model::attachToNode, this, &Node::onAttachToNode);
        connect(model, &Model::queryUserCfg, this, &Node::onQueryUserCfg);
        connect(model, &Model::hubNodeChanged, this, &Node::onHubNodeChanged, Qt::DirectConnection);

        connect(this, &Node::processSonarDataReplyMsg, model, &Model::onProcessSonarDataReplyMsg);
        connect(this, &Node::processSonarVersionMsg, model, &Model::onProcessSonarVersionMsg);
        connect(this, &Node::processSonarBBUserMsg, model, &Model::onProcessSonarBBUserMsg);
        connect(this, &Node::processDigSonarBBUserMsg, model, &Model::onProcessDigPsbpBBUserMsg);
        connect(this, &Node::processSonarFpgaVersionMsg, model, &Model::onProcessSonarFpgaVersionMsg);
        connect(this, &Node::processSonarFpgaCalibrationMsg, model, &Model::onProcessSonarFpgaCalibrationMsg);
        connect(this, &Node::processSonarAuxMsg, model, &Model::onProcessSonarAuxMsg);
        connect(this, &Node::processGPSRecord, model, &Model::onProcessGPSRecord);
        connect(this, &Node::processNavDataMsg, model, &Model::onProcessNavDataMsg);
        connect(this, &Node::processRatDataMsg, model, &Model::onProcessRatDataMsg);
        connect(this, &Node::processSonarProgStatusMsg, model, &Model::onProcessSonarProgStatusMsg);
        connect(this, &Node::setV4Status, model, &Model::onSetV4Status);
        connect(this, &Node::setAlive, &model->getStatus(), &DeviceStatus::onSetAlive);
        connect(this, &ClientNode::nodeConnected, model, &Model::onConnectedToNode);

        DeviceFirmware* firmware = &model->firmware();
        connect(firmware, &DeviceFirmware::updateFirmware, this, &Node::onUpdateFirmware);
        connect(firmware, &DeviceFirmware::cancelUpdate, this, &Node::onCancelFirmwareUpdate);
        connect(this, &Node::firmwareUpdateStatus, firmware,
                [firmware](std::string status, uint percent, int state) {
                    firmware->onFirmwareUpdateStatus(std::move(status), percent, state);
                });
    }
    emit nodeConnected();
    if (model && model->getStatus().isTransmitting())
        sendCommand(commandTarget(), mechsonar::CmdOnline, nullptr, 0);
}

} // namespace gui
