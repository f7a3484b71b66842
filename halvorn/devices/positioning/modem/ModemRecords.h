#pragma once
// The acoustic modem's records: its 76-byte user configuration block, the
// reply that carries it, and the battery part of its alive status. Each
// owns its bytes (little-endian, as the modem sends them), so it may cross
// threads in a queued signal; bytes nothing reads are carried unchanged.

#include "devices/positioning/records/NavRecords.h"

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <optional>

namespace positioning {

constexpr std::uint8_t kModemNode = 85;   // 'U'

// The modem's user configuration (defaults until the modem's own arrives).
struct ModemUserCfg : ByteRecord<76> {
    ModemUserCfg();

    std::uint8_t headByte6() const { return bytes[6]; }
    std::uint16_t headWord4() const { return getAt<std::uint16_t>(bytes.data(), 4); }
    std::uint8_t byte46() const { return bytes[46]; }

    std::uint16_t mainBaudOp() const { return getAt<std::uint16_t>(bytes.data(), 22); }
    std::uint16_t mainBaud() const { return getAt<std::uint16_t>(bytes.data(), 24); }
    std::uint16_t auxBaudOp() const { return getAt<std::uint16_t>(bytes.data(), 34); }
    std::uint16_t auxBaud() const { return getAt<std::uint16_t>(bytes.data(), 36); }
    void setMainBaudOp(std::uint16_t code) { putAt(bytes.data(), 22, code); }
    void setMainBaud(std::uint16_t code) { putAt(bytes.data(), 24, code); }
    void setAuxBaudOp(std::uint16_t code) { putAt(bytes.data(), 34, code); }
    void setAuxBaud(std::uint16_t code) { putAt(bytes.data(), 36, code); }

    // One-byte fields by offset: psu 47, op_mode 49, bit_rate 53, id_bits 54,
    // id_code 56, test_msg 57, ranging 58, responder 59, force_v4_mode 60,
    // force_defaults 61, comRxTMO 62, aux_port 63, duty_cycle 64, acoustic_protocol 65.
    enum Field : std::size_t {
        Psu = 47,
        OpMode = 49,
        BitRate = 53,
        IdBits = 54,
        IdCode = 56,
        TestMsg = 57,
        Ranging = 58,
        Responder = 59,
        ForceV4Mode = 60,
        ForceDefaults = 61,
        ComRxTmo = 62,
        AuxPort = 63,
        DutyCycle = 64,
        AcousticProtocol = 65,
    };
    std::uint8_t field(Field f) const { return bytes[f]; }
    void setField(Field f, std::uint8_t value) { bytes[f] = value; }

    std::uint32_t serialNumber() const { return getAt<std::uint32_t>(bytes.data(), 66); }
    std::uint32_t runTime() const { return getAt<std::uint32_t>(bytes.data(), 70); }
    std::uint16_t batteryThreshold() const { return getAt<std::uint16_t>(bytes.data(), 74); }
    void setSerialNumber(std::uint32_t v) { putAt(bytes.data(), 66, v); }
    void setRunTime(std::uint32_t v) { putAt(bytes.data(), 70, v); }
    void setBatteryThreshold(std::uint16_t v) { putAt(bytes.data(), 74, v); }
};

// The user-configuration reply: the 8-byte prefix (type 6, node 85) and the block.
struct MurmelBBUserMsg : ByteRecord<84> {
    ModemUserCfg config() const;
};

// The modem's alive status: a copy of the status packet.
struct ModemAliveStatus {
    QByteArray packet;

    std::uint16_t word0() const;
    // Battery voltage (mV), power flags and ID switch, when the status carries them.
    std::uint16_t voltage() const;
    std::uint8_t powerFlags() const;
    std::uint8_t idSwitch() const;
    // A 19-byte battery status of a modem with a charger board (power-flag bit 0).
    bool isBatteryModem() const;
};

// Baud-rate codes of the modem's ports: 2 = 4800, ..., 6 = 57600.
int modemBaudOfCode(int code);
int modemCodeOfBaud(int baud);

// The `.UserBBCfg` file: the 76-byte block and 174 zero bytes.
constexpr std::size_t kUserBBFileSize = 250;
QByteArray userBBFileBytes(const ModemUserCfg& config);
enum class UserBBLoadError { None, Size, Format };
// The block of a file's bytes, or why there is none.
UserBBLoadError userBBFromFile(const QByteArray& file, ModemUserCfg& out);

void registerModemMetaTypes();

} // namespace positioning

Q_DECLARE_METATYPE(positioning::ModemUserCfg)
Q_DECLARE_METATYPE(positioning::MurmelBBUserMsg)
Q_DECLARE_METATYPE(positioning::ModemAliveStatus)
