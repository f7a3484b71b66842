/*
 * Reads and writes the modem's byte records at fixed offsets, and converts the configuration block
 * to and from its file form. A status getter checks the packet's length before it reads, and gives
 * 0 when the field is not there.
 */
#include "devices/positioning/modem/ModemRecords.h"

#include <QMetaType>

#include <algorithm>

namespace positioning {

namespace {
const std::uint8_t kDefaultBlock[74] = {
    0xFF, 0x00, 0x34, 0x12, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02,
    0x00, 0x03, 0x00, 0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x04, 0x05, 0x02, 0x01, 0x04, 0x20, 0x00,
    0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const int kRates[] = {4800, 9600, 19200, 38400, 57600};
} // namespace

ModemUserCfg::ModemUserCfg()
{
    std::copy(std::begin(kDefaultBlock), std::end(kDefaultBlock), bytes.begin());
    // The battery threshold (74-75) has no default of its own: 0 until the modem's block.
}

// The reply's 84 bytes less the 8-byte prefix leave exactly the 76 bytes of the block.
ModemUserCfg MurmelBBUserMsg::config() const
{
    ModemUserCfg c;
    std::copy(bytes.begin() + kReplyPrefixSize, bytes.end(), c.bytes.begin());
    return c;
}

std::uint16_t ModemAliveStatus::word0() const
{
    return packet.size() >= 2 ? getAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(packet.constData()), 0) : 0;
}

std::uint16_t ModemAliveStatus::voltage() const
{
    // The word takes bytes 13 and 14, hence at least 15 bytes; 0x10 then 0x27 reads as 0x2710,
    // 10000 mV.
    return packet.size() >= 15 ? getAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(packet.constData()), 13)
                               : 0;
}

std::uint8_t ModemAliveStatus::powerFlags() const
{
    return packet.size() >= 18 ? static_cast<std::uint8_t>(packet[17]) : 0;
}

std::uint8_t ModemAliveStatus::idSwitch() const
{
    return packet.size() >= 19 ? static_cast<std::uint8_t>(packet[18]) : 0;
}

bool ModemAliveStatus::isBatteryModem() const
{
    return packet.size() >= 19 && word0() == 19 && (powerFlags() & 0x01) != 0;
}

int modemBaudOfCode(int code) { return code >= 2 && code <= 6 ? kRates[code - 2] : 0; }

// The inverse of modemBaudOfCode: 19200 is at index 2 and gives code 4. A rate outside the table
// gives 0, which is no valid code.
int modemCodeOfBaud(int baud)
{
    for (int i = 0; i < 5; ++i)
        if (kRates[i] == baud)
            return i + 2;
    return 0;
}

QByteArray userBBFileBytes(const ModemUserCfg& config)
{
    QByteArray file(static_cast<int>(kUserBBFileSize), '\0');
    std::copy(config.bytes.begin(), config.bytes.end(), file.begin());
    return file;
}

// Checks the whole file before it writes, so out is unchanged on an error. The padding after the
// block is not examined.
UserBBLoadError userBBFromFile(const QByteArray& file, ModemUserCfg& out)
{
    if (file.size() != static_cast<int>(kUserBBFileSize))
        return UserBBLoadError::Size;
    if (static_cast<std::uint8_t>(file[0]) != 0xFF)
        return UserBBLoadError::Format;
    std::copy(file.begin(), file.begin() + static_cast<int>(ModemUserCfg::kSize), out.bytes.begin());
    return UserBBLoadError::None;
}

void registerModemMetaTypes()
{
    qRegisterMetaType<ModemUserCfg>("positioning::ModemUserCfg");
    // Qt finds the type of a queued argument by its name as text, so both spellings are
    // registered.
    qRegisterMetaType<ModemUserCfg>("ModemUserCfg");
    qRegisterMetaType<MurmelBBUserMsg>("positioning::MurmelBBUserMsg");
    qRegisterMetaType<ModemAliveStatus>("positioning::ModemAliveStatus");
}

} // namespace positioning
