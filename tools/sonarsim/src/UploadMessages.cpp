/*
 * Holds the rules for table upload blocks: which kind a message is, how long its blocks are, which
 * acknowledgement answers it and which block ends it. A caller first gets the kind from the
 * message type and model code, then passes that kind to the other functions. The functions keep no
 * state.
 */
#include "sonarsim/UploadMessages.h"

namespace sonarsim {

bool takesGainTables(uint8_t code)
{
    return (code >= 28 && code <= 30) || (code >= 33 && code <= 38) || code == 40 || code == 41;
}

// The two table block types are ambiguous without the model code: TableBlockC0 is TimeVariedGain
// for model 28 but RangeTableA for model 31.
std::optional<UploadKind> uploadKindOf(uint8_t messageType, uint8_t modelCode)
{
    const bool gain = takesGainTables(modelCode);
    switch (messageType) {
    case type::TableBlockC0: return gain ? UploadKind::TimeVariedGain : UploadKind::RangeTableA;
    case type::TableBlockC1: return gain ? UploadKind::DigitalGain : UploadKind::RangeTableB;
    case type::ModifierBlock: return UploadKind::Modifier;
    case type::AmplifierGainBlock: return UploadKind::AmplifierGain;
    case type::GainRescale: return UploadKind::GainRescale;
    case type::BeamTableBlock: return UploadKind::BeamTable;
    default: return std::nullopt;
    }
}

std::size_t uploadBlockLength(UploadKind kind)
{
    // Modifier blocks are one byte longer than the default because their block field takes two
    // bytes, not one.
    switch (kind) {
    case UploadKind::Modifier: return 1034;
    case UploadKind::GainRescale: return 521;
    case UploadKind::BeamTable: return 1035;
    default: return 1033;   // range and gain tables: block byte and 1024 data bytes
    }
}

uint8_t acknowledgementType(UploadKind kind)
{
    switch (kind) {
    case UploadKind::RangeTableA: return type::TableAckW;
    case UploadKind::RangeTableB: return type::TableAckX;
    case UploadKind::Modifier: return type::ModifierAck;
    // The gain pair is crossed against the range pair: TableBlockC0 is answered with TableAckW as
    // a range table but with TableAckX as a gain table.
    case UploadKind::DigitalGain: return type::TableAckW;
    case UploadKind::TimeVariedGain: return type::TableAckX;
    case UploadKind::AmplifierGain: return type::TableAckBracket;
    case UploadKind::GainRescale: return type::GainRescaleAck;
    case UploadKind::BeamTable: return type::BeamTableAck;
    }
    return 0;
}

uint16_t uploadBlockField(UploadKind kind, const Bytes& block)
{
    if (kind == UploadKind::Modifier)
        return getU16(block.data(), block.size(), 8);
    return getU8(block.data(), block.size(), 8);
}

// Range tables compare the whole field, while gain tables ignore bit 7, so 0x83 ends a gain table
// but not a range table. GainRescale and BeamTable have no last block here and always give false.
bool isLastUploadBlock(UploadKind kind, uint16_t field)
{
    switch (kind) {
    case UploadKind::Modifier: return (field & 0x8000) != 0;
    case UploadKind::RangeTableA:
    case UploadKind::RangeTableB: return field == 3;
    // A gain table travels as blocks 0..3; bit 7 is the frequency mark.
    case UploadKind::DigitalGain:
    case UploadKind::TimeVariedGain:
    case UploadKind::AmplifierGain: return (field & 0x7F) == 3;
    default: return false;
    }
}

// Names the next block while keeping the mark bit, so only the number is wrong. A modifier field
// 0x8005 becomes 0x8006, and a gain field 0xFF wraps to 0x80 without touching bit 7.
uint16_t wrongBlockField(UploadKind kind, uint16_t field)
{
    switch (kind) {
    case UploadKind::Modifier:
        return static_cast<uint16_t>((field & 0x8000) | ((field + 1) & 0x7FFF));
    case UploadKind::DigitalGain:
    case UploadKind::TimeVariedGain:
    case UploadKind::AmplifierGain:
    case UploadKind::BeamTable:
        // Block number in bits 0-6; bit 7 is the frequency or last-block mark.
        return static_cast<uint16_t>((field & 0x80) | ((field + 1) & 0x7F));
    default:
        return static_cast<uint16_t>((field + 1) & 0xFF);
    }
}

} // namespace sonarsim
