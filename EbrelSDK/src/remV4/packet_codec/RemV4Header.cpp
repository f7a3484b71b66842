/*
 * Translates between a message's fields and the header bytes on the wire. forMessage() fills a
 * header for the whole message, write() lays it out, and read() rebuilds one from received bytes.
 * The choice between the short and the extended layout hangs on the kind code: both directions
 * take code 1 under header kind 1 as the sign that four binary words follow.
 */
#include "packet_codec/RemV4Header.h"

#include "packet_codec/QMessageParam.h"
#include "v4utils/HexText.h"

#include <cstring>
#include <string>
#include <string_view>

namespace RuzI4Viz {

namespace {

struct KindCode {
    uint32_t kind;
    uint8_t code;
};

// Searched in both directions, so each kind and each code may appear only once. Code 1 also
// selects the extended header, so its entry cannot move without changing forMessage() and read().
constexpr KindCode NodeKindCodes[] = {{0, 0x0}, {32, 0x1}, {28, 0x2}, {23, 0x3}, {24, 0x5}, {25, 0x6},
                                      {26, 0x7}, {27, 0x8}, {29, 0x9}, {9, 0xA},  {36, 0xB}};
constexpr uint8_t UnmappedCode = 0xF;

uint8_t headerKindFor(uint16_t packetType)
{
    switch (packetType) {
    case packet_type::Display: return 0x08;
    case packet_type::Image:
    case packet_type::Node: return 0x01;
    case packet_type::Config: return 0x04;
    default: return 0x00;
    }
}

// Only the first `width` characters of the padded text, as the wire has room for.
void writeHex(uint8_t* out, uint32_t value, unsigned width)
{
    const std::string text = v4utils::toHexString(value, width);
    std::memcpy(out, text.data(), width);
}

void writeWord(uint8_t* out, uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 3000 (0x0BB8) goes out as B8 0B 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t readWord(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

std::string_view field(const uint8_t* bytes, size_t offset, size_t width)
{
    return std::string_view(reinterpret_cast<const char*>(bytes) + offset, width);
}

} // namespace

char messageKindCode(uint16_t packetType, uint32_t messageKind)
{
    // Stays in place for a kind without an entry, which is then written as 'F' and read back as
    // Unknown.
    uint8_t code = UnmappedCode;
    if (packetType == packet_type::Node) {
        for (const auto& entry : NodeKindCodes)
            if (entry.kind == messageKind)
                code = entry.code;
    } else if (packetType == packet_type::Image) {
        if (messageKind == 0)
            code = 0;
        else if (messageKind == kind::TargetImage)
            code = 1;
    }
    return "0123456789ABCDEF"[code];
}

uint32_t messageKindFromCode(uint16_t packetType, uint32_t code)
{
    if (packetType == packet_type::Node) {
        for (const auto& entry : NodeKindCodes)
            if (entry.code == code)
                return entry.kind;
    } else if (packetType == packet_type::Image) {
        if (code == 0)
            return 0;
        if (code == 1)
            return kind::TargetImage;
    }
    return kind::Unknown;
}

RemV4Header RemV4Header::forMessage(const QMessageParam& message)
{
    RemV4Header header;
    header.packetType = message.packetType;
    header.node = message.node;
    header.messageKind = message.messageKind;
    // True for a target image of type Node or Image, even when it fits in one packet.
    header.extended = headerKindFor(message.packetType) == 1 &&
                      messageKindCode(message.packetType, message.messageKind) == '1';
    header.totalLength = message.length;
    // extended must be set before this, because size() depends on it. A 10-byte reply gives 12 +
    // 10 + 2 = 24; a 3000-byte target image gives 28 + 3000 + 2 = 3030.
    header.packetLength = message.length + static_cast<uint32_t>(header.size() + PacketTrailerSize);
    return header;
}

void RemV4Header::write(uint8_t* out) const
{
    out[0] = '%';
    out[1] = 'D';
    writeHex(out + 2, packetLength, 4);
    writeHex(out + 6, headerKindFor(packetType), 2);
    writeHex(out + 8, packetType, 2);
    writeHex(out + 10, node, 1);
    out[11] = static_cast<uint8_t>(messageKindCode(packetType, messageKind));
    if (!extended)
        return;
    writeWord(out + 12, totalLength);
    // The top bit marks the last piece and the other 31 carry the sequence: piece 2, if last, is
    // 0x80000002, sent as 02 00 00 80.
    writeWord(out + 16, (sequence & 0x7FFFFFFFu) | (last ? LastPacketBit : 0u));
    writeWord(out + 20, 0);
    writeWord(out + 24, 0);
}

std::optional<RemV4Header> RemV4Header::read(const uint8_t* bytes, size_t count)
{
    // The length test comes first, so the marker and the fixed fields below are read only when all
    // 12 bytes are present.
    if (count < PlainHeaderSize || bytes[0] != '%' || bytes[1] != 'D')
        return std::nullopt;
    RemV4Header header;
    header.packetLength = v4utils::hexFieldOrZero(field(bytes, 2, 4));
    const uint32_t headerKind = v4utils::hexFieldOrZero(field(bytes, 6, 2));
    header.packetType = static_cast<uint16_t>(v4utils::hexFieldOrZero(field(bytes, 8, 2)));
    header.node = static_cast<uint8_t>(v4utils::hexFieldOrZero(field(bytes, 10, 1)));

    // For other packet types a code byte that is not hexadecimal is accepted, and the kind becomes
    // Unknown.
    const bool codeIsRead = headerKind == 1 || header.packetType == packet_type::Image ||
                            header.packetType == packet_type::Node;
    const auto code = v4utils::hexTo(field(bytes, 11, 1));
    if (codeIsRead && !code)
        return std::nullopt;
    const uint32_t codeValue = code.value_or(UnmappedCode);
    header.messageKind = messageKindFromCode(header.packetType, codeValue);
    header.extended = headerKind == 1 && codeValue == 1;
    // A short header keeps the defaults last = true and sequence = 0, which decode() in the packet
    // codec treats as a complete message.
    if (!header.extended)
        return header;

    // The first 12 bytes only announced the four words; they must be present as well before they
    // are read.
    if (count < ExtendedHeaderSize)
        return std::nullopt;
    header.totalLength = readWord(bytes + 12);
    const uint32_t sequenceWord = readWord(bytes + 16);
    header.last = (sequenceWord & LastPacketBit) != 0;
    header.sequence = sequenceWord & ~LastPacketBit;
    header.word = readWord(bytes + 20);
    return header;
}

} // namespace RuzI4Viz
