#pragma once
// What the sensor hub reports and keeps, as the GUI holds it: the hub's
// 70-byte user configuration and copies of its replies. Every record here is
// a value that owns its bytes, so it can cross threads in a queued signal;
// none refers back into a bus message.

// The hub's alive status (message 15) is the device framework's record.
#include "framework/base/AliveStatusRecord.h"

#include <QByteArray>
#include <QMetaType>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace gui {
namespace sensorhub {

constexpr std::uint8_t kHubNodeAddress = 252;

// The hub's user configuration, byte for byte as the hub sends and takes it
// (little-endian). Only the fields with accessors mean something here; every
// other byte is carried unchanged.
struct TidewellUserCfg {
    static constexpr std::size_t kSize = 70;
    static constexpr int kPortCount = 4;   // A to D

    // The block used until the hub's own arrives.
    TidewellUserCfg();
    // `bytes` holds at least kSize bytes.
    static TidewellUserCfg fromBytes(const std::uint8_t* bytes);

    std::uint8_t marker() const { return bytes[0]; }
    std::uint16_t arcNetBaudCode() const { return readU16(14); }
    void setArcNetBaudCode(std::uint16_t code) { writeU16(14, code); }
    std::uint16_t auxBaudCode() const { return readU16(36); }
    void setAuxBaudCode(std::uint16_t code) { writeU16(36, code); }
    // Port 0 (A) to 3 (D): the low four bits; the high four are kept as received.
    int portMode(int port) const;
    void setPortMode(int port, int mode);
    std::uint8_t brightness() const { return bytes[52]; }
    void setBrightness(std::uint8_t value) { bytes[52] = value; }
    bool arcNetNormalAnalog() const { return bytes[53] != 0; }
    void setArcNetNormalAnalog(bool on) { bytes[53] = on ? 1 : 0; }
    bool panelLedsOn() const { return bytes[69] != 0; }
    void setPanelLedsOn(bool on) { bytes[69] = on ? 1 : 0; }

    bool operator==(const TidewellUserCfg& other) const { return bytes == other.bytes; }
    bool operator!=(const TidewellUserCfg& other) const { return !(*this == other); }

    std::array<std::uint8_t, kSize> bytes {};

private:
    std::uint16_t readU16(std::size_t at) const;
    void writeU16(std::size_t at, std::uint16_t value);
};

// The leading bytes of a RemV4 reply that the records below keep: byte 5 is
// the reply id, byte 7 the node address of the replying unit.
constexpr std::size_t kReplyIdOffset = 5;
constexpr std::size_t kReplyNodeOffset = 7;
constexpr std::size_t kReplyPrefixSize = 8;

// Version reply (id 1): program version, size, checksum and the unit's node address.
struct VersionMsg {
    static constexpr std::uint8_t kId = 1;
    static constexpr std::size_t kSize = 19;
    std::array<std::uint8_t, kSize> bytes {};

    std::uint8_t programVersion() const { return bytes[8]; }
    std::uint32_t programSize() const;
    std::uint16_t programChecksum() const;
    std::uint8_t nodeAddress() const { return bytes[18]; }
};

// User-configuration reply (id 6): the prefix, then the configuration.
struct TidewellBBUserMsg {
    static constexpr std::uint8_t kId = 6;
    static constexpr std::size_t kSize = kReplyPrefixSize + TidewellUserCfg::kSize;
    std::array<std::uint8_t, kSize> bytes {};

    TidewellUserCfg config() const { return TidewellUserCfg::fromBytes(bytes.data() + kReplyPrefixSize); }
};

// FPGA version reply (id 57).
struct FpgaVersionMsg {
    static constexpr std::uint8_t kId = 57;
    static constexpr std::size_t kSize = 22;
    std::array<std::uint8_t, kSize> bytes {};

    // Shown in brackets after the version.
    std::uint8_t fpgaValue() const { return bytes[8]; }
    std::uint16_t fpgaChecksum() const;
    std::uint8_t fpgaVersion() const { return bytes[17]; }
};

// FPGA calibration reply (id 63): passed on, not read.
struct FpgaCalibrationMsg {
    static constexpr std::uint8_t kId = 63;
    QByteArray bytes;
};

// Progress of a firmware programming (message 17).
struct ProgrammingStatus {
    enum State : std::int32_t { Programming = 1, Finished = 2, Failed = 3, Rebooting = 4, Erasing = 5 };
    std::string text;
    std::uint32_t percent = 0;
    std::int32_t state = 0;
};

// The record message 17 points to; an in-process layout whose size is
// checked against the length the message gives for it.
struct ProgrammingStatusRecord {
    char text[256];
    std::uint32_t percent;
    std::int32_t state;
};

} // namespace sensorhub
} // namespace gui

Q_DECLARE_METATYPE(gui::sensorhub::TidewellUserCfg)
Q_DECLARE_METATYPE(gui::sensorhub::VersionMsg)
Q_DECLARE_METATYPE(gui::sensorhub::TidewellBBUserMsg)
Q_DECLARE_METATYPE(gui::sensorhub::FpgaVersionMsg)
Q_DECLARE_METATYPE(gui::sensorhub::FpgaCalibrationMsg)
Q_DECLARE_METATYPE(gui::sensorhub::ProgrammingStatus)

namespace gui {
namespace sensorhub {
// Declares the records above to Qt for queued delivery; any thread, any number of times.
void registerHubMetaTypes();
} // namespace sensorhub
} // namespace gui
