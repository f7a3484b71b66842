#pragma once
// What Echowright hands back: the decoded types, the layouts of the items it
// builds, its processor types and the configuration records it takes.
// Items live only inside the program (callback data); every field sits at
// its natural alignment, and the sizes are checked here.

#include <cstddef>
#include <cstdint>

namespace Processor {

enum EProcessorDecodedType : uint32_t {
    DecodedText = 0,          // NUL-terminated text
    DecodedGpsRecord = 1,     // VQF::GpsDataRecord
    DecodedHeadingRecord = 2, // VQF::CompassDataRecord
    DecodedNodeReply = 3,     // a V4 packet from a node (announcements)
    DecodedNavFix = 4,        // a navigation hub's 199-byte position fix
    DecodedPortWrite = 5,     // bytes to write to the port / node ('@' framed V4 packet)
    DecodedNavDiagnostics = 7,// a navigation hub's diagnostics record
    DecodedPingNotice = 8,    // a navigation hub's 32-bit ping id
    DecodedAltimeterRecord = 9, // VQF::AltimeterDataRecord
    DecodedReply = 10,        // a V4 reply packet
    DecodedHubExtensionWrite = 11, // bytes to write to a hub's extension port ("Hub E"; '@' framed V4 packet)
    DecodedFirmwareReply = 12,// a V4 packet; byte 17 names the node
    DecodedBathyRecord = 13,  // VQF::DuskfinBathyRec
    DecodedInterrogationStatus = 14, // a navigation hub's 8-byte interrogation status
    DecodedVersionRequest = 15,
    DecodedDiverStatus = 16,  // a navigation hub's 5-byte diver status, padded to 8 with the node at byte 7
    DecodedAddressRequest = 17,
    DecodedNodeChange = 18,   // uint16: the node a sensor answers from after a node change
    DecodedCompassRecord = 21,  // VQF::CompassDataRecord
    DecodedBathyProfile = 22, // a copy of the bathymetric processor's BathyProfile
    DecodedBarometerRecord = 23, // VQF::BarometerDataRecord (the bathymetric processor)
    DecodedBathyReply = 23,   // a V4 packet from the bathymetric sensor
    DecodedEnvironment = 24,  // EnvironmentItem
    DecodedRemoteControl = 26,// a V4 packet of a hand controller on a scanning-sonar head
    DecodedDepthRecord = 27,  // VQF::DepthDataRecord
    DecodedAhrsRawRecord = 28,// VQF::AHRSRawDataRecord
    DecodedRawWrite = 29,     // bytes to write to the port as they are
    DecodedAltimeterMk2Record = 30, // VQF::AltimeterDataRecordMk2
    DecodedAltimeterConfig = 31,    // Processor::AltimeterConfig, as the unit reports it
    DecodedFirmwareStatus = 33,     // echowright::FirmwareStatusItem, a unit's programming progress
    DecodedDataOutput1 = 501,       // a line for data output 1 (502-504: outputs 2-4)
};

} // namespace Processor

namespace echowright {

// Processor types. 1, 3, 7 and 9 decode a compass, an altimeter, a depth
// sensor and a second-generation altimeter; 0, 4-6 and 8 decode NMEA 0183 text; 2 decodes '@'-framed V4
// packets; 11 and 12 create the shared navigation and bathymetric processors.
enum ProcessorType : uint32_t {
    NmeaProcessorType = 0,
    CompassProcessorType = 1,
    V4PacketProcessorType = 2,
    AltimeterProcessorType = 3,
    DepthProcessorType = 7,
    AltimeterMk2ProcessorType = 9,
    NavigationProcessorType = 11,
    BathymetricProcessorType = 12,
    HighestProcessorType = 12,
};

// String kinds that mean something to the processors; other kinds feed the
// processor's own decoder. The navigation processor keeps the last compass
// record (kind 3) and GPS record (kind 4) handed to it.
constexpr uint32_t HeadingItemKind = 3;
constexpr uint32_t PositionItemKind = 4;

// Every item built by an NMEA processor starts with this, except the sensor
// data records (GPS, compass, altimeter); byte 7 is the node.
struct ItemPrefix {
    uint16_t size;
    uint16_t decodedType;
    uint8_t stringKind;
    char talker[2];
    uint8_t node;
};
static_assert(sizeof(ItemPrefix) == 8 && offsetof(ItemPrefix, node) == 7, "node at byte 7");

// Bits of `valid` in the items and sentence fields: which fields the sentence carried.
enum ValidBits : uint32_t {
    ValidLatLon = 1u << 0,
    ValidAltitude = 1u << 1,
    ValidTime = 1u << 2,
    ValidSpeed = 1u << 3,
    ValidCourse = 1u << 4,
    ValidDate = 1u << 5,
    ValidHdop = 1u << 6,
    ValidVariation = 1u << 7,
    ValidHeadingTrue = 1u << 8,
    ValidHeadingMagnetic = 1u << 9,
    ValidDeviation = 1u << 10,
    ValidDepth = 1u << 11,
    ValidOffset = 1u << 12,
    ValidMaxRange = 1u << 13,
    ValidWaterTemperature = 1u << 14,
    ValidSatellites = 1u << 15,
};

struct EnvironmentItem {
    ItemPrefix prefix;
    char sentence[4];              // "MTW"
    uint32_t valid;
    double waterTemperatureC;
    uint8_t reserved[192 - 24];
};
static_assert(sizeof(EnvironmentItem) == 192, "environment item size");

// Configuration records (ConfigProcessor). In-process blocks: each size is
// checked against sizeof of its struct.
enum ConfigKind : uint8_t {
    ConfigCompass = 2,         // PointerConfig to a Processor::CompassConfig (compass processors)
    ConfigSendToNode = 5,      // SendToNodeConfig (V4 packet processors)
    ConfigAltimeter = 5,       // PointerConfig to a Processor::AltimeterConfig (altimeter processors)
    ConfigRouting = 9,         // PointerConfig to the routing block (RoutingBlockSize bytes); V4 packet processors send it to the node
    ConfigPortName = 0x19,     // PointerConfig to a NUL-terminated port name: the scan for an AHRS on that port
    ConfigBaud = 39,           // PointerConfig to a 32-bit baud rate; `node` is the sender
};

struct ConfigHeader {
    uint16_t size;             // of the whole record
    uint8_t kind;
    uint8_t node;
};

struct PointerConfig {
    ConfigHeader header;
    const void* pointer;
};

// Requests of a device's own processing, each a PointerConfig whose `size`
// is the length of the request's data, `node` the low byte of the device's
// node, and whose pointer (null when there are no data) is read during the
// call only. A V4 packet processor sends each of them but the cursor
// record to the node as a V4 packet whose message type is the request code;
// every processor writes a cursor record to its port as it is.
enum RequestKind : uint8_t {
    RequestNavigationConfig = 0,   // the processing configuration in its wire form (the unit mask first)
    RequestSetUserConfig = 4,      // the unit's configuration block
    RequestReboot = 6,
    RequestUpdateFirmware = 7,     // an image file name, then one byte of firmware type
    RequestCancelFirmwareUpdate = 8,
    RequestAcknowledgeUserConfig = 14,
    RequestDiverAlarmAck = 18,     // one byte: the unit whose diver alarm the operator acknowledged
    RequestQueryUserConfig = 19,
    RequestRebootToConfiguration = 20, // restart into the configuration mode (the acoustic modem)
    // The navigation hub's AHRS and receiver requests, sent with their data (if any) as the payload.
    RequestAhrsStopCalibration = 27,
    RequestAhrsAbortCalibration = 28,
    RequestAhrsConfigMode = 29,
    RequestAhrsWriteResults = 31,
    RequestAhrsResetOrientation = 32,   // one byte: 1 stores the reset in the AHRS
    RequestAhrsUndoOrientationReset = 33,
    RequestAhrsNoRotation = 40,
    RequestAhrsResetHeading = 41,       // one byte: 1 stores the reset in the AHRS
    RequestAhrsReboot = 43,
    RequestReceiverCalibrate = 46,
    RequestReceiverZeroCalibrate = 47,
    RequestAhrsGyros = 48,              // one byte: 1 uses the gyros
    RequestAhrsRestoreDefaults = 49,
    RequestAhrsBaudRate = 50,
    RequestAhrsResetFieldMapping = 51,
    RequestAhrsMagFilterPeriod = 52,    // the period in seconds, 32 bits
    RequestFixToOutputs = 44,      // a position fix record (FixRecordSize bytes) for the hub's data outputs
    RequestHeadingToOutputs = 45,  // a heading record (HeadingRecordSize bytes) for the hub's data outputs
    RequestCursorOutput = 54,      // the cursor record
};
// The records that travel whole: a request or routing block announcing
// another length is refused, so that nothing is read past its record.
constexpr uint16_t FixRecordSize = 199;
constexpr uint16_t HeadingRecordSize = 112;
// The data-output routing: the node whose data are routed (one byte, padded
// to 32 bits), four 72-byte outputs, the output last edited (32 bits).
constexpr uint16_t RoutingBlockSize = 296;
// The firmware request's packet: the firmware type, the image's size and the
// 16-bit sum of its bytes, all little-endian.
constexpr size_t FirmwareRequestPayload = 7;
// Images larger than this are refused.
constexpr uint32_t MaxFirmwareImage = 16u << 20;

// A unit's firmware programming progress as the back end publishes it
// (message 17): a 24-byte prefix left zero, the status text, the percentage
// and the state (0 idle, 1 programming, 2 success, 3 failed, 4 rebooting).
struct FirmwareStatusItem {
    uint8_t prefix[24];
    char text[24];             // NUL-terminated
    uint32_t percent;
    int32_t state;
};
static_assert(sizeof(FirmwareStatusItem) == 56 && offsetof(FirmwareStatusItem, text) == 24 &&
                  offsetof(FirmwareStatusItem, percent) == 48 && offsetof(FirmwareStatusItem, state) == 52,
              "firmware status layout");

// Asks a V4 packet processor for a packet to `node`: it answers with a
// DecodedPortWrite item, '@', the packet length in 4 hex digits, then the
// packet: 16-bit length, 0xFF, node, length - 5, message type, 0x80, node, payload.
constexpr uint32_t MaxSendPayload = 1024;
struct SendToNodeConfig {
    ConfigHeader header;
    uint8_t messageType;
    uint8_t reserved[3];
    uint32_t payloadLength;
    uint8_t payload[MaxSendPayload];
};

// V4 packets as the processors read them (after the '@' and 4 hex digits):
// 16-bit length, byte 3 the addressee (0xFF: the surface), byte 5 the message
// type, byte 6 flags, byte 7 the node the packet is about.
constexpr size_t V4PacketMinimum = 8;
constexpr size_t V4MessageTypeOffset = 5;
constexpr size_t V4NodeOffset = 7;
constexpr size_t V4FirmwareNodeOffset = 17;

} // namespace echowright
