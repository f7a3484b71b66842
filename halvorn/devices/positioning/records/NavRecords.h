#pragma once
// The records in which the acoustic positioning system's data travel: a
// tracked unit's position fix, the interrogation and diver status, the hub's
// and the attitude sensor's user-configuration blocks with their replies,
// and the version and FPGA replies. Each is a value that owns its bytes
// (little-endian, as the hub sends them), so it may cross threads in a
// queued signal; bytes nothing reads are carried unchanged.

#include "devices/positioning/records/LeBytes.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace positioning {

// V4 nodes of the system, and its units: 0 the responder "R0", 1-16 the transponders.
constexpr std::uint8_t kHubNode = 90;        // 'Z'
constexpr std::uint8_t kAhrsNode = 76;       // 'L'
constexpr std::uint8_t kAttitudeNode = 75;   // 'K'
constexpr int kUnitCount = 17;

// The 8-byte prefix of every V4 reply: byte 5 the reply type, byte 7 the answering node.
constexpr std::size_t kReplyPrefixSize = 8;
constexpr std::size_t kReplyTypeOffset = 5;
constexpr std::size_t kReplyNodeOffset = 7;
enum ReplyType : std::uint8_t { ReplyVersion = 1, ReplyUserConfig = 6, ReplyFpgaVersion = 57, ReplyFpgaCalibration = 63 };

// Writes the head every user-configuration block holds until the unit's own arrives.
void writeInitialUserCfgHead(std::uint8_t* block);

// The first T::kSize bytes of `record`; nothing when it holds fewer.
template <typename T>
std::optional<T> recordFrom(const std::uint8_t* record, std::size_t length)
{
    if (!record || length < T::kSize)
        return std::nullopt;
    T r;
    std::memcpy(r.bytes.data(), record, T::kSize);
    return r;
}

template <std::size_t N>
struct ByteRecord {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    bool operator==(const ByteRecord& other) const { return bytes == other.bytes; }
    bool operator!=(const ByteRecord& other) const { return bytes != other.bytes; }
};

// One position fix of one tracked unit (199 bytes).
struct ZeRavQXNavDataMsg : ByteRecord<199> {

    std::uint8_t sourceNode() const { return bytes[10]; }
    bool replyOk() const { return bytes[19] != 0; }
    std::uint16_t trackedUnit() const { return getAt<std::uint16_t>(bytes.data(), 85); }
    double relativeX() const { return getAt<double>(bytes.data(), 87); }
    double relativeY() const { return getAt<double>(bytes.data(), 95); }
    double relativeZ() const { return getAt<double>(bytes.data(), 103); }
    double offsetX() const { return getAt<double>(bytes.data(), 143); }   // starboard
    double offsetY() const { return getAt<double>(bytes.data(), 151); }   // forward
    double offsetZ() const { return getAt<double>(bytes.data(), 159); }
    double longitude() const { return getAt<double>(bytes.data(), 167); }
    double latitude() const { return getAt<double>(bytes.data(), 175); }
    double depth() const { return getAt<double>(bytes.data(), 183); }
    // Both 0: the fix has no geographic position.
    bool hasGeographicPosition() const { return latitude() != 0.0 || longitude() != 0.0; }

    void setSourceNode(std::uint8_t node) { bytes[10] = node; }
    void setReplyOk(bool ok) { bytes[19] = ok ? 1 : 0; }
    void setTrackedUnit(std::uint16_t unit) { putAt(bytes.data(), 85, unit); }
    void setRelative(double x, double y, double z);
    void setOffsets(double x, double y, double z);
    void setPosition(double latitude, double longitude, double depth);
};

// Status of the last interrogation: 1 "OK", 2 "BAD", 3 "LOST", 0 none.
struct USBLStatusRec : ByteRecord<8> {
    std::uint32_t status() const { return getAt<std::uint32_t>(bytes.data(), 4); }
    void setStatus(std::uint32_t status) { putAt(bytes.data(), 4, status); }
};

// A diver's status reported by a unit.
struct USBLDiverStatusRec : ByteRecord<5> {
    enum Status : std::uint8_t {
        NoStatus = 0,
        PingOk = 1,
        DistressCleared = 2,
        DistressAcknowledged = 3,
        DistressSignalled = 4,
        PingLost = 5,
        LowBattery = 6,
        DistressPingLost = 7,
    };
    static USBLDiverStatusRec of(std::uint8_t unit, std::uint8_t status);
    std::uint8_t status() const { return bytes[0]; }
    std::uint8_t trackedUnit() const { return bytes[1]; }
};

// Statuses 3, 4 and 7 signal a diver in distress; above 7 mean nothing.
bool isDistressStatus(std::uint8_t status);
bool isKnownDiverStatus(std::uint8_t status);

// The hub's diagnostics record: passed on, never read.
struct USBLDiagRec {
    QByteArray bytes;
};

// The navigation hub's user configuration (153 bytes).
struct WayholdUserCfg : ByteRecord<153> {
    WayholdUserCfg();   // the initial head, the rest zero

    std::uint8_t marker() const { return bytes[0]; }   // 0xFF in a valid block
    std::uint16_t headVersion() const { return getAt<std::uint16_t>(bytes.data(), 4); }
    std::uint8_t byte6() const { return bytes[6]; }
    std::uint16_t arcnetBaud() const { return getAt<std::uint16_t>(bytes.data(), 14); }
    void setArcnetBaud(std::uint16_t code) { putAt(bytes.data(), 14, code); }
    std::uint16_t auxBaud() const { return getAt<std::uint16_t>(bytes.data(), 36); }
    void setAuxBaud(std::uint16_t code) { putAt(bytes.data(), 36, code); }
    std::uint8_t hubModel() const { return bytes[46]; }
    bool isZephalNav200() const { return bytes[46] == '0'; }
    std::uint16_t hubBuild() const { return getAt<std::uint16_t>(bytes.data(), 62); }
    std::uint8_t hubRevision() const { return bytes[64]; }
    std::uint8_t dutyCycle() const { return bytes[135]; }
    std::uint32_t serialNumber() const { return getAt<std::uint32_t>(bytes.data(), 138); }
    void setSerialNumber(std::uint32_t serial) { putAt(bytes.data(), 138, serial); }
};

struct WayholdBBUserMsg : ByteRecord<161> {
    WayholdUserCfg config() const;
};

// The attitude sensor's user configuration (178 bytes).
struct PipitSenUserCfg : ByteRecord<178> {
    PipitSenUserCfg();
    std::int32_t serialNumber() const { return getAt<std::int32_t>(bytes.data(), 52); }
};

struct NavPipitSenBBUserMsg : ByteRecord<186> {
    PipitSenUserCfg config() const;
};

// Version reply: program version byte 8, size (32-bit at 12), checksum (16-bit at 16), node byte 18.
struct VersionMsg : ByteRecord<19> {
    std::uint8_t major() const { return bytes[8]; }
    std::uint32_t middle() const { return getAt<std::uint32_t>(bytes.data(), 12); }
    std::uint16_t minor() const { return getAt<std::uint16_t>(bytes.data(), 16); }
    std::uint8_t node() const { return bytes[18]; }
};

struct FpgaVersionMsg : ByteRecord<22> {
    std::uint16_t checksum() const { return getAt<std::uint16_t>(bytes.data(), 15); }
    std::uint8_t version() const { return bytes[17]; }
};

// FPGA calibration reply: four 16-byte blocks at 8, 24, 40, 56 and a 16-bit value at 72.
struct FpgaCalibrationMsg : ByteRecord<74> {
    std::uint16_t value() const { return getAt<std::uint16_t>(bytes.data(), 72); }
};

// A unit's alive status (message 15) with a copy of the V4 packet it carries.
struct V4AliveStatus {
    std::uint16_t deviceId = 0;
    std::uint16_t nodeId = 0;
    std::uint8_t kind = 0;
    QByteArray packet;

    std::uint8_t byteAt(int offset) const
    {
        return offset < packet.size() ? static_cast<std::uint8_t>(packet[offset]) : 0;
    }
};

// The vessel outline of the plan view and the chart: length and beam in decimetres, bow angle in degrees.
struct VesselParams {
    int vesselLength = 150;
    int vesselBeam = 60;
    int bowAngle = 45;
};

// Progress of a firmware programming (message 17).
struct ProgrammingStatus {
    std::string text;
    std::uint32_t percent = 0;
    std::int32_t state = 0;
};
// The record message 17 points to; an in-process layout checked against its size.
struct ProgrammingStatusRecord {
    char text[256];
    std::uint32_t percent;
    std::int32_t state;
};

} // namespace positioning
