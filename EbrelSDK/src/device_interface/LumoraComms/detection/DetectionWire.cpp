/*
 * Checks a raw detection message and reduces it to a part descriptor, and builds the request that
 * asks for a record again.
 */
#include "detection/DetectionWire.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

namespace lmr::detection {

std::optional<DetectionPart> parseDetectionPart(const uint8_t* message, size_t length)
{
    if (!message || length == 0)
        return std::nullopt;
    DetectionPart part;
    // The part borrows the caller's buffer, which must stay valid until the ring has copied the
    // entries.
    part.message = message;
    size_t header = 0, entrySize = 0;
    uint32_t flags = 0;
    if (message[0] == PositionsType) {
        part.part = Part::Positions;
        header = PositionsHeaderSize;
        entrySize = PositionsEntrySize;
        if (length < header)
            return std::nullopt;
        // The length check has to come first: these four bytes are the last of the 44-byte header.
        flags = readU32(message, PositionsFlagsOffset);
    } else if (message[0] == IntensitiesType) {
        part.part = Part::Intensities;
        header = IntensitiesHeaderSize;
        entrySize = IntensitiesEntrySize;
        if (length < header)
            return std::nullopt;
        flags = readU16(message, IntensitiesFlagsOffset);
    } else {
        return std::nullopt;
    }
    // Rounds down, so trailing bytes short of an entry are ignored: a 1070-byte 'P' gives 1026 /
    // 4, taken as 256.
    const size_t entries = (length - header) / entrySize;
    if (entries > MaximumEntries)
        return std::nullopt;
    part.entryCount = static_cast<uint32_t>(entries);
    part.sequence = readU32(message, SequenceOffset);
    part.ringMode = (message[ModeOffset] & 3) != 0;
    part.sentAgain = (flags & SentAgainFlag) != 0;
    part.tableLoadToggle = (flags & TableLoadToggleFlag) != 0;
    part.modifierLoadToggle = (flags & ModifierLoadToggleFlag) != 0;
    return part;
}

std::array<uint8_t, 16> reRequestMessage(uint32_t sequence)
{
    std::array<uint8_t, 16> m{};
    m[wire::TypeOffset] = ReRequestType;
    m[wire::SourceOffset] = wire::HostSource;
    // The sequence goes at byte 8 here, not at SequenceOffset as in received messages; bytes not
    // written stay zero.
    writeU32(m.data(), 8, sequence);
    return m;
}

} // namespace lmr::detection
