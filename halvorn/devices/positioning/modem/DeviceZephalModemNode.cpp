/*
 * Carries traffic both ways between a modem model and the back end. Messages arrive in onMessage,
 * which drops those of the wrong type, sender or size and emits the rest as signals; attach ties
 * these to the model and its firmware object, so it has to run first. Requests from the model
 * arrive as slots and leave as setProperty signals, the V4 commands by way of sendCommand. The
 * node id is the shared state: it decides which messages are taken and whether onOpenDevice asks
 * for a new device or acts on the open port.
 */
#include "devices/positioning/modem/DeviceZephalModemNode.h"

#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include "framework/base/TextChecks.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/GenericRequestBlock.h"

#include <cstring>

namespace gui {

namespace {

constexpr rdx::UInt32 kMsgDeviceStatus = 2;
constexpr rdx::UInt32 kMsgReply = 10;
constexpr rdx::UInt32 kMsgAliveStatus = 15;
constexpr rdx::UInt32 kMsgProgramming = 17;
constexpr std::uint8_t kReplyKind = 3;
constexpr std::uint32_t kPortRequestKind = 2;

// Copies the message block out of the delivered bytes, as value need not be aligned for the
// struct. Only the record's address is copied, not the record, so a caller must use it before
// onMessage returns.
bool readBlock(rdx::UInt32 size, const char* value, SensorDataMessage& block)
{
    if (!value || size != sizeof(SensorDataMessage))
        return false;
    std::memcpy(&block, value, sizeof(block));
    return block.record != nullptr;
}

} // namespace

// The cast leaves m_device null for a device of another class; attach then connects nothing and
// deviceNode falls back to the node id. Qt must know the record types before it can queue a signal
// that carries them.
DeviceZephalModemNode::DeviceZephalModemNode(const std::shared_ptr<DeviceBase>& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(std::dynamic_pointer_cast<DeviceZephalModem>(device))
{
    positioning::registerNavMetaTypes();
    positioning::registerModemMetaTypes();
}

rdx::UInt16 DeviceZephalModemNode::deviceNode() const
{
    return m_device ? static_cast<rdx::UInt16>(m_device->getDeviceID()) : nodeID();
}

void DeviceZephalModemNode::attach()
{
    if (DeviceZephalModem* d = m_device.get()) {
        using M = DeviceZephalModem;
        using N = DeviceZephalModemNode;
        linkModel(d);
        linkModel(&d->firmware());
        connect(d, &M::findDevice, this, &N::onFindDevice);
        connect(d, &M::sendConfig, this, &N::onSendConfig);
        connect(d, &M::rebootModem, this, &N::onRebootModem);
        connect(d, &M::reboot, this, &N::onReboot);
        connect(d, &M::openDevice, this, &N::onOpenDevice);
        connect(d, &M::setBaudRate, this, &N::onSetBaudRate);
        connect(this, &N::setV4Status, d, &M::onSetV4Status);
        connect(this, &N::nodeConnected, d, &M::onConnectedToNode);
        connect(this, &N::nodeDisconnected, d, &M::onDisconnectedFromNode);
        connect(this, &N::processModemVersionMsg, d, &M::onProcessModemVersionMsg);
        connect(this, &N::processModemBBUserMsg, d, &M::onProcessModemBBUserMsg);
        connect(this, &N::processModemFpgaVersionMsg, d, &M::onProcessModemFpgaVersionMsg);
        connect(this, &N::processModemProgStatusMsg, d, &M::onProcessModemProgStatusMsg);
        connect(&d->firmware(), &DeviceFirmware::updateFirmware, this, &N::onUpdateFirmware);
        connect(&d->firmware(), &DeviceFirmware::cancelUpdate, this, &N::onCancelFirmwareUpdate);
        connect(this, &N::firmwareUpdateStatus, &d->firmware(), &DeviceFirmware::onFirmwareUpdateStatus);
    }
    // Emitted last, when the connection to onConnectedToNode is already in place.
    emit nodeConnected();
}

// Tells the model first, then closes the port if the node is bound. The close is a single byte 1
// on the same property that otherwise carries a full port request.
void DeviceZephalModemNode::detach()
{
    emit nodeDisconnected();
    if (isBound()) {
        std::uint8_t close = 1;
        emit setProperty(nodeID(), modemprop::OpenOrClose, 1, &close);
    }
}

void DeviceZephalModemNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (!value)
        return;
    SensorDataMessage block;
    switch (msgType) {
    case kMsgDeviceStatus: {
        // The back end announces the modem's device: bind to it.
        if (size < sizeof(console::DeviceStatusMessage) || isBound())
            return;
        console::DeviceStatusMessage status;
        std::memcpy(&status, value, sizeof(status));
        if (status.deviceType == kBackEndModemType && status.header.deviceId == deviceNode())
            setNodeID(deviceNode());
        return;
    }
    case kMsgReply: {
        if (node != nodeID() || !readBlock(size, value, block) || block.kind != kReplyKind)
            return;
        const auto* reply = static_cast<const std::uint8_t*>(block.record);
        const std::size_t length = block.recordLength;
        // The type and node bytes read below lie inside this prefix, so a shorter reply has to
        // stop here.
        if (length < positioning::kReplyPrefixSize)
            return;
        switch (reply[positioning::kReplyTypeOffset]) {
        case positioning::ReplyVersion:
            if (const auto m = positioning::recordFrom<positioning::VersionMsg>(reply, length))
                emit processModemVersionMsg(*m);
            return;
        case positioning::ReplyUserConfig:
            // Only a block with node byte 85 is the modem's own; one from a different node must
            // not reach the model as its configuration.
            if (reply[positioning::kReplyNodeOffset] != positioning::kModemNode)
                return;
            if (const auto m = positioning::recordFrom<positioning::MurmelBBUserMsg>(reply, length))
                emit processModemBBUserMsg(*m);
            return;
        case positioning::ReplyFpgaVersion:
            if (const auto m = positioning::recordFrom<positioning::FpgaVersionMsg>(reply, length))
                emit processModemFpgaVersionMsg(*m);
            return;
        default:
            return;
        }
    }
    case kMsgAliveStatus:
        if (node != nodeID() || !readBlock(size, value, block))
            return;
        // The status bytes are copied: the address in the message is valid only now.
        emit setV4Status({QByteArray(static_cast<const char*>(block.record), block.recordLength)});
        return;
    case kMsgProgramming: {
        if (node != nodeID() || !readBlock(size, value, block) ||
            block.recordLength != sizeof(positioning::ProgrammingStatusRecord))
            return;
        positioning::ProgrammingStatusRecord record;
        std::memcpy(&record, block.record, sizeof(record));
        positioning::ProgrammingStatus status;
        // strnlen stops at the end of the array, so a text that fills it without a closing zero is
        // not read past its end.
        status.text.assign(record.text, strnlen(record.text, sizeof(record.text)));
        status.percent = record.percent;
        status.state = record.state;
        emit processModemProgStatusMsg(status);
        emit firmwareUpdateStatus(status.text, status.percent, status.state);
        return;
    }
    default:
        return;
    }
}

// Wraps a payload in a request block and sends it to the model's device ID, even while the node is
// unbound. Block and payload go by address, so both must live until the emit returns. Commands
// without data pass null with a length of 8.
void DeviceZephalModemNode::sendCommand(std::uint8_t code, std::uint16_t length, const void* payload)
{
    console::GenericRequestBlock block;
    block.length = length;
    block.code = code;
    block.nodeLow = positioning::kModemNode;
    block.data = payload;
    emit setProperty(deviceNode(), modemprop::Command, sizeof(block), &block);
}

// Chooses the request from the node id and the name; an empty name does nothing. Unbound, it asks
// node 255 for a device with the model's ID. Bound, the None entry closes the port and another
// name renames it.
void DeviceZephalModemNode::onOpenDevice(std::string portName, int baudRate)
{
    if (portName.empty())
        return;
    if (!isBound()) {
        console::CustomDeviceRequest request;
        request.kind = kPortRequestKind;
        request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
        request.portName = portName;
        request.deviceId = deviceNode();
        request.familyBase = positioning::kModemNode;
        emit setProperty(kUnbound, modemprop::OpenOrClose, sizeof(request), &request);
        // With a real device ID, isBound holds from here on: later calls take the branch below,
        // and a device status message is ignored.
        setNodeID(deviceNode());
        return;
    }
    if (portName == "<None>") {
        std::uint8_t close = 1;
        // The node keeps its id after the close, so a port name given later goes out as a rename
        // and not as a new request.
        emit setProperty(nodeID(), modemprop::OpenOrClose, 1, &close);
    } else {
        emit setProperty(nodeID(), modemprop::RenamePort, sizeof(portName), &portName);
    }
}

// The port request has to go before the command, which needs a device to receive it. When the node
// is already bound, the port name and rate are not used.
void DeviceZephalModemNode::onFindDevice(std::string portName, int baudRate)
{
    if (!isBound())
        onOpenDevice(portName, baudRate);
    onRebootModem();
}

void DeviceZephalModemNode::onSendConfig(positioning::ModemUserCfg config)
{
    sendCommand(ModemCmdSendConfig, positioning::ModemUserCfg::kSize, config.bytes.data());
}

void DeviceZephalModemNode::onSetBaudRate(int baudRate)
{
    std::int32_t rate = validBaudRate(baudRate);
    emit setProperty(deviceNode(), modemprop::BaudRate, sizeof(rate), &rate);
}

void DeviceZephalModemNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    if (!isBound())
        return;
    // The request's data as the back end reads it: the image file name, then one byte of firmware type.
    std::vector<std::uint8_t> payload(filename.begin(), filename.end());
    // The name a.bin with type 2 gives 5 + 1 = 6 bytes. No closing zero is added, so the name's
    // length is the payload's length less one. The payload must fit the 16-bit length, at most
    // 65535 bytes.
    payload.push_back(static_cast<std::uint8_t>(firmwareType));
    sendCommand(ModemCmdUpdateFirmware, static_cast<std::uint16_t>(payload.size()), payload.data());
}

void DeviceZephalModemNode::onCancelFirmwareUpdate()
{
    if (isBound())
        sendCommand(ModemCmdCancelFirmware, 8, nullptr);
}

} // namespace gui
