#pragma once
// The messages a hub is sent (port configuration 0xB0, serial command 0xB1,
// LED test 0xB3) and the layout of the messages it sends (0xA0..0xA3).
// The common header is filled by the hub's send.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::hubwire {

constexpr uint8_t PortConfigType = 0xB0;
constexpr uint8_t SerialCommandType = 0xB1;
constexpr uint8_t LedTestType = 0xB3;

constexpr uint8_t StatusType = 0xA0;
constexpr uint8_t SerialDataType = 0xA1;
constexpr uint8_t SerialAckType = 0xA2;
constexpr uint8_t PassOnType = 0xA3;

constexpr size_t PortConfigLength = 14;
constexpr size_t SerialCommandHeaderLength = 14;
constexpr size_t MaximumSerialData = 1022;
constexpr size_t LedTestLength = 10;

// Status 0xA0: the hub's state in bits 0..8 of the 32-bit word at 52.
constexpr size_t StatusStateOffset = 52;
constexpr size_t StatusMinimumLength = StatusStateOffset + 4;
constexpr uint32_t StatusStateMask = 0x1FF;
constexpr uint32_t ReadyState = 0x105;

// Serial data 0xA1: entry count at 10, 8-byte entries from 16 (port, data
// byte, 48-bit time stamp as 32-bit low and 16-bit high words).
constexpr size_t SerialDataCountOffset = 10;
constexpr size_t SerialDataEntriesOffset = 16;
constexpr size_t SerialDataEntrySize = 8;

using PortConfigMessage = std::array<uint8_t, PortConfigLength>;

struct PortSettings {
    uint8_t baudIndex = 0;    // 0..9: 300 .. 115200 baud
    uint8_t dataFormat = 0;   // 1..4: 6..9 data bits
    uint8_t settingA = 0;
    uint8_t stopBits = 0;     // 1, 2, 3: 1, 1.5, 2 stop bits
    uint8_t settingB = 0;
};

PortConfigMessage portConfig(uint8_t port, const PortSettings& settings);
// Empty when the data is longer than MaximumSerialData or missing.
std::vector<uint8_t> serialCommand(uint8_t port, uint16_t sequence, const uint8_t* data, size_t length);
std::array<uint8_t, LedTestLength> ledTest(uint32_t pattern);

// Seconds per character for the settings; 0 when the baud index is
// outside 0..9 (the caller then keeps the character time it had).
double characterSeconds(const PortSettings& settings);
bool hasBaudRate(uint8_t baudIndex);

struct SerialEntry {
    uint8_t port;
    uint8_t data;
    uint64_t timeStamp;   // 48 bits
};

// The entries a serial-data message holds: its count, cut to the entries
// that are actually present in `length` bytes.
size_t serialEntryCount(const uint8_t* message, size_t length);
SerialEntry serialEntry(const uint8_t* message, size_t index);

} // namespace lmr::hubwire
