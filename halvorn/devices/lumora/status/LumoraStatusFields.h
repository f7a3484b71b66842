#pragma once
// The fields of an imaging sonar's 232-byte status record that the GUI acts
// on, read by byte position from the record as it travels (little-endian),
// and the type ids a record stands for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace VQF {
struct LumoraStatusRecord;
}

namespace gui::lumora {

struct LumoraStatusFields {
    std::uint16_t firmwareVersion = 0;        // major in the high byte
    std::uint16_t secondFirmwareVersion = 0;  // 0: the sonar has one processor
    std::uint8_t modeFlags = 0;
    std::int8_t sonarType = 0;
    std::int16_t deviceId = 0;
    std::array<double, 15> diagnostics {};
    std::uint16_t linkStatus = 0;
    double linkSpeed = 0.0;                   // bits per second
    // IPv4 words as the back end writes them: first octet in the high byte.
    std::uint32_t sonarIpAddress = 0;
    std::uint32_t hostIpAddress = 0;          // 0: reporting to nobody
    std::uint32_t subnetMask = 0;
    std::uint32_t bootStatus = 0;
    std::uint8_t secondBootStatus = 0;
    std::uint16_t headFlags = 0;
    std::uint16_t faultFlags = 0;

    static constexpr std::size_t kRecordBytes = 232;
    // The fields above end here; a shorter block is refused.
    static constexpr std::size_t kBytesRead = 215;

    static constexpr int kFpgaTemperature = 5;
    static constexpr int kRawTemperature = 13;
    static constexpr int kRawPressure = 14;

    bool pingBroadcast() const { return modeFlags & 0x04; }
    bool overTemperature() const { return faultFlags & 0x01; }
    bool outOfWater() const { return faultFlags & 0x06; }
    bool hasPressureSensor() const { return headFlags & 0x02; }
    bool inBootloader() const { return (bootStatus & 0x02) || (secondBootStatus & 0x02); }
    // Bits 10-11 of the link word: 0x400 Ethernet, 0x800 RS232, 0xC00 RS485.
    std::uint16_t line() const { return linkStatus & 0x0C00; }
    bool negotiating() const { return linkStatus & 0x1000; }
    int comPortNumber() const { return linkStatus & 0xFF; }
};

// Reads the fields from `size` bytes; empty when fewer than kBytesRead are present.
std::optional<LumoraStatusFields> readLumoraStatus(const void* bytes, std::size_t size);
LumoraStatusFields readLumoraStatus(const VQF::LumoraStatusRecord& record);

// "a.b.c.d" of an address word whose first octet is the high byte.
std::string dottedAddress(std::uint32_t word);

// The same address with its octets in the other order. The status record
// carries the first octet in the high byte; the model, its settings, the
// panel's address fields and the node's address block carry it in the low byte.
constexpr std::uint32_t swapOctetOrder(std::uint32_t word)
{
    return (word >> 24) | ((word >> 8) & 0x0000FF00u) | ((word << 8) & 0x00FF0000u) | (word << 24);
}

// The device type a status record names, for finding its model: 0 for a
// code that is no imaging sonar.
int lumoraDeviceTypeFromStatus(const LumoraStatusFields& status);
// The status path's own reading: the 360-degree heads of code 28 are marked
// by head-flag bits 1-2 rather than 0-1.
int lumoraDeviceTypeFromSonarType(int sonarType, std::uint16_t headFlags);

} // namespace gui::lumora
