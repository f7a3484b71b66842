// The generic sensor device's handling of its processor's decoded items
// (transport I/O thread, or the worker when polling). Each item becomes a
// V4 data or reply block on the bus, a write to a port, or a change of the
// device. An item shorter than what its row publishes is dropped.

#include "console/devices/generic/GenericDevice.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/devices/generic/DataKind.h"
#include "console/helpers/V4PacketHeader.h"

#include "Echowright/Echowright.h"
#include "LumoraComms/SerialExports.h"
#include "logger/Log.h"

#include <cstring>

namespace console {

namespace {

constexpr uint16_t kHeadingNode = 228;
constexpr uint16_t kAttitudeUnitNode = 227;
constexpr uint16_t kSonarUnitNode = 231;
constexpr uint16_t kNavigationUnitNode = 232;
constexpr int32_t kSonarUnitType = 36;
constexpr int32_t kNavigationUnitType = 37;
constexpr uint8_t kVersionMessage = 0x43;

bool isSonarHeadId(uint32_t id) { return id >= 2 && id <= 9; }

} // namespace

// The length passed on is that of the block structure, not of the payload. The payload is reached
// through block.data, which here still points into the caller's item buffer, so that buffer must
// stay valid during the call.
void GenericDevice::sendBlock(IDevice& sender, V4DataMessage& block, uint32_t messageType)
{
    sendMessage(sender, block.header, messageType, sizeof(block), reinterpret_cast<const uint8_t*>(&block));
}

// State 1 is set before the block goes out. Replies and blocks sent through publishAs do not pass
// here and leave this device's state as it is.
void GenericDevice::publish(V4DataMessage& block)
{
    setStateAndNotify(1);
    sendBlock(*this, block, MsgV4Data);
}

// Returns the device already at the node, whatever its type, and creates a dummy only when the
// node is empty. The result is null when no factory is set, or when placing failed and the node is
// still empty.
DevicePtr GenericDevice::dummyAtNode(uint16_t node, int32_t type)
{
    if (DevicePtr present = deviceAtNode(node))
        return present;
    const auto make = DeviceController::instance().factories().dummyDevice;
    if (!make)
        return nullptr;
    DevicePtr dummy = make(1, 1, type, this);
    // The node was empty a moment ago, but another thread may have filled it since. Looking it up
    // again makes both callers use the device that won the place.
    if (!dummy || !DeviceController::instance().nodeTable().set(dummy, node))
        return deviceAtNode(node);   // placed meanwhile by another thread, or refused
    dummy->setState(0);
    return dummy;
}

// Sends the block in the name of the device at another node, creating a dummy there if needed. The
// caller's block is changed: device id 1 and the given node replace what was set before. Without a
// device at the node the item is dropped.
void GenericDevice::publishAs(uint16_t node, int32_t dummyType, uint32_t decodedType, V4DataMessage& block)
{
    const DevicePtr dummy = dummyAtNode(node, dummyType);
    if (!dummy)
        return;
    block.header.deviceId = 1;
    block.header.nodeId = node;
    dummy->onMessage(node, decodedType, 0, nullptr);
    sendBlock(*dummy, block, MsgV4Data);
}

void GenericDevice::onMessage(uint32_t, uint32_t type, int32_t length, const uint8_t* data)
{
    handleDecoded(type, length, data);
}

// Fills in a data block with the defaults for the item, then lets the row for its type adjust the
// header, check the size and choose where it goes.
void GenericDevice::handleDecoded(uint32_t type, int32_t signedLength, const uint8_t* data)
{
    // A negative length must be stopped before the conversion to unsigned: -1 would become
    // 4294967295 and pass every size check below.
    if (!data || signedLength < 0)
        return;
    const uint32_t length = static_cast<uint32_t>(signedLength);
    const int32_t deviceType = getDeviceType();
    const uint32_t id = getDeviceId();
    const uint8_t kind = dataKindOf(type);
    V4DataMessage block = dataBlock();
    block.header.deviceId = static_cast<uint16_t>(id);
    block.dataKind = kind;
    block.data = data;
    const uint16_t ownNodeId = findNodeOf(deviceType, static_cast<uint16_t>(id));
    const bool unitDevice = deviceType == 33 || deviceType == 34;

    // Publishes the first `size` bytes of the item, when it has them.
    const auto sized = [&](uint32_t size) {
        // A longer item is accepted and cut: 400 bytes of type 1 publish the first 336. Since
        // dataLength is set here, a row must call this before it publishes, or set the length
        // itself.
        if (length < size) {
            SYS_LOG(debug) << "Decoded item " << type << " of " << length << " bytes, " << size << " expected";
            return false;
        }
        block.dataLength = static_cast<uint16_t>(size);
        return true;
    };
    // Answers go to the node held in m_lastReplyNode, with the length capped at 65535 because
    // dataLength has 16 bits. No minimum size is asked for.
    const auto reply = [&](uint8_t replyKind, uint32_t messageType) {
        V4DataMessage answer = replyBlock();
        answer.header.deviceId = static_cast<uint16_t>(id);
        answer.dataLength = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
        answer.dataKind = replyKind;
        answer.data = data;
        answer.header.nodeId = m_lastReplyNode.load();
        sendBlock(*this, answer, messageType);
    };

    switch (type) {
    case 0:
        // Text ends at its first zero byte, or at the item's end if it has none: "abc" followed by
        // zeros publishes 3 bytes.
        block.dataLength = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(data), std::min<uint32_t>(length, 0xFFFF)));
        publish(block);
        return;
    case 1:
        if (!sized(336))
            return;
        // The navigation processor gets the item at its full length, not the cut one. Publishing
        // below does not depend on whether that processor could be obtained.
        if (deviceType != 11) {
            ProcessorHandle navigation = 0;
            if (GetNavProcessor(2, &navigation) == generic::kProcessorOk)
                ProcessString(navigation, data, length, echowright::PositionItemKind);
        }
        publish(block);
        return;
    case 2: {
        if (!sized(112))
            return;
        block.header.nodeId = kHeadingNode;
        if (unitDevice)
            block.header.nodeId = ownNodeId;
        if (deviceType == 11)
            block.header.deviceId = ownNodeId;
        if (deviceType != 11) {
            ProcessorHandle navigation = 0;
            if (GetNavProcessor(2, &navigation) == generic::kProcessorOk)
                ProcessString(navigation, data, length, echowright::HeadingItemKind);
        }
        // The test is on the node, not the device id: from node 5 the block leaves through node
        // 232, and publishAs overwrites the ids chosen above.
        if (isSonarHeadId(ownNodeId))
            publishAs(kNavigationUnitNode, kNavigationUnitType, type, block);
        else
            publish(block);
        return;
    }
    case 3:
    case 13:
    case 22:
    case 23:
        reply(kind, MsgV4Reply);
        return;
    case 5:
        // The length test keeps data[10] inside the item. The header is written ahead of the
        // item's own bytes and the request is then cleared, so one request adds one header.
        if (m_versionRequest.load() && length > 10 && data[10] == 0x19) {
            const V4PacketHeader header = makeV4PacketHeader(kVersionMessage, static_cast<uint8_t>(id), 8);
            writeToFirstPort(header.data(), static_cast<uint32_t>(header.size()));
            m_versionRequest = false;
        }
        writeToFirstPort(data, length);
        return;
    case 9:
    case 30:
        // Type 9 needs 72 bytes and is cut to them; type 30 is compared with its own length and so
        // passes at any size.
        if (!sized(type == 9 ? 72 : length))
            return;
        block.header.nodeId = unitDevice ? kSonarUnitNode : ownNodeId;
        if (!unitDevice && isSonarHeadId(id))
            publishAs(kSonarUnitNode, kSonarUnitType, type, block);
        else
            publish(block);
        return;
    case 10:
        // Kind 4 is given here in place of the table's 0x66, and the message type differs from
        // that of the other replies.
        reply(4, MsgDecodedReply);
        return;
    case 12:
        reply(kind, MsgFirmwareStatus);
        return;
    case 33: {
        // A serial unit's own programming progress, for the unit's node.
        if (!sized(sizeof(echowright::FirmwareStatusItem)))
            return;
        V4DataMessage answer = replyBlock();
        answer.header.deviceId = static_cast<uint16_t>(id);
        answer.header.nodeId = ownNodeId;
        answer.dataLength = block.dataLength;
        answer.dataKind = kind;
        answer.data = data;
        sendBlock(*this, answer, MsgFirmwareStatus);
        return;
    }
    case 15:
        // Nothing decoded to publish: only the request is remembered.
        m_versionRequest = true;
        setStateAndNotify(1);
        return;
    case 17: {
        // The address is widened to 32 bits because SetProperty is given four bytes. Types 29 and
        // 11 use fixed addresses, others their device id; nothing is set while the processor
        // handle is 0.
        const uint32_t address = deviceType == 29 ? 252 : deviceType == 11 ? 90 : id;
        if (const uint32_t processor = m_processor.load())
            SetProperty(processor, 0, sizeof(address), &address);
        return;
    }
    case 18: {
        if (length < sizeof(uint16_t))
            return;
        uint16_t newId = 0;
        std::memcpy(&newId, data, sizeof(newId));
        if (newId == id)
            return;
        // The node is moved while the device still has its old id, and the answer also carries the
        // old id; the new one is in the payload. An item that repeats the current id was left out
        // above.
        moveToNode(newId, static_cast<uint16_t>(id));
        V4DataMessage answer = replyBlock();
        answer.header.deviceId = static_cast<uint16_t>(id);
        answer.dataLength = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
        answer.dataKind = kind;
        answer.data = data;
        setDeviceId(newId);
        sendToStatusDevice(MsgV4Reply, answer.header, sizeof(answer));
        return;
    }
    case 19:
    case 32:
        if (unitDevice)
            LMRX_SendRS232Ex(id, length, data, 1);
        else
            writeToFirstPort(data, length);
        return;
    case 21:
        if (!sized(112))
            return;
        // The table has no row for type 21, so the kind is set by hand to that of type 2. The flag
        // is the top bit of byte 84: 0x80 sets it, 0x7F clears it.
        block.dataKind = 2;
        m_itemFlag = (data[84] & 0x80) != 0;
        publish(block);
        return;
    case 24:
        if (sized(192))
            publish(block);
        return;
    case 27:
        if (!sized(96))
            return;
        block.header.nodeId = kAttitudeUnitNode;
        publish(block);
        return;
    case 28:
        if (!sized(64))
            return;
        block.dataKind = 0x11;
        publish(block);
        return;
    case 29:
        writeToFirstPort(data, length);
        return;
    case 31:
        if (!sized(480))
            return;
        block.header.nodeId = unitDevice ? kSonarUnitNode : ownNodeId;
        // Here the device must have a head id from 2 to 9 and also sit at node 231 before the
        // block is sent through publishAs.
        if (!unitDevice && isSonarHeadId(id) && ownNodeId == kSonarUnitNode)
            publishAs(kSonarUnitNode, kSonarUnitType, type, block);
        else
            publish(block);
        return;
    case 501:
    case 502:
    case 503:
    case 504:
        block.dataLength = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
        // Each type has its own bit: 503 tests bit 2, mask 4. A set bit sends the data to the
        // network instead of the port; the block is published either way.
        if (m_networkOutputs.load() & (1u << (type - 501)))
            m_networkOutput.send(data, length);
        else
            writeToPortWithId(type, data, length);
        publish(block);
        return;
    case 506:
        // Forwarded as it is; nothing is published for it.
        if (data && length > 0)
            m_networkOutput.send(data, static_cast<uint32_t>(length));
        return;
    default:
        SYS_LOG(warning) << "-----------------Undefined message Received ************ " << type;
        return;
    }
}

} // namespace console
