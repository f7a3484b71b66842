#pragma once
// The messages a diver display and its surface program exchange over their
// RemV4 link, each sent as (type, length, bytes). Byte-exact: they cross an
// RS-485 line between two machines.

#include "console/CommonInterfaceHeader.h"
#include "devices/lumora/LumoraConfig.h"

#include <cstddef>
#include <cstdint>

namespace console {
namespace diverlink {

// Link message types.
constexpr uint32_t kSonarStatus = 0;
constexpr uint32_t kV4Data = 9;
constexpr uint32_t kDiverMessage = 24;
constexpr uint32_t kTarget = 25;
constexpr uint32_t kText = 26;
constexpr uint32_t kStatusCode = 27;
constexpr uint32_t kSettings = 28;
constexpr uint32_t kImage = 32;
constexpr uint32_t kPosition = 36;

constexpr uint32_t kSonarStatusBytes = 259;
constexpr uint32_t kDiverMessageBytes = 86;   // header, at most 64 characters and a 0 byte
constexpr uint32_t kDiverMessageChars = 64;
constexpr uint32_t kTargetBytes = 48;
constexpr uint32_t kTargetOffset = 24;
constexpr uint32_t kTargetPropertyBytes = 24;
constexpr uint32_t kTextBytes = 149;          // header, at most 127 characters and a 0 byte
constexpr uint32_t kTextChars = 127;
constexpr uint32_t kSettingsBytes = 64;
constexpr uint32_t kPositionBytes = 72;
// V4 data on the link: the first 24 bytes of the bus block (header, data
// length at offset 21, data kind), then the data.
constexpr uint32_t kV4DataHeadBytes = 24;
// Smallest serialised image record worth reading.
constexpr uint32_t kImageMinimumBytes = 144;

// Status codes carried by link type 27.
constexpr uint16_t kCodeFullRecord = 0;
constexpr uint16_t kCodeSettings = 2;
constexpr uint16_t kCodePair = 3;
constexpr uint16_t kCodeByte = 4;
constexpr uint16_t kCodePing = 5;
constexpr uint16_t kCodeByte7 = 7;
constexpr uint16_t kCodeByte8 = 8;
constexpr uint16_t kCodeByte9 = 9;
constexpr uint16_t kCodeWord = 10;

#pragma pack(push, 1)
// Link type 28, sent by the surface whenever its operator changed a setting.
struct SettingsBlock {
    uint8_t active = 0;                 // property 0
    uint8_t unused1[7] = {};
    double range = 0.0;                 // property 1
    uint16_t gain = 0;                  // property 2
    uint8_t unused2[6] = {};
    double aperture[2] = {0.0, 0.0};    // property 24
    LumoraFrequencyConfig frequency;    // property 17
};

// Bus message 27 (and link type 27 with code 0): a status code with its data.
struct StatusRecord {
    CommonInterfaceHeader header;
    uint8_t spare = 0;
    uint16_t code = 0;
    uint8_t data[512] = {};
};

// Bus message 23: a keypad button.
struct KeypadEvent {
    CommonInterfaceHeader header;
    uint8_t padding[3] = {};
    uint32_t button = 0;
};
#pragma pack(pop)

static_assert(sizeof(SettingsBlock) == kSettingsBytes, "settings block layout");
static_assert(offsetof(SettingsBlock, range) == 8 && offsetof(SettingsBlock, gain) == 16 &&
                  offsetof(SettingsBlock, aperture) == 24 && offsetof(SettingsBlock, frequency) == 40,
              "settings block layout");
static_assert(sizeof(StatusRecord) == 536 && offsetof(StatusRecord, code) == 22 && offsetof(StatusRecord, data) == 24,
              "status record layout");
static_assert(sizeof(KeypadEvent) == 28 && offsetof(KeypadEvent, button) == 24, "keypad event layout");

// Bus message types the device publishes besides the imaging sonar's.
constexpr uint32_t kMsgKeypadEvent = 23;
constexpr uint32_t kMsgStatusRecord = 27;
constexpr uint32_t kMsgKeypadUp = 30;

} // namespace diverlink
} // namespace console
