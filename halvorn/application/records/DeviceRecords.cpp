#include "application/records/DeviceRecords.h"

#include <cstring>

namespace app {

std::uint32_t storedAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 | std::uint32_t(d) << 24;
}

DeviceLumoraSettings::DeviceLumoraSettings()
{
    for (auto& output : outputs) {
        output.outputMode = 2;
        output.commsMode = 4;
        output.baudRate = 115200;
    }
}

} // namespace app

namespace Processor {
namespace {

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

} // namespace

std::string NavConfig::modemIdText() const
{
    std::string text;
    for (std::uint16_t id : modemIds) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
    }
    return text;
}

std::array<std::uint8_t, 60> encodePortEntry(const NavPortEntry& entry)
{
    std::array<std::uint8_t, 60> bytes{};
    put32(&bytes[0], entry.word);
    const std::size_t nameLength = strnlen(entry.portName, sizeof entry.portName - 1);
    std::memcpy(&bytes[4], entry.portName, nameLength);
    put32(&bytes[28], static_cast<std::uint32_t>(entry.baudRate));
    for (int i = 0; i < 4; ++i)
        put32(&bytes[32 + 4 * i], static_cast<std::uint32_t>(entry.values[i]));
    bytes[48] = entry.bytes[0];
    bytes[49] = entry.bytes[1];
    put32(&bytes[52], static_cast<std::uint32_t>(entry.hundred));
    put32(&bytes[56], static_cast<std::uint32_t>(entry.last));
    return bytes;
}

NavPortEntry decodePortEntry(const std::array<std::uint8_t, 60>& bytes)
{
    NavPortEntry entry;
    entry.word = get32(&bytes[0]);
    std::memcpy(entry.portName, &bytes[4], sizeof entry.portName - 1);
    entry.portName[sizeof entry.portName - 1] = '\0';
    entry.baudRate = static_cast<std::int32_t>(get32(&bytes[28]));
    for (int i = 0; i < 4; ++i)
        entry.values[i] = static_cast<std::int32_t>(get32(&bytes[32 + 4 * i]));
    entry.bytes[0] = bytes[48];
    entry.bytes[1] = bytes[49];
    entry.hundred = static_cast<std::int32_t>(get32(&bytes[52]));
    entry.last = static_cast<std::int32_t>(get32(&bytes[56]));
    return entry;
}

} // namespace Processor
