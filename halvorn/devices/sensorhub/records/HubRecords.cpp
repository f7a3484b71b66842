/*
 * Packs and unpacks the little-endian fields of the hub's byte records and makes the types known
 * to Qt. A configuration starts as the default block or is copied whole from a reply, and setters
 * then change single fields in place without touching neighbouring bytes. Word fields go through
 * one pair of helpers, so the result does not depend on the machine's byte order. Registration
 * must run before a record travels in a queued signal.
 */
#include "devices/sensorhub/records/HubRecords.h"

#include <algorithm>
#include <mutex>

namespace gui {
namespace sensorhub {

namespace {

// Bytes 0-45 of the block the hub starts with; bytes 46-69 are 0.
constexpr std::uint8_t kDefaultHead[] = {
    0xFF, 0x00, 0x34, 0x12, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x04, 0x00,
    0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
static_assert(sizeof(kDefaultHead) == 46, "default configuration head");

constexpr std::size_t kPortModeOffset = 47;

std::uint16_t u16At(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }

} // namespace

TidewellUserCfg::TidewellUserCfg()
{
    // The rest of the array is already zeroed by its initialiser. A new block therefore reads as
    // marker 0xFF, ArcNet code 4 and aux code 3.
    std::copy(std::begin(kDefaultHead), std::end(kDefaultHead), bytes.begin());
}

TidewellUserCfg TidewellUserCfg::fromBytes(const std::uint8_t* from)
{
    TidewellUserCfg cfg;
    std::copy(from, from + kSize, cfg.bytes.begin());
    return cfg;
}

std::uint16_t TidewellUserCfg::readU16(std::size_t at) const { return u16At(&bytes[at]); }

void TidewellUserCfg::writeU16(std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

int TidewellUserCfg::portMode(int port) const
{
    if (port < 0 || port >= kPortCount)
        return 0;
    return bytes[kPortModeOffset + static_cast<std::size_t>(port)] & 0x0F;
}

void TidewellUserCfg::setPortMode(int port, int mode)
{
    if (port < 0 || port >= kPortCount)
        return;
    std::uint8_t& b = bytes[kPortModeOffset + static_cast<std::size_t>(port)];
    // A byte of 0x31 set to mode 0 becomes 0x30; a mode above 15 loses its upper bits.
    b = static_cast<std::uint8_t>((b & 0xF0) | (mode & 0x0F));
}

std::uint32_t VersionMsg::programSize() const
{
    // Each byte is widened to unsigned before the shift, since a promoted int shifted by 24 would
    // reach the sign bit from 0x80 up.
    return static_cast<std::uint32_t>(bytes[12]) | (static_cast<std::uint32_t>(bytes[13]) << 8) |
           (static_cast<std::uint32_t>(bytes[14]) << 16) | (static_cast<std::uint32_t>(bytes[15]) << 24);
}

std::uint16_t VersionMsg::programChecksum() const { return u16At(&bytes[16]); }

std::uint16_t FpgaVersionMsg::fpgaChecksum() const { return u16At(&bytes[15]); }

void registerHubMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<TidewellUserCfg>("gui::sensorhub::TidewellUserCfg");
        qRegisterMetaType<VersionMsg>("gui::sensorhub::VersionMsg");
        qRegisterMetaType<TidewellBBUserMsg>("gui::sensorhub::TidewellBBUserMsg");
        qRegisterMetaType<FpgaVersionMsg>("gui::sensorhub::FpgaVersionMsg");
        qRegisterMetaType<FpgaCalibrationMsg>("gui::sensorhub::FpgaCalibrationMsg");
        qRegisterMetaType<ProgrammingStatus>("gui::sensorhub::ProgrammingStatus");
        qRegisterMetaType<AliveStatus>("gui::sensorhub::AliveStatus");
        qRegisterMetaType<std::string>("std::string");
    });
}

} // namespace sensorhub
} // namespace gui
