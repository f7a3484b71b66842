#pragma once
// The navigation hub's own reports, V4 packets that the hub (node 90) sends
// about its tracked units and its attitude sensor. A position fix and a
// diagnostics record are V4 messages of their own and become items holding
// the whole packet; the other reports carry a record as their payload, and
// the item is that record (the diver status padded to eight bytes with the
// hub's node at byte 7, where the hub's routing looks for the node).

#include "core/SentenceDecoder.h"

#include <optional>

namespace echowright {

// The message types of the hub's reports.
enum NavHubReport : uint8_t {
    HubPositionFix = 0x30,        // the packet is a 199-byte fix
    HubPingNotice = 0x31,         // payload: 32-bit ping id (0xFFFF: pinging stopped)
    HubInterrogationStatus = 0x32,// payload: 8-byte interrogation status
    HubDiverStatus = 0x33,        // payload: 5-byte diver status
    HubAhrsRawSample = 0x34,      // payload: 64-byte raw AHRS sample
    HubHeading = 0x35,            // payload: 112-byte compass record
    HubPosition = 0x36,           // payload: 336-byte GPS record
    HubDiagnostics = 0x37,        // the hub's diagnostics record
};

constexpr uint8_t NavHubNode = 90;
constexpr size_t NavFixSize = 199;

// The item of a hub report; nothing for another packet or a report that is
// shorter than its record.
std::optional<DecodedItem> navHubReport(const uint8_t* packet, size_t length);

} // namespace echowright
