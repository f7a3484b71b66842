#pragma once
// The RemV4 packet header: 12 ASCII bytes, plus four little-endian words
// when the packet carries a piece of a long message (extended header).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace RuzI4Viz {

struct QMessageParam;

constexpr size_t PlainHeaderSize = 12;
constexpr size_t ExtendedHeaderSize = 28;
constexpr size_t PacketTrailerSize = 2;   // 0x0D 0x0A
constexpr uint32_t LastPacketBit = 0x80000000u;

// Header byte 11 for a message kind, and back.
char messageKindCode(uint16_t packetType, uint32_t messageKind);
uint32_t messageKindFromCode(uint16_t packetType, uint32_t code);

struct RemV4Header {
    uint32_t packetLength = 0;   // written as 4 hex digits
    uint16_t packetType = 0;
    uint8_t node = 0;
    uint32_t messageKind = 0;
    bool extended = false;
    uint32_t totalLength = 0;    // extended only
    uint32_t sequence = 0;       // extended only, without the last bit
    bool last = true;
    uint32_t word = 0;           // extended only: the first spare word

    size_t size() const { return extended ? ExtendedHeaderSize : PlainHeaderSize; }
    // Largest number of packets a message may take with this header.
    uint32_t packetLimit() const { return extended ? 0x7FFFFFFFu : 1u; }

    // The header for the message, with the packet length for the whole message.
    static RemV4Header forMessage(const QMessageParam& message);

    // Writes size() bytes.
    void write(uint8_t* out) const;

    // The header at the start of a received packet; nothing when the packet
    // does not start with "%D", is shorter than its header or carries a
    // non-hexadecimal message-kind code where it is read.
    static std::optional<RemV4Header> read(const uint8_t* bytes, size_t count);
};

} // namespace RuzI4Viz
