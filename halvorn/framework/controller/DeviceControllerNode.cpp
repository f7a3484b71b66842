/*
 * Turns raw console messages into typed Qt signals for the DeviceController, without touching a
 * device model itself. onMessage picks the handler by message type; each payload is checked for
 * size before its fields are read, and one that fails is dropped silently. Nothing reaches the
 * controller until attach has made the connections. Sonar status, device status and detection
 * messages all end in the same connectNode signal, so the controller treats their announcements
 * alike.
 */
#include "framework/controller/DeviceControllerNode.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/LumoraTypeCodes.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/ListMessages.h"

#include <cstring>

namespace gui {

namespace {

// Offsets in the sonar status message (the record starts at 23).
constexpr std::size_t kTypeCodeAt = 28;
// Byte positions from the start of the message, not of the record. Some are odd, so the fields are
// fetched with read and not through a cast pointer.
constexpr std::size_t kSonarIdAt = 29;
constexpr std::size_t kComPortAt = 152;
constexpr std::size_t kFlagWordAt = 234;
// The highest byte the detection code looks at is index 17, so 18 bytes must be present.
constexpr std::size_t kDetectionBytes = 18;

// memcpy avoids a misaligned access, for instance a 16-bit value at offset 29. There is no bounds
// check here: the caller must have compared the message size first.
template <typename T>
T read(const char* value, std::size_t offset)
{
    T v;
    std::memcpy(&v, value + offset, sizeof(v));
    return v;
}

} // namespace

DeviceControllerNode::DeviceControllerNode(DeviceController* controller)
    : ClientNode(kUnboundNode), m_controller(controller)
{
    // The types must be known to Qt before a signal carrying them can be queued to another thread.
    registerControllerMetaTypes();
}

// May be called again: UniqueConnection refuses duplicates, so an announcement is not handled
// twice. Without a controller it does nothing.
void DeviceControllerNode::attach()
{
    if (!m_controller)
        return;
    DeviceController* c = m_controller;
    connect(this, &DeviceControllerNode::disconnectNode, c, &DeviceController::OnDisconnectNode, Qt::UniqueConnection);
    // OnConnectNode is overloaded, so the five-argument form has to be named; it is the one that
    // takes the sector number.
    connect(this, &DeviceControllerNode::connectNode, c,
            qOverload<ushort, EDeviceTypeID, ushort, uchar, ushort>(&DeviceController::OnConnectNode), Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::notifyGenericNodeConnect, c, &DeviceController::OnNotifyGenericNodeConnect,
            Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::connectAuxNode, c, &DeviceController::OnConnectAuxNode, Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::disconnectAuxNode, c, &DeviceController::OnDisconnectAuxNode,
            Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::updateComPortsOnDevices, c, &DeviceController::onUpdateComPortsOnDevices,
            Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::setLumoraStatus, c, &DeviceController::onSetLumoraStatus, Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::setV4DeviceNodeChange, c, &DeviceController::onSetV4DeviceNodeChange,
            Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::lumoraCommsUnavailable, c, &DeviceController::onLumoraCommsUnavailable,
            Qt::UniqueConnection);
    connect(this, &DeviceControllerNode::updateEthernetPortsOnDevices, c,
            &DeviceController::onUpdateEthernetPortsOnDevices, Qt::UniqueConnection);
}

void DeviceControllerNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // A null payload is refused for every type, including the network-unavailable notice, which
    // reads nothing from it.
    if (msgType > console::MsgAdapterList || !value)
        return;
    switch (msgType) {
    case console::MsgSonarStatus:
        onSonarStatus(node, size, value);
        break;
    case console::MsgDeviceStatus:
        onDeviceStatus(node, size, value);
        break;
    case console::MsgV4Reply: {
        if (size != sizeof(SensorDataMessage))
            return;
        SensorDataMessage reply;
        // Copies the message only; record still points to the sender's memory and is read within
        // this call. Its first two bytes are the new node ID.
        std::memcpy(&reply, value, sizeof(reply));
        // The record is read only as far as its sender says it reaches.
        if (!reply.record || reply.recordLength < sizeof(std::uint16_t))
            return;
        std::uint16_t newNode = 0;
        std::memcpy(&newNode, reply.record, sizeof(newNode));
        emit setV4DeviceNodeChange(reply.header.deviceId, newNode);
        break;
    }
    case console::MsgDecodedReply:
        onDetection(node, size, value);
        break;
    case console::MsgSerialPortList:
        // The payload is a C++ object used in place, so its exact size is the one check made
        // before the cast.
        if (size == sizeof(console::PortListMessage))
            emit updateComPortsOnDevices(reinterpret_cast<const console::PortListMessage*>(value)->ports);
        break;
    case console::MsgSonarNetworkUnavailable:
        emit lumoraCommsUnavailable();
        break;
    case console::MsgAdapterList:
        // The adapter names are std::string objects, which must not be copied bytewise; they are
        // read in place and converted to a list the signal can own.
        if (size == sizeof(console::AdapterListMessage)) {
            QStringList adapters;
            for (const std::string& adapter : reinterpret_cast<const console::AdapterListMessage*>(value)->adapters)
                adapters.append(QString::fromLatin1(adapter.c_str()));   // up to the first zero byte
            emit updateEthernetPortsOnDevices(adapters);
        }
        break;
    default:
        break;
    }
}

void DeviceControllerNode::onSonarStatus(rdx::UInt32 node, rdx::UInt32 size, const char* value)
{
    // The flag word is the last field read, so this one test covers the others too: 234 + 2 means
    // at least 236 bytes.
    if (size < kFlagWordAt + sizeof(std::uint16_t))
        return;
    const auto sonarId = read<std::uint16_t>(value, kSonarIdAt);
    if (sonarId == 0)
        return;
    // Read as a signed byte and then widened, so 0xFF becomes -1 and not 255.
    const auto typeCode = static_cast<std::int16_t>(read<std::int8_t>(value, kTypeCodeAt));
    const auto flagWord = read<std::uint16_t>(value, kFlagWordAt);
    const int type = lumoraDeviceTypeFromSonarType(typeCode, flagWord);
    // Only a slave head carries a sector; the controller uses it to work out the ID of the group
    // the head belongs to.
    const ushort sector = type == TypeLumoraSlave ? headNumberOf(flagWord) : 0;
    emit connectNode(ushort(node), EDeviceTypeID(type), sonarId, read<std::uint8_t>(value, kComPortAt), sector);
}

void DeviceControllerNode::onDeviceStatus(rdx::UInt32 node, rdx::UInt32 size, const char* value)
{
    // A longer message is accepted and only the known part is copied, unlike the exact match asked
    // of V4 replies.
    if (size < sizeof(console::DeviceStatusMessage))
        return;
    console::DeviceStatusMessage status;
    std::memcpy(&status, value, sizeof(status));
    const std::uint16_t headerNode = status.header.nodeId;
    const std::uint16_t headerId = status.header.deviceId;
    switch (status.deviceType) {
    case 11:
    case 12:
        // State 1 connects and 0 disconnects; other values are ignored. Type 12 is acted on only
        // when it disconnects, as 11 alone announces a node here, with the node ID also serving as
        // device ID.
        if (status.state == 1 && status.deviceType == 11)
            emit connectNode(headerNode, TypeZephalNav, headerNode, 0, 0);
        else if (status.state == 0)
            emit disconnectNode(status.deviceType == 11 ? TypeZephalNav : TypeLumoraAny, headerId);
        break;
    case 33:
    case 34:
    case 36:
    case 37: {
        // Types 36 and 37 use the fixed ID 2 whatever the header says; 33 and 34 take theirs from
        // the header. The node comes from the message's sender argument, not the header.
        const std::uint16_t id = status.deviceType >= 36 ? 2 : headerId;
        if (status.state == 1)
            emit connectAuxNode(ushort(node), id);
        else if (status.state == 0)
            emit disconnectAuxNode(ushort(node), id);
        break;
    }
    case 15:
    case 16:
    case 17:
    case 19:
    case 24:
    case 25:
    case 26:
    case 35:
    case 45:
        // Passes on the node ID alone, whatever the state field says.
        emit notifyGenericNodeConnect(headerNode);
        break;
    default:
        break;
    }
}

void DeviceControllerNode::onDetection(rdx::UInt32 node, rdx::UInt32 size, const char* value)
{
    if (size != sizeof(SensorDataMessage))
        return;
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof(message));
    if (!message.record || message.recordLength < kDetectionBytes)
        return;
    const auto* r = static_cast<const std::uint8_t*>(message.record);
    // Accepts a record only if byte 5 is 4 and bytes 2 and 7 hold the same non-zero address, which
    // then becomes the device ID. With 3 in both and 33 in byte 17, type 7 with ID 3 is announced.
    if (r[5] != 4 || r[7] != r[2] || r[7] == 0)
        return;
    emit connectNode(ushort(node), EDeviceTypeID(deviceTypeFromV4Record(r)), r[7], 0, 0);
}

// Chooses the type by address, and looks at a second byte where one address can mean several
// types: byte 17 for 2 to 9, byte 16 for 252. The caller must guarantee 18 readable bytes. An
// address outside the table gives 0.
int DeviceControllerNode::deviceTypeFromV4Record(const std::uint8_t* r)
{
    const std::uint8_t address = r[2];
    if (address >= 2 && address <= 9) {
        switch (r[17]) {
        case 2:
            return 10;
        case 3:
            return 8;
        case 33:
            return 7;
        default:
            return 26;
        }
    }
    if (address >= 15 && address <= 19)
        return 25;
    if (address >= 40 && address <= 44)
        return 32;
    switch (address) {
    case 45:
        return 43;
    case 75:
        return 37;
    case 90:
        return 24;
    case 252:
        return r[16] == 27 ? 42 : 6;
    default:
        return 0;
    }
}

} // namespace gui
