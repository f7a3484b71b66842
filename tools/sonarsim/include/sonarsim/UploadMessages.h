#pragma once
// Table uploads a sonar acknowledges block by block: the range tables and
// beam-former modifier image of the early models, the gain tables,
// gain-rescale curve and beam tables of the current models, the answers a
// sonar gives to each, and the faults the simulator can put into them.

#include "sonarsim/Wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sonarsim {

namespace type {
// Host to device.
constexpr uint8_t ModifierBlock = 0x3C;       // '<'
constexpr uint8_t TableBlockC0 = 0xC0;        // range table A (early), time-varied gain (current)
constexpr uint8_t TableBlockC1 = 0xC1;        // range table B (early), digital gain (current)
constexpr uint8_t AmplifierGainBlock = 0xC4;
constexpr uint8_t GainRescale = 0xCB;
constexpr uint8_t BeamTableBlock = 0xCC;
// Device to host.
constexpr uint8_t ModifierAck = 0x54;         // 'T'
constexpr uint8_t TableAckW = 0x57;           // 'W'
constexpr uint8_t TableAckX = 0x58;           // 'X'
constexpr uint8_t TableAckBracket = 0x5B;     // '['
constexpr uint8_t GainRescaleAck = 0xD9;
constexpr uint8_t BeamTableAck = 0xDA;
} // namespace type

enum class UploadKind : uint8_t {
    RangeTableA,      // 0xC0 to an early model, answered 'W'
    RangeTableB,      // 0xC1 to an early model, answered 'X'
    Modifier,         // '<', answered 'T'
    DigitalGain,      // 0xC1 to a current model, answered 'W'
    TimeVariedGain,   // 0xC0 to a current model, answered 'X'
    AmplifierGain,    // 0xC4, answered '['
    GainRescale,      // 0xCB, answered 0xD9
    BeamTable,        // 0xCC, answered 0xDA
};
constexpr std::size_t kUploadKindCount = 8;

// Current models take gain tables through 0xC0/0xC1; every other model
// takes range tables there.
bool takesGainTables(uint8_t modelCode);
// The kind of an upload block of this type sent to this model; nullopt for
// any other message.
std::optional<UploadKind> uploadKindOf(uint8_t messageType, uint8_t modelCode);
// Shorter blocks are kept but not answered.
std::size_t uploadBlockLength(UploadKind kind);
uint8_t acknowledgementType(UploadKind kind);
// Acknowledgements are this long: header, the block field at 8 (16 bits
// for the modifier, else one byte and a zero).
constexpr std::size_t kUploadAckLength = 10;

// The block field an acknowledgement echoes: the 16-bit word at 8 for the
// modifier, byte 8 for the others.
uint16_t uploadBlockField(UploadKind kind, const Bytes& block);
// The last block of its upload: modifier bit 15, range-table index 3,
// gain-table block 3 (either frequency mark). Other kinds have no last-block
// mark the sonar acts on.
bool isLastUploadBlock(UploadKind kind, uint16_t blockField);

enum class AckFault : uint8_t {
    Answer,       // echo the block field
    WrongBlock,   // echo the block number plus one, the marks kept
    Silent,       // no answer
};

struct UploadFault {
    AckFault fault = AckFault::Answer;
    // 0: for every block; N: for the first N blocks of the kind this node
    // receives, then answer normally.
    unsigned firstBlocks = 0;
};

// The field a wrongly numbered answer carries.
uint16_t wrongBlockField(UploadKind kind, uint16_t field);

} // namespace sonarsim
