/*
 * Receives V4 datagrams from the network, frames them for the packet processor and publishes what
 * the processor decodes as bus messages. onDatagram checks the sender, learns which address a node
 * announces from and feeds the processor; onMessage sorts the results by type and sends them under
 * the device of the node concerned or under this one. Packets for a node go the opposite way
 * through sendToNode, which needs an address learned earlier. The peer table is shared under its
 * mutex, and m_lastReplyNode carries the latest published node id over to later messages.
 */
#include "console/devices/netoutput/V4Ethernet.h"

#include "console/ConsoleMessages.h"
#include "console/StatusWords.h"
#include "console/devices/generic/DataKind.h"

#include "Echowright/Echowright.h"
#include "logger/Log.h"
#include "transport/LumoraHal.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace console {

namespace {

constexpr size_t kBufferCount = 10;
constexpr size_t kBufferReserve = 2048;
// One '@' and four hex digits.
constexpr size_t kFrameHeader = 5;
constexpr uint32_t kLargestFramed = 0xFFFF;
constexpr uint32_t kSendWord = 0x00FFFFFF;
constexpr uint32_t kV4PacketProcessor = 2;

bool isSonarHead(uint16_t node) { return node >= 2 && node <= 9; }
bool isBathySensor(uint16_t node) { return node >= 40 && node <= 44; }

} // namespace

V4Ethernet::V4Ethernet(SenderCheck acceptsSender)
    : GenericDevice(0, 0)
    , m_acceptsSender(std::move(acceptsSender))
    , m_buffers(kBufferCount)
{
    // Buffers and processor are ready before the socket opens, because its callback uses both.
    for (auto& buffer : m_buffers)
        buffer.reserve(kBufferReserve);
    if (createProcessor(kV4PacketProcessor) != 0)
        throw std::runtime_error("the V4 packet processor could not be created");
    void* connection = nullptr;
    const uint32_t result =
        halHandle() ? HAL_OpenSocketConnection(
                          halHandle(), "", kReceivePort,
                          [this](uint32_t source, const std::vector<uint8_t>& buffer, uint32_t count) {
                              onDatagram(source, buffer.data(),
                                         std::min<uint32_t>(count, static_cast<uint32_t>(buffer.size())));
                          },
                          [](uint32_t) {}, [](uint32_t) {}, &connection)
                    : hal::ErrNoHal;
    // Without a connection the object still exists, but in state 0, and sendToNode drops its
    // packets. A missing processor, by contrast, throws.
    if (result != hal::Ok || !connection) {
        SYS_LOG(error) << "Failed to open open sonar socket connection 0x" << std::hex << result
                       << "; the network output receives nothing";
        setStateAndNotify(0);
        return;
    }
    m_connection = connection;
    HAL_Start(halHandle());
}

V4Ethernet::~V4Ethernet()
{
    // The connection is closed before shutdown() because its receive callback captures this object
    // and uses the processor.
    if (m_connection && halHandle())
        HAL_CloseConnection(halHandle(), &m_connection);
    m_connection = nullptr;
    shutdown();
}

uint32_t V4Ethernet::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    if (id == 3) {
        // The configuration goes straight to the processor, and the answer is Ok even when there
        // is none.
        if (const uint32_t processor = processorHandle())
            ConfigProcessor(processor, size, data);
        return status::Ok;
    }
    return GenericDevice::setProperty(id, size, data);
}

uint32_t V4Ethernet::getProperty(uint32_t, uint32_t, void* output)
{
    return output ? status::Ok : status::UnusableData;
}

// Gives 0 for a node that has not announced itself, which sendToNode takes as no address.
uint32_t V4Ethernet::peerOf(uint8_t node) const
{
    std::lock_guard<std::mutex> lock(m_peersMutex);
    const auto found = m_peers.find(node);
    return found == m_peers.end() ? 0 : found->second;
}

void V4Ethernet::onDatagram(uint32_t source, const uint8_t* bytes, uint32_t count)
{
    if (!bytes || count == 0)
        return;
    // A sender check given to the constructor replaces the adapter test; the two are not combined.
    if (!(m_acceptsSender ? m_acceptsSender(source) : onAdapterNetwork(source))) {
        SYS_LOG(debug) << "Datagram from outside the adapters' networks dropped";
        return;
    }
    // A larger count would need a fifth hex digit and no longer fit the frame header.
    if (count > kLargestFramed)
        return;
    // Byte 7 holds the announcing node, hence the length test first. A later announcement from the
    // same node replaces its address.
    if (count > 7 && (bytes[5] == 4 || bytes[5] == 89) && bytes[3] == 0xFF) {
        std::lock_guard<std::mutex> lock(m_peersMutex);
        m_peers[bytes[7]] = source;
    }
    auto& buffer = m_buffers[m_nextBuffer];
    char head[kFrameHeader + 1];
    // A count of 300 gives "@012C", so the framed buffer holds 305 bytes. The extra byte in head
    // is for the terminating NUL, which is not copied.
    std::snprintf(head, sizeof(head), "@%04X", count);
    buffer.assign(head, head + kFrameHeader);
    buffer.insert(buffer.end(), bytes, bytes + count);
    // Short replies of a node with bit 7 of byte 6 set arrive without their
    // own length; they are patched in the copy, never in the transport's buffer.
    uint8_t* packet = buffer.data() + kFrameHeader;
    // Read low byte first, bytes 0 and 1 change from 8 to 256. This must happen before
    // ProcessString sees the buffer.
    if (count > 6 && packet[5] == 2 && (packet[6] & 0x80) && packet[0] == 8 && packet[1] == 0) {
        packet[4] = 0xFB;
        packet[0] = 0x00;
        packet[1] = 0x01;
    }
    if (const uint32_t processor = processorHandle())
        ProcessString(processor, buffer.data(), static_cast<uint32_t>(buffer.size()), 1);
    // The ten buffers are used in turn and keep their capacity, so a packet is overwritten only
    // after nine more have been framed.
    m_nextBuffer = (m_nextBuffer + 1) % kBufferCount;
    markUpdated();
}

bool V4Ethernet::onAdapterNetwork(uint32_t host)
{
    // The list is asked again at most twice a second, so a stream from
    // outside costs no system query per datagram.
    m_adapters.refresh();
    const auto& adapters = m_adapters.adapters();
    return std::any_of(adapters.begin(), adapters.end(), [host](const rdx::Ipv4Adapter& a) { return a.contains(host); });
}

DevicePtr V4Ethernet::dummyByRange(uint16_t node)
{
    if (isSonarHead(node))
        return dummyAtNode(node, 3);
    if (isBathySensor(node))
        return dummyAtNode(node, 7);
    return nullptr;
}

// With nodeAsIds the node fills both header ids; otherwise those from replyBlock() stay. For nodes
// 2 to 9 and 40 to 44 the block goes out under the device at that node, and nothing is sent when
// there is none. Other nodes are published under this device.
void V4Ethernet::publishAs(uint16_t node, uint8_t kind, uint32_t messageType, int32_t length, const uint8_t* data,
                           bool nodeAsIds)
{
    V4DataMessage block = replyBlock();
    if (nodeAsIds) {
        block.header.deviceId = node;
        block.header.nodeId = node;
    }
    // A length of 70000 is cut to 65535, the most the 16-bit field holds.
    block.dataLength = static_cast<uint16_t>(std::min<int32_t>(length, 0xFFFF));
    block.dataKind = kind;
    block.data = data;
    // Set before the device lookup, so it changes even when nothing is sent.
    m_lastReplyNode = block.header.nodeId;
    if (isSonarHead(node) || isBathySensor(node)) {
        const DevicePtr sender = deviceAtNode(node);
        if (sender)
            sendBlock(*sender, block, messageType);
        return;
    }
    sendBlock(*this, block, messageType);
}

// Publishes a block of fixed size under a dummy device. Shorter data is dropped and longer data is
// cut to dataLength. The dummy first gets the decoded type through onMessage with no data, then
// the block goes out in its name.
void V4Ethernet::ownBlockTo(uint16_t node, uint16_t dummyNode, int32_t dummyType, uint32_t decodedType,
                            uint16_t dataLength, int32_t length, const uint8_t* data)
{
    if (length < dataLength)
        return;
    const DevicePtr dummy = dummyAtNode(dummyNode, dummyType);
    if (!dummy)
        return;
    V4DataMessage block = dataBlock();
    block.header.deviceId = 1;
    block.header.nodeId = node;
    block.dataKind = dataKindOf(decodedType);
    block.dataLength = dataLength;
    block.data = data;
    dummy->onMessage(dummyNode, decodedType, 0, nullptr);
    sendBlock(*dummy, block, MsgV4Data);
}

void V4Ethernet::sendToNode(const uint8_t* data, int32_t length)
{
    if (length <= 12 || !m_connection)
        return;
    // The data still has its 5-byte frame header, so packet byte 7, the target node, is at offset
    // 12.
    const uint8_t target = data[12];
    if (!isSonarHead(target) && !isBathySensor(target))
        return;
    const uint32_t address = peerOf(target);
    if (!address)
        return;   // not announced yet
    // The frame header is left off: a 20-byte framed packet goes out as 15 bytes. Addresses are
    // stored in host order, hence htonl.
    HAL_NetworkSend(halHandle(), m_connection, htonl(address), kSendWord, kSendPort, data + kFrameHeader,
                    static_cast<uint32_t>(length) - kFrameHeader, 0);
}

void V4Ethernet::onMessage(uint32_t, uint32_t type, int32_t length, const uint8_t* data)
{
    // Negative lengths must stop here, because byteAt casts the length to size_t, where -1 would
    // pass as a huge size.
    if (!data || length < 0)
        return;
    const uint8_t kind = dataKindOf(type);
    // Gives no value when the offset lies outside the data: with length 7, byte 7 is absent and
    // the cases that need it publish nothing.
    const auto byteAt = [&](size_t offset) -> std::optional<uint16_t> {
        if (static_cast<size_t>(length) <= offset)
            return std::nullopt;
        return data[offset];
    };
    const auto node = byteAt(7);
    switch (type) {
    case 2:
        ownBlockTo(232, 228, 37, type, 112, length, data);
        return;
    case 3:
        if (node) {
            // Called for its effect before publishAs, which sends nothing for a node in the two
            // ranges that has no device.
            dummyByRange(*node);
            publishAs(*node, kind, MsgV4Reply, length, data, true);
        }
        return;
    case 5:
        sendToNode(data, length);
        if (node)
            publishAs(*node, 4, MsgV4Reply, length, data, false);
        return;
    case 9:
    case 30:
        // Type 9 needs 72 bytes and type 30 needs 96, so 80 bytes are cut to 72 for type 9 but
        // dropped for type 30.
        ownBlockTo(231, 226, 36, type, type == 9 ? 72 : 96, length, data);
        return;
    case 10:
        if (node) {
            dummyByRange(*node);
            publishAs(*node, kind, MsgDecodedReply, length, data, false);
        }
        return;
    case 12:
        // The node is in byte 17 here, so 17 bytes or fewer publish nothing.
        if (const auto at = byteAt(17)) {
            dummyByRange(*at);
            publishAs(*at, kind, MsgFirmwareStatus, length, data, true);
        }
        return;
    case 13:
    case 22:
        if (const auto at = byteAt(type == 13 ? 0 : 409600)) {
            if (isBathySensor(*at))
                dummyByRange(*at);
            publishAs(*at, kind, MsgV4Reply, length, data, true);
        }
        return;
    case 17: {
        const uint32_t id = getDeviceId();
        if (const uint32_t processor = processorHandle())
            SetProperty(processor, 0, sizeof(id), &id);
        return;
    }
    case 18:
        handleDecoded(type, length, data);
        return;
    case 23:
        // These messages are published under node 40 whatever their bytes say.
        dummyAtNode(40, 7);
        publishAs(40, kind, MsgV4Reply, length, data, true);
        return;
    case 31:
        if (isSonarHead(static_cast<uint16_t>(getDeviceId())))
            ownBlockTo(231, 231, 36, type, 416, length, data);
        return;
    case 32:
        writeToFirstPort(data, static_cast<uint32_t>(length));
        return;
    case 501:
    case 502:
    case 503:
    case 504: {
        // These types are taken only while the last published node id is 40 to 44. publishAs then
        // sets it to 40, so a run of them keeps passing until another node's reply changes it.
        const uint16_t last = m_lastReplyNode.load();
        if (isBathySensor(last)) {
            dummyAtNode(40, 7);
            writeToPortWithId(type, data, static_cast<uint32_t>(length));
            publishAs(40, kind, MsgV4Reply, length, data, true);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace console
