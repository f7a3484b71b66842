/*
 * Carries commands from the model to the unit and the unit's answers back as typed copies.
 * attach() wires both directions, and requests go out through command(), which holds back those
 * without an explicit node byte while the node is unbound. A device status message in onMessage()
 * binds the node, and the resulting nodeIDChanged lets sendWaiting() release the held requests in
 * order. Data and replies are checked for addressee, size and kind before they are copied out of
 * the message and emitted.
 */
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"

#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"
#include "framework/base/TextChecks.h"

#include <cstring>

namespace gui {

namespace {

// The node ID before binding; command() and sendWaiting() treat 0xFFFF as unbound too.
constexpr rdx::UInt16 kUnbound = 255;
constexpr std::uint8_t kRawReplyKind = 3;
constexpr std::uint8_t kAltimeterKind = 9;
constexpr std::uint8_t kCompassKind = 2;
// Port text that makes onOpenKestrel() send a one-byte Open property instead of a port name when
// the node is bound.
const std::string kNodeNoPort = "<None>";

// Copies the value's bytes as they lie in memory, so the struct's layout, padding included, is the
// request's layout. It suits only plain, trivially copyable records.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof value);
}

// The counterpart of bytesOf(). memcpy allows an unaligned source and leaves a copy that does not
// depend on the message buffer; the caller must first have checked that sizeof(T) bytes are there.
template <typename T>
T copyOf(const std::uint8_t* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

DeviceKestrelAHRSNode::DeviceKestrelAHRSNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : DeviceGenericNode(device, nodeID)
{
    // The records travel as signal arguments, and Qt can queue an argument between threads only if
    // its type is registered, so this comes before any signal is emitted.
    kestrel::registerKestrelMetaTypes();
    m_connectionKind = static_cast<std::int32_t>(kOpenKind);
    m_statusCode = kBackEndType;
    // Bound on the delivering thread; the waiting commands go from the node's own thread.
    connect(this, &ClientNode::nodeIDChanged, this, &DeviceKestrelAHRSNode::sendWaiting, Qt::QueuedConnection);
}

void DeviceKestrelAHRSNode::attach()
{
    using Model = DeviceKestrelAHRS;
    using Node = DeviceKestrelAHRSNode;
    // With a device of another class nothing is wired, yet nodeConnected is still emitted below.
    if (auto* model = dynamic_cast<Model*>(m_device.get())) {
        connect(model, &Model::openDevice, this, &Node::onOpenKestrel);
        connect(model, &Model::setBaudRate, this, &Node::onSetBaudRate);
        connect(model, &Model::closeDevice, this, &Node::onCloseDevice);
        connect(model, &Model::sendConfig, this, &Node::onSendConfig);
        connect(model, &Model::sendParams, this, &Node::onSendParams);
        connect(model, &Model::reboot, this, &Node::onReboot);
        connect(model, &Model::rebootKestrelAHRS, this, &Node::onRebootKestrelAHRS);
        // The passthrough request carries no port or rate, so both arguments are dropped here.
        connect(model, &Model::passthroughDevice, this, [this](std::string, int) { onPassthroughDevice(); });
        connect(model, &Model::findDevice, this, &Node::onFindDevice);
        connect(model, &Model::queryUserCfg, this, &Node::onQueryUserCfg);
        connect(model, &Model::connectedState, this, &Node::onConnected);
        connect(this, &ClientNode::nodeConnected, model, &Model::onConnectedToNode);
        connect(this, &Node::setV4Status, model, &Model::onSetV4Status);
        connect(this, &Node::processAltimeterRecord, model, &Model::onProcessAltimeterRecord);
        connect(this, &Node::processCompassRecord, model, &Model::onProcessCompassRecord);
        connect(this, &Node::processKestrelAHRSVersionMsg, model, &Model::onProcessKestrelAHRSVersionMsg);
        connect(this, &Node::processKestrelAHRSBBUserMsg, model, &Model::onProcessKestrelAHRSBBUserMsg);
        connect(this, &Node::processKestrelAHRSFpgaVersionMsg, model, &Model::onProcessKestrelAHRSFpgaVersionMsg);
        connect(this, &Node::processKestrelAHRSProgStatusMsg, model, &Model::onProcessKestrelAHRSProgStatusMsg);
        linkModel(&model->firmware());
        connect(&model->firmware(), &DeviceFirmware::updateFirmware, this, &Node::onUpdateFirmware);
        connect(&model->firmware(), &DeviceFirmware::cancelUpdate, this, &Node::onCancelFirmwareUpdate);
        connect(this, &Node::firmwareUpdateStatus, &model->firmware(), &DeviceFirmware::onFirmwareUpdateStatus);
    }
    // Comes after the connections, so that the model's onConnectedToNode() is already listening.
    emit nodeConnected();
}

// Builds one request and sends or holds it. `length` counts only when there is no data: Reboot
// goes out with the default length 8 and no bytes, while a 9-byte payload sets the length to 9
// whatever was passed. A nodeByte of 0 or more addresses the request directly and skips the
// waiting list, even on an unbound node.
void DeviceKestrelAHRSNode::command(std::uint8_t code, std::vector<std::uint8_t> data, std::uint16_t length,
                                    int nodeByte)
{
    GenericRequest request;
    request.code = code;
    // Has to be worked out before the next line moves the data away.
    request.length = data.empty() ? length : static_cast<std::uint16_t>(data.size());
    request.data = std::move(data);
    if (nodeByte >= 0) {
        request.nodeLow = static_cast<std::uint8_t>(nodeByte);
        sendRequest(request);
        return;
    }
    // The unit only exists once the node is bound: until then the command waits.
    if (nodeID() == kUnbound || nodeID() == 0xFFFF) {
        m_waiting.push_back(std::move(request));
        return;
    }
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    sendRequest(request);
}

void DeviceKestrelAHRSNode::sendWaiting()
{
    if (nodeID() == kUnbound || nodeID() == 0xFFFF)
        return;
    // The list is emptied before anything is sent, so a command that comes to wait during the loop
    // lands in a fresh m_waiting and cannot disturb the iteration.
    std::vector<GenericRequest> waiting;
    waiting.swap(m_waiting);
    for (GenericRequest& request : waiting) {
        // The node byte is filled in only now, because the ID was not known when the request was
        // stored.
        request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
        sendRequest(request);
    }
}

// An unbound node asks for the port to be opened with a full device request; a bound one only
// changes or releases its port through its own properties. An empty port name does nothing, not
// even the Online command.
void DeviceKestrelAHRSNode::onOpenKestrel(std::string portName, int baudRate)
{
    if (portName.empty())
        return;
    if (nodeID() == kUnbound) {
        console::CustomDeviceRequest request;
        request.kind = kOpenKind;
        request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
        request.portName = portName;
        request.deviceId = kestrel::kNode;
        request.familyBase = kestrel::kNode;
        emit setProperty(kUnbound, genericprop::Open, sizeof(request), &request);
    } else if (portName == kNodeNoPort) {
        std::uint8_t release = 1;
        sendOwnProperty(genericprop::Open, sizeof release, &release);
    } else {
        sendOwnProperty(genericprop::PortName, sizeof(portName), &portName);
    }
    // On an unbound node this joins the waiting list and goes out once the node is bound.
    command(Online);
}

void DeviceKestrelAHRSNode::onSendConfig(const KESTRELAHRSUserCfg& config) { command(SendConfig, bytesOf(config)); }

void DeviceKestrelAHRSNode::onSendParams(const KESTRELAHRSParams& params) { command(SendParams, bytesOf(params)); }

void DeviceKestrelAHRSNode::onReboot() { command(Reboot); }

void DeviceKestrelAHRSNode::onRebootKestrelAHRS() { command(RebootUnit); }

void DeviceKestrelAHRSNode::onPassthroughDevice() { command(Passthrough); }

// On an unbound node with a port given, Online from onOpenKestrel() waits ahead of RebootUnit, so
// the unit gets them in that order. A bound node uses neither argument.
void DeviceKestrelAHRSNode::onFindDevice(std::string portName, int baudRate)
{
    if (nodeID() == kUnbound)
        onOpenKestrel(portName, baudRate);
    command(RebootUnit);
}

// The signal names the node itself, so this query goes out at once, with length 0, even before
// binding.
void DeviceKestrelAHRSNode::onQueryUserCfg(uchar node) { command(QueryUserConfig, {}, 0, node); }

void DeviceKestrelAHRSNode::onConnected(bool isOnline)
{
    if (isOnline)
        command(Online);
}

// The payload is the path's characters followed by one type byte, with no terminator: a
// 20-character path makes 21 bytes. Without a bound node the request is dropped rather than held,
// so an update cannot start later by itself.
void DeviceKestrelAHRSNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    if (nodeID() == kUnbound || nodeID() == 0xFFFF || filename.empty())
        return;
    std::vector<std::uint8_t> data(filename.begin(), filename.end());
    data.push_back(static_cast<std::uint8_t>(firmwareType));
    command(UpdateFirmware, std::move(data));
}

// Dropped, not held, while the node is unbound.
void DeviceKestrelAHRSNode::onCancelFirmwareUpdate()
{
    if (nodeID() != kUnbound && nodeID() != 0xFFFF)
        command(CancelFirmware);
}

// Byte 5 selects the message type. The minimum of 8 bytes makes bytes 5 and 7 readable, and each
// type then needs at least its whole struct; shorter or unknown replies are ignored.
void DeviceKestrelAHRSNode::decodeReply(const std::uint8_t* data, std::size_t length)
{
    if (length < 8)
        return;
    switch (data[5]) {
    case kestrel::kVersionType:
        if (length >= sizeof(gui::kestrel::VersionMsg))
            emit processKestrelAHRSVersionMsg(copyOf<gui::kestrel::VersionMsg>(data));
        return;
    case kestrel::kUserBlockType:
        // The size test stands first so that byte 14 is read only when the whole message is there.
        // The block must also name this unit's node and carry the marker.
        if (length >= sizeof(KESTRELAHRSBBUserMsg) && data[7] == kestrel::kNode && data[14] == kestrel::kBlockMarker)
            emit processKestrelAHRSBBUserMsg(copyOf<KESTRELAHRSBBUserMsg>(data));
        return;
    case kestrel::kFpgaVersionType:
        if (length >= sizeof(gui::kestrel::FpgaVersionMsg))
            emit processKestrelAHRSFpgaVersionMsg(copyOf<gui::kestrel::FpgaVersionMsg>(data));
        return;
    default:
        return;
    }
}

void DeviceKestrelAHRSNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (!value)
        return;
    // Handled ahead of the addressee test below, since this is the message that gives an unbound
    // node its ID.
    if (msgType == console::MsgDeviceStatus) {
        if (size < sizeof(console::DeviceStatusMessage))
            return;
        const auto status = copyOf<console::DeviceStatusMessage>(reinterpret_cast<const std::uint8_t*>(value));
        if (status.deviceType != kBackEndType || (node != nodeID() && node != kUnbound))
            return;
        // Binding emits nodeIDChanged, whose queued connection runs sendWaiting() later from the
        // node's own event loop, not inside this call.
        if (nodeID() != kestrel::kNode)
            setNodeID(kestrel::kNode);
        emit setAlive(status.state == 1);
        return;
    }
    // The size must match exactly because the message is a fixed envelope: the payload sits behind
    // its data pointer, with its own length in dataLength.
    if (node != nodeID() ||
        (msgType != console::MsgV4Reply && msgType != console::MsgDecodedReply && msgType != console::MsgV4Data &&
         msgType != console::MsgFirmwareStatus) ||
        size != sizeof(console::V4DataMessage))
        return;
    const auto message = copyOf<console::V4DataMessage>(reinterpret_cast<const std::uint8_t*>(value));
    if (message.header.length != size || !message.data)
        return;
    if (msgType == console::MsgV4Data) {
        if (message.dataKind == kAltimeterKind && message.dataLength >= sizeof(VQF::AltimeterDataRecord))
            emit processAltimeterRecord(copyOf<VQF::AltimeterDataRecord>(message.data));
        else if (message.dataKind == kCompassKind && message.dataLength >= sizeof(VQF::CompassDataRecord))
            emit processCompassRecord(copyOf<VQF::CompassDataRecord>(message.data));
        return;
    }
    if (msgType == console::MsgFirmwareStatus) {
        if (message.dataLength < sizeof(KestrelProgStatus))
            return;
        const auto status = copyOf<KestrelProgStatus>(message.data);
        // The model gets the whole status, while the firmware helper gets it split into text,
        // percentage and state.
        emit processKestrelAHRSProgStatusMsg(status);
        emit firmwareUpdateStatus(status.text(), status.percent(), status.state());
        return;
    }
    if (msgType == console::MsgV4Reply) {
        if (message.dataKind == kRawReplyKind)
            decodeReply(message.data, message.dataLength);
        return;
    }
    // Only MsgDecodedReply gets this far; the other accepted types have returned above.
    if (message.dataLength >= sizeof(KestrelV4Status))
        emit setV4Status(copyOf<KestrelV4Status>(message.data));
}

} // namespace gui
