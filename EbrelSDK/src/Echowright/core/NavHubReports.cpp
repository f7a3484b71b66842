/*
 * Maps a hub packet to a decoded item by its message type byte. Reports that carry a record go
 * through payloadItem, which cuts a fixed number of bytes from offset 8. Three of those sizes are
 * taken from the record structs, so a change to such a struct also changes the packet length
 * required here.
 */
#include "core/NavHubReports.h"

#include "vqf/SensorDataRecords.h"

namespace echowright {

namespace {

constexpr size_t kPayloadAt = 8;
constexpr size_t kDiverStatusSize = 5;
constexpr size_t kPaddedDiverStatus = 8;
constexpr size_t kInterrogationStatusSize = 8;
constexpr size_t kPingIdSize = 4;
constexpr size_t kMaxDiagnostics = 1024;

// The first `size` bytes of the payload, when the packet has them.
std::optional<DecodedItem> payloadItem(Processor::EProcessorDecodedType type, const uint8_t* packet, size_t length,
                                       size_t size)
{
    // A longer payload is accepted and its tail ignored: a ping notice needs 8 + 4 = 12 bytes, and
    // any beyond them are left out.
    if (length < kPayloadAt + size)
        return std::nullopt;
    return DecodedItem{type, std::vector<uint8_t>(packet + kPayloadAt, packet + kPayloadAt + size)};
}

} // namespace

std::optional<DecodedItem> navHubReport(const uint8_t* packet, size_t length)
{
    // The length test has to stand before the node and type bytes are read.
    if (!packet || length < V4PacketMinimum || packet[V4NodeOffset] != NavHubNode)
        return std::nullopt;
    using namespace Processor;
    switch (packet[V4MessageTypeOffset]) {
    case HubPositionFix:
        if (length != NavFixSize)
            return std::nullopt;
        return DecodedItem{DecodedNavFix, std::vector<uint8_t>(packet, packet + length)};
    case HubPingNotice:
        return payloadItem(DecodedPingNotice, packet, length, kPingIdSize);
    case HubInterrogationStatus:
        return payloadItem(DecodedInterrogationStatus, packet, length, kInterrogationStatusSize);
    case HubDiverStatus: {
        auto item = payloadItem(DecodedDiverStatus, packet, length, kDiverStatusSize);
        if (item) {
            // The five bytes have to be widened before the node is written, since byte 7 lies
            // outside them.
            item->bytes.resize(kPaddedDiverStatus, 0);
            item->bytes[V4NodeOffset] = NavHubNode;
        }
        return item;
    }
    case HubAhrsRawSample:
        return payloadItem(DecodedAhrsRawRecord, packet, length, sizeof(VQF::AHRSRawDataRecord));
    case HubHeading:
        return payloadItem(DecodedHeadingRecord, packet, length, sizeof(VQF::CompassDataRecord));
    case HubPosition:
        return payloadItem(DecodedGpsRecord, packet, length, sizeof(VQF::GpsDataRecord));
    case HubDiagnostics:
        // Diagnostics vary in length, up to 8 + 1024 = 1032 bytes for the whole packet.
        if (length > kPayloadAt + kMaxDiagnostics)
            return std::nullopt;
        return DecodedItem{DecodedNavDiagnostics, std::vector<uint8_t>(packet, packet + length)};
    default:
        return std::nullopt;
    }
}

} // namespace echowright
