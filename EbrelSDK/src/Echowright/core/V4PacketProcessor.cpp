#include "core/V4PacketProcessor.h"

#include "Echowright/Echowright.h"

#include "core/KestrelLines.h"
#include "core/NavHubReports.h"
#include "core/ProcessorRequest.h"
#include "core/V4Frame.h"
#include "logger/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace echowright {

namespace {

int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The firmware request's data are the image file's name followed by one
// byte of firmware type; the unit is told the type, the image's size and
// the 16-bit sum of its bytes. Nothing when the image cannot be read.
std::optional<std::vector<uint8_t>> firmwareRequestPayload(const ProcessorRequest& request)
{
    if (request.length < 2)
        return std::nullopt;
    const std::string path(reinterpret_cast<const char*>(request.data), request.length - 1u);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    uint32_t imageSize = 0;
    uint16_t sum = 0;
    char chunk[4096];
    while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
        const auto got = static_cast<uint32_t>(file.gcount());
        if (got > MaxFirmwareImage - imageSize)
            return std::nullopt;
        imageSize += got;
        for (uint32_t i = 0; i < got; ++i)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(chunk[i]));
    }
    if (file.bad() || imageSize == 0)
        return std::nullopt;
    std::vector<uint8_t> payload(FirmwareRequestPayload);
    payload[0] = request.data[request.length - 1u];
    for (int i = 0; i < 4; ++i)
        payload[1 + i] = static_cast<uint8_t>(imageSize >> (8 * i));
    payload[5] = static_cast<uint8_t>(sum);
    payload[6] = static_cast<uint8_t>(sum >> 8);
    return payload;
}

} // namespace

std::optional<Processor::EProcessorDecodedType> V4PacketProcessor::decodedTypeOf(uint8_t messageType)
{
    using namespace Processor;
    switch (messageType) {
    case 4:
    case 89: return DecodedNodeReply;        // a node announcing itself
    // A scanning-sonar head's replies: version, scan data, user block,
    // aux-port text, FPGA version and FPGA calibration.
    case 1:
    case 2:
    case 6:
    case 8:
    case 57:
    case 63: return DecodedNodeReply;
    case 0x0A: return DecodedReply;
    case 0x0B: return DecodedRemoteControl;   // a scanning-sonar head's hand controller
    case 0x0C: return DecodedFirmwareReply;
    case 0x0F: return DecodedVersionRequest;
    case 0x11: return DecodedAddressRequest;
    case 0x17: return DecodedBathyReply;
    default: return std::nullopt;
    }
}

void V4PacketProcessor::process(const uint8_t* bytes, size_t length, uint32_t, std::vector<DecodedItem>& out)
{
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    takePackets(out);
}

void V4PacketProcessor::takePackets(std::vector<DecodedItem>& out)
{
    size_t at = 0;
    while (true) {
        const auto from = m_pending.begin() + static_cast<std::ptrdiff_t>(at);
        const auto start = std::find_if(from, m_pending.end(), [](uint8_t c) { return c == '@' || c == '$'; });
        if (start != from)
            ++m_counts.refused;   // bytes outside any frame
        at = static_cast<size_t>(start - m_pending.begin());
        if (at < m_pending.size() && m_pending[at] == '$') {
            const LineTake taken = takeLine(at, out);
            if (taken == LineTake::Incomplete)
                break;
            continue;
        }
        if (m_pending.size() - at < kV4FrameHeader)
            break;
        uint32_t packetLength = 0;
        bool hex = true;
        for (size_t i = 1; i < kV4FrameHeader; ++i) {
            const int digit = hexDigit(m_pending[at + i]);
            hex = hex && digit >= 0;
            packetLength = packetLength * 16 + static_cast<uint32_t>(std::max(digit, 0));
        }
        if (!hex || packetLength < V4PacketMinimum) {
            ++m_counts.refused;
            at += 1;   // look for the next frame start
            continue;
        }
        if (m_pending.size() - at < kV4FrameHeader + packetLength)
            break;
        const uint8_t* packet = m_pending.data() + at + kV4FrameHeader;
        const auto type = packetType(packet[V4MessageTypeOffset]);
        if (auto report = navHubReport(packet, packetLength)) {
            ++m_counts.items;
            out.push_back(std::move(*report));
        } else if (!type || (*type == Processor::DecodedFirmwareReply && packetLength <= V4FirmwareNodeOffset)) {
            ++m_counts.refused;
            SYS_LOG(trace) << "V4 packet of message type " << int(packet[V4MessageTypeOffset]) << " refused";
        } else {
            ++m_counts.items;
            out.push_back({*type, std::vector<uint8_t>(packet, packet + packetLength)});
        }
        at += kV4FrameHeader + packetLength;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
}

V4PacketProcessor::LineTake V4PacketProcessor::takeLine(size_t& at, std::vector<DecodedItem>& out)
{
    // A line runs to its CR or LF; a frame start inside it, or a line too
    // long for the unit, gives up only the '$', so no frame is lost.
    const auto begin = m_pending.begin() + static_cast<std::ptrdiff_t>(at);
    const size_t available = std::min(m_pending.size() - at, MaxKestrelLine + 1);
    const auto end = std::find_if(begin, begin + static_cast<std::ptrdiff_t>(available),
                                  [](uint8_t c) { return c == '\r' || c == '\n' || c == '@'; });
    if (end == begin + static_cast<std::ptrdiff_t>(available) && available <= MaxKestrelLine)
        return LineTake::Incomplete;
    if (end == begin + static_cast<std::ptrdiff_t>(available) || *end == '@') {
        ++m_counts.refused;
        at += 1;
        return LineTake::Refused;
    }
    const std::string_view line(reinterpret_cast<const char*>(&*begin), static_cast<size_t>(end - begin));
    at += line.size() + 1;
    if (auto item = decodeKestrelLine(line)) {
        ++m_counts.items;
        out.push_back(std::move(*item));
        return LineTake::Taken;
    }
    ++m_counts.refused;
    SYS_LOG(trace) << "Text line outside the V4 frames refused";
    return LineTake::Refused;
}

uint32_t V4PacketProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size < sizeof(ConfigHeader))
        return ErrBadArgument;
    ConfigHeader header;
    std::memcpy(&header, record, sizeof(header));
    if (header.node == kKestrelNode && size == sizeof(PointerConfig) && isKestrelCommand(header.kind))
        return kestrelCommand(record, out);
    if (header.kind == ConfigPortName) {
        PointerConfig scan;
        if (size != sizeof(scan))
            return ErrBadArgument;
        std::memcpy(&scan, record, sizeof(scan));
        if (!scan.pointer)
            return ErrBadArgument;
        out.push_back({Processor::DecodedHubExtensionWrite, framedPacket(kHubAhrsNode, RequestQueryUserConfig, nullptr, 0)});
        return Ok;
    }
    if (header.kind == ConfigRouting)
        return sendRouting(size, record, out);
    if (isRequestKind(header.kind) && header.kind != RequestCursorOutput)
        return carryOut(size, record, out);
    if (header.kind != ConfigSendToNode)
        return ProcessorCore::configure(size, record, out);
    if (size != sizeof(SendToNodeConfig))
        return ErrBadArgument;
    const auto& request = *static_cast<const SendToNodeConfig*>(record);
    if (request.payloadLength > MaxSendPayload)
        return ErrBadArgument;
    out.push_back({Processor::DecodedPortWrite,
                   framedPacket(header.node, request.messageType, request.payload, request.payloadLength)});
    return Ok;
}

bool V4PacketProcessor::isKestrelCommand(uint8_t kind)
{
    return kind == KestrelOnline || kind == KestrelPassthrough || kind == KestrelParams;
}

uint32_t V4PacketProcessor::kestrelCommand(const void* record, std::vector<DecodedItem>& out)
{
    PointerConfig command;
    std::memcpy(&command, record, sizeof(command));
    const auto* data = static_cast<const uint8_t*>(command.pointer);
    uint32_t length = 0;
    if (command.header.kind == KestrelParams) {
        // The parameters travel whole, their name slot as it is.
        if (command.header.size != KestrelParamsLength || !data)
            return ErrBadArgument;
        length = KestrelParamsLength;
    }
    out.push_back({Processor::DecodedPortWrite, framedPacket(kKestrelNode, command.header.kind, data, length)});
    return Ok;
}

uint32_t V4PacketProcessor::sendRouting(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    // The routing goes to the node whole; the caller keeps what it needs of it.
    PointerConfig routing;
    if (size != sizeof(routing))
        return ErrBadArgument;
    std::memcpy(&routing, record, sizeof(routing));
    if (!routing.pointer || routing.header.size != RoutingBlockSize)
        return ErrBadArgument;
    out.push_back({Processor::DecodedPortWrite, framedPacket(routing.header.node, ConfigRouting,
                                                             static_cast<const uint8_t*>(routing.pointer),
                                                             RoutingBlockSize)});
    return Ok;
}

uint32_t V4PacketProcessor::carryOut(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    const auto request = readRequest(size, record);
    if (!request)
        return ErrBadArgument;
    std::vector<uint8_t> payload;
    switch (request->kind) {
    case RequestNavigationConfig:
    case RequestSetUserConfig:
    case RequestDiverAlarmAck:
    case RequestAhrsResetOrientation:
    case RequestAhrsResetHeading:
    case RequestAhrsGyros:
    case RequestAhrsMagFilterPeriod:
        if (request->length > MaxSendPayload)
            return ErrBadArgument;
        payload.assign(request->data, request->data + request->length);
        break;
    case RequestFixToOutputs:
    case RequestHeadingToOutputs:
        // Whole records only: another length would read past the record or cut it.
        if (request->length != (request->kind == RequestFixToOutputs ? FixRecordSize : HeadingRecordSize))
            return ErrBadArgument;
        payload.assign(request->data, request->data + request->length);
        break;
    case RequestUpdateFirmware: {
        const auto image = firmwareRequestPayload(*request);
        if (!image)
            return ErrBadArgument;
        payload = *image;
        break;
    }
    default:
        break;   // the request code says it all
    }
    out.push_back({Processor::DecodedPortWrite,
                   framedPacket(request->node, request->kind, payload.data(), static_cast<uint32_t>(payload.size()))});
    return Ok;
}

} // namespace echowright
