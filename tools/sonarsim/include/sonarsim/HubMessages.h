#pragma once
// Hub-only messages: port configuration, serial commands and their
// acknowledgement, the LED test and serial data from the hub's ports.

#include "sonarsim/Wire.h"

namespace sonarsim {

constexpr std::size_t kHubPortConfigSize = 14;
constexpr std::size_t kHubLedTestSize = 10;
constexpr std::size_t kHubSerialCommandMaxData = 1022;
constexpr std::size_t kHubSerialAckSize = 16;

struct HubPortConfig {
    CommonHeader header { type::HubPortConfig, 1, 0, 0, node::Node2, 1 };
    uint8_t port = 0;
    uint8_t baudIndex = 0;    // 0..9: 300 .. 115200 baud
    uint8_t dataFormat = 0;
    uint8_t settingA = 0;
    uint8_t stopBits = 0;
    uint8_t settingB = 0;
};
Bytes encode(const HubPortConfig& m);
std::optional<HubPortConfig> decodeHubPortConfig(const Bytes& b);

struct HubSerialCommand {
    CommonHeader header { type::HubSerialCommand, 1, 0, 0, node::Node2, 1 };
    uint8_t port = 0;
    uint8_t byte9 = 0;
    uint16_t sequence = 0;
    Bytes data;   // at most 1022 bytes
};
Bytes encode(const HubSerialCommand& m);
// The length word must equal the bytes that follow the 14-byte head.
std::optional<HubSerialCommand> decodeHubSerialCommand(const Bytes& b);

struct HubLedTest {
    CommonHeader header { type::HubLedTest, 1, 0, 0, node::Node2, 1 };
    uint8_t byte8 = 0;
    uint8_t on = 0;
};
Bytes encode(const HubLedTest& m);
std::optional<HubLedTest> decodeHubLedTest(const Bytes& b);

// The simulator's answer to a serial command: port at 8, the command's
// sequence number at 12 (the host only waits for the type).
struct HubSerialAck {
    CommonHeader header { type::HubSerialAck, 1, 0, 0, node::Host, node::Node2 };
    uint8_t port = 0;
    uint16_t sequence = 0;
};
Bytes encode(const HubSerialAck& m);
std::optional<HubSerialAck> decodeHubSerialAck(const Bytes& b);

struct HubSerialEntry {
    uint8_t port = 0;        // 0..7, or 255 for a lone byte
    uint8_t data = 0;
    uint64_t timeStamp = 0;  // 48 bits

    bool operator==(const HubSerialEntry& o) const
    {
        return port == o.port && data == o.data && timeStamp == o.timeStamp;
    }
};

struct HubSerialData {
    CommonHeader header { type::HubSerialData, 1, 0, 0, node::Host, node::Node2 };
    std::vector<HubSerialEntry> entries;
};
Bytes encode(const HubSerialData& m);
// The entry count at 10 must fit in the datagram (16 + 8 * count bytes).
std::optional<HubSerialData> decodeHubSerialData(const Bytes& b);

} // namespace sonarsim
