#pragma once
// The two messages that carry a ping's detection data ('P': range positions,
// 'R': intensities), the record they are put together into, and the
// re-request message that asks the sonar for a record again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lmr::detection {

constexpr uint8_t PositionsType = 0x50;     // 'P'
constexpr uint8_t IntensitiesType = 0x52;   // 'R'
constexpr uint8_t ReRequestType = 0x3B;     // ';'

constexpr size_t PositionsHeaderSize = 44;
constexpr size_t PositionsEntrySize = 4;
constexpr size_t IntensitiesHeaderSize = 20;
constexpr size_t IntensitiesEntrySize = 2;

constexpr size_t SequenceOffset = 12;
constexpr size_t ModeOffset = 16;
constexpr size_t PositionsFlagsOffset = 40;     // 32-bit
constexpr size_t IntensitiesFlagsOffset = 18;   // 16-bit

constexpr uint32_t SentAgainFlag = 1u << 0;
constexpr uint32_t TableLoadToggleFlag = 1u << 1;
constexpr uint32_t ModifierLoadToggleFlag = 1u << 2;

// The record handed to the host: the 44 header bytes of 'P', then one
// 8-byte entry per beam (position, intensity, the 'P' entry's fourth byte,
// window marker).
namespace record {
constexpr size_t HeaderSize = PositionsHeaderSize;
constexpr size_t EntrySize = 8;
constexpr size_t DeviceIdOffset = 2;
constexpr size_t PingNumberOffset = 12;
constexpr size_t ModeOffset = 16;
constexpr size_t PingTimeOffset = 20;       // 64-bit, microseconds of the device clock
constexpr size_t FirstLineOffset = 28;
constexpr size_t LastLineOffset = 30;
constexpr size_t SpeedOfSoundOffset = 36;   // tenths of m/s, bit 15 not part of it
constexpr size_t FlagsOffset = 40;
constexpr uint32_t RollCorrectedFlag = 1u << 3;
constexpr uint32_t SpanIncompleteFlag = 1u << 4;
// Within an entry.
constexpr size_t PositionOffset = 0;
constexpr size_t IntensityOffset = 4;
constexpr size_t ExtraByteOffset = 6;
constexpr size_t MarkerOffset = 7;

constexpr size_t sizeFor(size_t entries) { return HeaderSize + entries * EntrySize; }
} // namespace record

// No sonar forms more beams than this; a message that claims more is not
// taken.
constexpr uint32_t MaximumEntries = 4096;

enum class Part : uint8_t { Positions, Intensities };

constexpr Part otherPart(Part part) { return part == Part::Positions ? Part::Intensities : Part::Positions; }

// One received 'P' or 'R' message, checked: `message` holds at least the
// header and `entryCount` whole entries.
struct DetectionPart {
    Part part = Part::Positions;
    const uint8_t* message = nullptr;
    uint32_t entryCount = 0;
    uint32_t sequence = 0;
    bool ringMode = false;
    bool sentAgain = false;
    bool tableLoadToggle = false;
    bool modifierLoadToggle = false;
};

// Nothing for a message of another type, shorter than its header or with
// more entries than any sonar sends.
std::optional<DetectionPart> parseDetectionPart(const uint8_t* message, size_t length);

std::array<uint8_t, 16> reRequestMessage(uint32_t sequence);

} // namespace lmr::detection
