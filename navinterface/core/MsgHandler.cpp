/*
 * Rebuilds host packets as node messages with a time-stamped header, then either handles them
 * here, when the destination is HostNode, or frames them for the callback. Raw-data blocks enter
 * through the same dispatch, cut into chunks. Alive messages drive the handshake: a node without
 * configuration is asked for its version, the version answer triggers the configuration request,
 * and the configuration sets the flag that onAlive and the ping schedule test. Commands are built
 * in reused member buffers; framePacket copies them out before the host sees them, so a command
 * sent from inside the callback leaves the packet being delivered intact.
 */
#include "core/MsgHandler.h"

#include "core/AttitudeProcessor.h"
#include "core/DebugOutput.h"
#include "core/MessageTypes.h"
#include "core/NavLibrary.h"
#include "core/NavProcessor.h"
#include "core/NodeMessage.h"
#include "framework/ConNode.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace zephalnav {

namespace {

// Milliseconds since local midnight: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
// 3723004. A whole day is about 86.4 million, which fits 32 bits.
uint32_t millisecondOfDay()
{
    using namespace std::chrono;
    // Seconds and milliseconds are both taken from this one reading; two readings could fall on
    // either side of a second boundary.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

// Smallest payloads accepted, in bytes. They are tested before the bare payload pointer is passed
// on, because the core's store functions are given no length.
constexpr std::size_t VersionRecordSize = 11;
constexpr std::size_t FpgaVersionSize = 14;
constexpr std::size_t ConfigurationSize = 250;
constexpr std::size_t CalibrationSize = 66;
// An index, not a size: the payload must hold at least 8 bytes.
constexpr std::size_t AliveStatusByte = 7;

} // namespace

// Pads with zeros but does not cut: 7 becomes "007", while 1234 stays "1234".
std::string threeDigits(unsigned value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.*d", 3, static_cast<int>(value));
    return buf;
}

// The packet is always one byte shorter than the message. A 15-byte command gives L = 8: "@",
// "0008", L again as two bytes (low byte first), source, destination, the body count 3, three body
// bytes and the line feed, 14 bytes in all. The time stamp is not sent.
std::vector<uint8_t> framePacket(const uint8_t* msg, std::size_t size)
{
    // Below 12 bytes there is no full header, and the unsigned subtractions that follow could
    // wrap.
    if (!msg || size < 12)
        return {};
    const std::size_t l = size - 7;
    std::vector<uint8_t> packet;
    packet.reserve(l + 6);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(l & 0xFFFF));
    packet.push_back('@');
    packet.insert(packet.end(), digits, digits + 4);
    packet.push_back(static_cast<uint8_t>(l));
    packet.push_back(static_cast<uint8_t>(l >> 8));
    packet.push_back(msg[conmsg::SourceOffset]);
    packet.push_back(msg[conmsg::DestinationOffset]);
    // L - 5 is the number of body bytes. A count above 253 is written as 0, which leaves the
    // length to the L fields.
    packet.push_back(static_cast<uint8_t>(l - 5 <= 253 ? l - 5 : 0));
    packet.insert(packet.end(), msg + 12, msg + size);
    packet.push_back(0x0A);
    return packet;
}

// A total of 10000 gives sizes 4096, 4096 and 1808 with sequence bytes 0, 1 and 130 (2 plus the
// last-chunk bit). A total of 0 gives no chunks.
std::vector<RawChunk> rawChunks(std::size_t total)
{
    std::vector<RawChunk> chunks;
    std::size_t offset = 0;
    unsigned number = 0;
    while (offset < total) {
        const std::size_t n = std::min(RawChunkMax, total - offset);
        const bool last = offset + n >= total;
        // The 7-bit chunk number wraps like the hub's own sequence byte.
        chunks.push_back({offset, n, static_cast<uint8_t>((number & 0x7F) | (last ? conmsg::LastChunk : 0))});
        offset += n;
        ++number;
    }
    return chunks;
}

// The library is still being constructed at this point, so its reference is stored and not used.
MsgHandler::MsgHandler(NavLibrary& library) : m_library(library) { init(); }

// Fills in the bytes of the command templates that stay the same; time, target and type are
// written at each send. Also forgets the handshake, so both nodes have to be configured again.
void MsgHandler::init()
{
    m_ping.fill(0);
    m_dataRequest.fill(0);
    writeU16(m_dataRequest.data(), DataRequestSize);
    m_dataRequest[conmsg::SourceOffset] = HostNode;
    m_dataRequest[conmsg::DestinationOffset] = AttitudeNode;
    m_dataRequest[conmsg::TypeOffset] = mtSendData;
    m_dataRequest[conmsg::SequenceOffset] = conmsg::LastChunk;
    m_dataRequest[conmsg::NodeOffset] = AttitudeNode;
    m_shortCommand.fill(0);
    writeU16(m_shortCommand.data(), ShortCommandSize);
    m_shortCommand[conmsg::SourceOffset] = HostNode;
    m_shortCommand[conmsg::DestinationOffset] = AttitudeNode;
    m_shortCommand[conmsg::SequenceOffset] = conmsg::LastChunk;
    m_shortCommand[conmsg::NodeOffset] = AttitudeNode;
    m_hubConfig = m_attitudeConfig = m_hubReady = false;
    m_aliveCount = 0;
    m_hubVersion = m_hubFpgaVersion = m_daughterFpgaVersion = m_attitudeVersion = "0";
}

bool MsgHandler::handleHostPacket(const uint8_t* packet, std::size_t count)
{
    // More than 5 bytes means at least the type byte is present, and the length word must match
    // exactly.
    if (!packet || count <= 5 || readU16(packet) != count)
        return false;
    // Node message: 12-byte header (length, time, source, destination), then
    // the packet's bytes from offset 5 (type, sequence, node byte, data).
    std::vector<uint8_t> msg(count + 7, 0);
    writeU16(msg.data(), static_cast<uint16_t>(msg.size()));
    writeF64(msg.data() + conmsg::TimeOffset, systemDateTime());
    msg[conmsg::SourceOffset] = packet[2];
    msg[conmsg::DestinationOffset] = packet[3];
    // An 8-byte packet becomes a 15-byte message. Sent on, it is framed with L = 15 - 7 = 8, the
    // length it came with.
    std::copy(packet + 5, packet + count, msg.begin() + 12);
    if (packet[3] == HostNode)
        dispatchMessage(ConMsg{msg.data(), msg.size()});
    else
        sendMessage(msg);
    return true;
}

bool MsgHandler::injectDataBlock(const uint8_t* block, std::size_t count)
{
    if (!block || count < 4)
        return false;
    const int32_t total = readI32(block);
    // A block that claims more bytes than were handed in is refused whole.
    if (total <= 0 || static_cast<std::size_t>(total) > count || static_cast<std::size_t>(total) > MaxRawRecordingBytes)
        return false;
    const double now = systemDateTime();
    for (const RawChunk& chunk : rawChunks(static_cast<std::size_t>(total))) {
        // Chunk offsets start at 0, so the block's own length word travels as the first four
        // payload bytes. All chunks carry the same time and appear to come from the hub.
        std::vector<uint8_t> msg =
            makeNodeMessage(chunk.size + 15, now, HubNode, HostNode, mtQXNavMarlockHsData, chunk.sequence, HubNode);
        std::copy(block + chunk.offset, block + chunk.offset + chunk.size, msg.begin() + conmsg::PayloadOffset);
        dispatchMessage(ConMsg{msg.data(), msg.size()});
    }
    return true;
}

void MsgHandler::sendMessage(const uint8_t* msg, std::size_t size)
{
    std::vector<uint8_t> packet = framePacket(msg, size);
    if (!packet.empty())
        m_library.deliverPacket(std::move(packet));
}

void MsgHandler::shortCommand(uint8_t node, uint8_t type)
{
    m_shortCommand[conmsg::SourceOffset] = HostNode;
    m_shortCommand[conmsg::DestinationOffset] = node;
    m_shortCommand[conmsg::NodeOffset] = node;
    m_shortCommand[conmsg::TypeOffset] = type;
    writeF64(m_shortCommand.data() + conmsg::TimeOffset, systemDateTime());
    sendMessage(m_shortCommand.data(), m_shortCommand.size());
}

void MsgHandler::sendVersionRequest(uint8_t node) { shortCommand(node, mtSendVersion); }
void MsgHandler::sendConfigRequest(uint8_t node) { shortCommand(node, mtSendBBUser); }
void MsgHandler::sendReboot(uint8_t node) { shortCommand(node, mtReBoot); }

void MsgHandler::sendDataRequest(uint8_t node)
{
    // Changed parameters go out ahead of the request for data.
    m_library.core().sendParamsIfChanged();
    m_dataRequest[conmsg::DestinationOffset] = node;
    m_dataRequest[conmsg::NodeOffset] = node;
    writeF64(m_dataRequest.data() + conmsg::TimeOffset, systemDateTime());
    writeU32(m_dataRequest.data() + conmsg::PayloadOffset, millisecondOfDay());
    sendMessage(m_dataRequest.data(), m_dataRequest.size());
}

void MsgHandler::sendPing(uint16_t unit)
{
    // The payload is 22 bytes, of which seven are set below; clearing first keeps the rest zero.
    m_ping.fill(0);
    writeU16(m_ping.data(), PingCommandSize);
    writeF64(m_ping.data() + conmsg::TimeOffset, systemDateTime());
    m_ping[conmsg::SourceOffset] = HostNode;
    m_ping[conmsg::DestinationOffset] = HubNode;
    m_ping[conmsg::TypeOffset] = mtQXMarlockCmd;
    m_ping[conmsg::SequenceOffset] = conmsg::LastChunk;
    m_ping[conmsg::NodeOffset] = HubNode;
    uint8_t* p = m_ping.data() + conmsg::PayloadOffset;
    // Unit 7 without the wide format gives 2, then 7 as a word, 1, then 4 as a word, and 7 again.
    // Unit 0 gives 3 followed by zeros.
    p[0] = unit > 0 ? 2 : 3;
    writeU16(p + 1, unit);
    p[3] = unit != 0 ? 1 : 0;
    writeU16(p + 4, unit == 0 ? 0 : (m_library.core().wideFormat() ? 8 : 4));
    p[6] = static_cast<uint8_t>(unit);
    sendMessage(m_ping.data(), m_ping.size());
}

void MsgHandler::dispatchMessage(const ConMsg& msg)
{
    // The accessors used from here on read header bytes, so this test has to come first.
    if (!msg.hasHeader())
        return;
    switch (msg.type()) {
    case mtVersionData: onVersionData(msg); break;
    case mtHeadData: case mtLanStatus: case mtTimeout: break;
    case mtAlive: onAlive(msg); break;
    case mtPrgAck:
        if (msg.payloadSize() >= 3) {
            m_prgAckValue = readU16(msg.payload());
            m_prgAckByte = msg.payload()[2];
        }
        break;
    case mtBBUserData: onConfiguration(msg); break;
    case mtGenericData: m_library.core().onGenericData(msg); break;
    case mtQXNavData: m_library.core().onNavData(msg); break;
    case mtFpgaVersion: onFpgaVersion(msg); break;
    case mtFpgaCalibrationData:
        if (msg.payloadSize() >= CalibrationSize)
            m_library.core().storeCalibration(msg.source(), msg.payload());
        break;
    case mtQXNavMarlockHsData: m_library.core().onRawDataChunk(msg); break;
    case mtPipit_Data: m_library.attitude().onAttitudeData(msg); break;
    default:
        debugOutputF("MsgHandler: unhandled message type %d from %d", msg.type(), msg.source());
        break;
    }
}

void MsgHandler::onVersionData(const ConMsg& msg)
{
    const uint8_t source = msg.source();
    if ((source == HubNode || source == AttitudeNode) && msg.payloadSize() >= VersionRecordSize) {
        m_library.core().storeVersionRecord(source, msg.payload());
        (source == HubNode ? m_hubVersion : m_attitudeVersion) = threeDigits(msg.payload()[0]);
    }
    // Asked for even when the record was too short or from another node, since this answer is what
    // moves the handshake on.
    sendConfigRequest(source);
}

void MsgHandler::onFpgaVersion(const ConMsg& msg)
{
    const uint8_t source = msg.source();
    if ((source != HubNode && source != AttitudeNode) || msg.payloadSize() < FpgaVersionSize)
        return;
    m_library.core().storeFpgaVersion(source, msg.payload());
    if (source == HubNode)
        m_hubFpgaVersion = threeDigits(msg.payload()[9]);
}

void MsgHandler::onConfiguration(const ConMsg& msg)
{
    const uint8_t source = msg.source();
    if ((source != HubNode && source != AttitudeNode) || msg.payloadSize() < ConfigurationSize)
        return;
    const uint8_t* p = msg.payload();
    m_library.core().onHubConfig(source, p);
    if (source == HubNode) {
        m_hubConfig = true;
        m_daughterFpgaVersion = threeDigits(p[64]);
    } else {
        m_attitudeConfig = true;
        // The sensor settings and the array velocity choice are taken over only when this byte is
        // 23; the configuration counts as received either way.
        if (p[46] == 23) {
            m_library.attitude().setSensorConfig(p, SensorConfigSize);
            m_library.core().setArrayVelocity(readU32(p + 52) >= 189994);
        }
    }
}

// Status bit 0x40 means not ready. Bit 0x80 together with a received configuration selects normal
// running; otherwise the handshake is started again. For a configured node, 0x80 is ready, 0xC0
// gets its parameters sent, and 0xC4 gets only changed ones.
void MsgHandler::onAlive(const ConMsg& msg)
{
    const uint8_t source = msg.source();
    if ((source != HubNode && source != AttitudeNode) || msg.payloadSize() <= AliveStatusByte)
        return;
    const uint8_t status = msg.payload()[AliveStatusByte];
    const bool known = source == HubNode ? m_hubConfig : m_attitudeConfig;
    // The tick runs before m_hubReady is updated, so a ping started here is judged by the ready
    // state of the previous hub message.
    if (source == HubNode)
        m_library.pingTick();
    const bool ready = (status & 0x40) == 0;
    if (source == HubNode)
        m_hubReady = ready;
    if ((status & 0x80) && known) {
        if (ready) {
            // The attitude sensor is asked for a sample when the low seven bits of its first
            // payload byte are zero.
            const uint8_t q = msg.payload()[0] & 0x7F;
            m_library.core().sendParamsIfChanged();
            if (q == 0 && source == AttitudeNode)
                m_library.attitude().requestSample();
        } else {
            if (!(status & 0x04)) {
                if (source == HubNode)
                    m_library.core().sendNavParams();
                else
                    m_library.core().sendAttitudeParams();
            }
            m_library.core().sendParamsIfChanged();
        }
    } else {
        // One count shared by both nodes: the first such message is only counted, and each later
        // one sends a version request.
        ++m_aliveCount;
        if (m_aliveCount > 1) {
            sendVersionRequest(source);
            debugOutputF("Version Request sent to %d", source);
        }
    }
}

} // namespace zephalnav
