// RemV4 headers, the serial frame and its CRC, and the reassembly of long messages.

#include "CodecHarness.h"

#include "packet_codec/Crc16.h"
#include "packet_codec/RemV4Header.h"
#include "packet_codec/RemV4PacketHeader.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"
#include "v4utils/HexText.h"

#include <gtest/gtest.h>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;

// 0x29B1 is the published check value of this CRC variant for the nine digits. Empty input returns
// the start value 0xFFFF, and the null pointer must not be read.
TEST(RemV4Crc, CcittFalseCheckValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(crc16CcittFalse(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x29B1);
    EXPECT_EQ(crc16CcittFalse(nullptr, 0), 0xFFFF);
}

TEST(RemV4HexText, WidthsAndStrictReads)
{
    EXPECT_EQ(v4utils::toHexString(255, 1), "FF");
    // The width is a minimum filled with leading zeros.
    EXPECT_EQ(v4utils::toHexString(10, 4), "000A");
    EXPECT_EQ(v4utils::hexTo("00e6"), 0xE6u);
    EXPECT_FALSE(v4utils::hexTo("0x12"));
    EXPECT_FALSE(v4utils::hexTo(""));
    // Nine digits that need 33 bits are refused instead of being cut to 32.
    EXPECT_FALSE(v4utils::hexTo("100000000"));
    EXPECT_EQ(v4utils::hexFieldOrZero("G1"), 0u);
}

TEST(RemV4Header, PlainReplyGoldenBytes)
{
    RecordingFactory sink;
    RemV4PacketHeader codec(&sink);
    const Bytes payload{0x11, 0x22, 0x33, 0x44};
    const auto packets = encodeAll(codec, sink, message(28, payload), 1400);
    ASSERT_EQ(packets.size(), 1u);
    // The four digits after %D give the packet length in hex: 0x0012 is 18, made of 12 header
    // bytes, 4 payload bytes and the closing 0x0D 0x0A. The last header byte, '2', is the code for
    // kind 28.
    const Bytes expected{'%', 'D', '0', '0', '1', '2', '0', '1', '2', '8', '1', '2',
                         0x11, 0x22, 0x33, 0x44, 0x0D, 0x0A};
    EXPECT_EQ(packets[0], expected);
}

TEST(RemV4Header, TargetImagePiecesGoldenFields)
{
    RecordingFactory sink;
    RemV4PacketHeader codec(&sink);
    const Bytes image = pattern(3000);
    const auto packets = encodeAll(codec, sink, message(32, image), 1400);
    ASSERT_EQ(packets.size(), 3u);
    // Image packets have a 28-byte header, the 12 text bytes plus four binary words. 0x0596 is
    // 1430, which is 28 + 1400 + 2.
    EXPECT_EQ(text(packets[0], 0, 12), "%D0596012811");
    // The first word holds the size of the whole image, not of this piece.
    EXPECT_EQ(word(packets[0], 12), 3000u);
    EXPECT_EQ(word(packets[0], 16), 0u);
    EXPECT_EQ(word(packets[0], 20), 0u);
    EXPECT_EQ(word(packets[0], 24), 0u);
    EXPECT_EQ(word(packets[1], 16), 1u);
    EXPECT_EQ(text(packets[2], 2, 4), "00E6");
    // The second word counts pieces from 0, and its top bit marks the last one, so 0x80000002 is
    // piece 2 and final. That packet is 28 + 200 + 2 = 230 bytes, or 0xE6.
    EXPECT_EQ(word(packets[2], 16), 0x80000002u);
    EXPECT_EQ(packets[2].size(), 0xE6u);
}

// Header byte 11 for every mapped kind, and back again on receipt.
TEST(RemV4Header, MessageKindCodesRoundTrip)
{
    struct Case {
        uint16_t packetType;
        uint32_t kind;
        char code;
        uint32_t kindOnReceipt;
    };
    // A pair without a code of its own is written as 'F' and read back as 255, so the sender's
    // kind is lost. The packet type matters too: kind 28 has a code under 0x28 but becomes 'F'
    // under 0x22.
    const Case cases[] = {
        {0x28, 0, '0', 0},    {0x28, 32, '1', 32},  {0x28, 28, '2', 28},  {0x28, 23, '3', 23},
        {0x28, 24, '5', 24},  {0x28, 25, '6', 25},  {0x28, 26, '7', 26},  {0x28, 27, '8', 27},
        {0x28, 29, '9', 29},  {0x28, 9, 'A', 9},    {0x28, 36, 'B', 36},  {0x28, 5, 'F', 255},
        {0x22, 0, '0', 0},    {0x22, 32, '1', 32},  {0x22, 28, 'F', 255}, {0x20, 0, 'F', 255},
        {0x27, 32, 'F', 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.packetType << " kind " << c.kind);
        EXPECT_EQ(messageKindCode(c.packetType, c.kind), c.code);
        const Bytes payload{1, 2, 3};
        QMessageParam m = message(c.kind, payload, c.packetType);
        const RemV4Header header = RemV4Header::forMessage(m);
        // The size comes from the header itself, because extended headers are longer than plain
        // ones.
        Bytes packet(header.size());
        header.write(packet.data());
        packet.insert(packet.end(), {1, 2, 3, 0x0D, 0x0A});
        const auto read = RemV4Header::read(packet.data(), packet.size());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->messageKind, c.kindOnReceipt);
        // Kind 32 alone does not make a header extended; under type 0x27 it stays plain.
        EXPECT_EQ(read->extended, c.kind == 32 && (c.packetType == 0x22 || c.packetType == 0x28));
    }
}

TEST(RemV4Decode, MalformedPacketsAreDropped)
{
    struct Case {
        const char* name;
        Bytes packet;
    };
    // The last row carries code '1' under type 28, which announces the extended header, yet only
    // the two closing bytes follow the text. Reading the four words would run past the packet.
    const Case cases[] = {
        {"wrong start", {'%', 'E', '0', '0', '1', '2', '0', '1', '2', '8', '1', '2', 0x0D, 0x0A}},
        {"non-hex kind code", {'%', 'D', '0', '0', '1', '2', '0', '1', '2', '8', '1', 'Z', 0x0D, 0x0A}},
        {"shorter than a header", {'%', 'D', '0', '0', '1', '2'}},
        {"extended without words", {'%', 'D', '0', '0', '1', '2', '0', '1', '2', '8', '1', '1', 0x0D, 0x0A}},
    };
    for (const auto& c : cases) {
        RecordingFactory sink;
        RemV4PacketHeader codec(&sink);
        codec.decode(c.packet.data(), c.packet.size());
        EXPECT_TRUE(sink.delivered.empty()) << c.name;
    }
}

TEST(RemV4Decode, ExtendedSinglePacketIsDeliveredWithoutReassembly)
{
    RecordingFactory sink;
    RemV4PacketHeader codec(&sink);
    const Bytes image = pattern(1400);
    const auto packets = encodeAll(codec, sink, message(32, image), 1400);
    ASSERT_EQ(packets.size(), 1u);
    // Piece 0 with the last mark set is a complete message, so it is delivered straight away and
    // nothing may stay in the reassembly buffer.
    EXPECT_EQ(word(packets[0], 16), 0x80000000u);
    codec.decode(packets[0].data(), packets[0].size());
    ASSERT_EQ(sink.delivered.size(), 1u);
    EXPECT_EQ(sink.delivered[0].data, image);
    EXPECT_EQ(codec.reassemblyBytes(), 0u);
}

// Three-piece target images passed through the receiver in the given order
// of pieces; `whole` tells which of the images must arrive.
TEST(RemV4Reassembly, OnlyTheDamagedMessageIsLost)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> pieces;   // (image, piece)
        std::vector<int> whole;
    };
    // An image arrives only if its three pieces come in order and without a break. A repeated
    // piece is not skipped: it costs the whole image, although all its bytes came. In each damaged
    // row but the last, the image sent afterwards must still arrive, so the receiver has to
    // recover by itself.
    const Case cases[] = {
        {"in order", {{0, 0}, {0, 1}, {0, 2}}, {0}},
        {"middle lost", {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, {1}},
        {"last lost", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}, {1}},
        {"first lost", {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, {1}},
        {"middle repeated", {{0, 0}, {0, 1}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, {1}},
        {"interleaved", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}}, {}},
    };
    RecordingFactory sender;
    RemV4PacketHeader encoder(&sender);
    // Different seeds give the two images different bytes at the same size, so a mix of their
    // pieces would show in the comparison.
    const Bytes images[2] = {pattern(3000, 1), pattern(3000, 99)};
    std::vector<Bytes> packets[2];
    for (int i = 0; i < 2; ++i)
        packets[i] = encodeAll(encoder, sender, message(32, images[i]), 1400);

    for (const auto& c : cases) {
        RecordingFactory sink;
        // Reassembly state lives in the codec between packets, so each case needs a new one.
        RemV4PacketHeader codec(&sink);
        for (const auto& [image, piece] : c.pieces)
            codec.decode(packets[image][piece].data(), packets[image][piece].size());
        ASSERT_EQ(sink.delivered.size(), c.whole.size()) << c.name;
        for (size_t i = 0; i < c.whole.size(); ++i) {
            EXPECT_EQ(sink.delivered[i].kind, 32u) << c.name;
            EXPECT_EQ(sink.delivered[i].data, images[c.whole[i]]) << c.name;
        }
    }
}

// The announced total bounds what is kept: an oversized announcement is
// refused at its first piece, and pieces past the total end the message.
TEST(RemV4Reassembly, AnnouncedTotalBoundsTheBuffer)
{
    RecordingFactory sender;
    RemV4PacketHeader encoder(&sender);
    const Bytes image = pattern(3000);
    auto packets = encodeAll(encoder, sender, message(32, image), 1400);

    RecordingFactory sink;
    // The second argument caps the total a message may announce. This image announces 3000 against
    // 2000, so not even its first 1400 bytes are kept.
    RemV4PacketHeader codec(&sink, 2000);
    codec.decode(packets[0].data(), packets[0].size());
    EXPECT_EQ(codec.reassemblyBytes(), 0u);

    // The same pieces announcing 1500 bytes: the second piece passes the total.
    for (auto& p : packets) {
        // The total is stored low byte first, so 1500 (0x05DC) becomes 0xDC, 0x05. The two upper
        // bytes are already zero, since 3000 also fits in 16 bits.
        p[12] = 1500 & 0xFF;
        p[13] = 1500 >> 8;
    }
    RemV4PacketHeader small(&sink, 2000);
    // The first piece brings 1400 of 1500 bytes and is within the total. The second would make
    // 2800, so the message is dropped and its buffer emptied; the last piece then has nothing to
    // complete.
    for (const auto& p : packets)
        small.decode(p.data(), p.size());
    EXPECT_TRUE(sink.delivered.empty());
    EXPECT_EQ(small.reassemblyBytes(), 0u);
}

TEST(SerialFrame, TenBytePlainPayloadGoldenFrame)
{
    RecordingFactory sink;
    VellmoraSerialPacketHeader codec(&sink);
    const Bytes payload = pattern(10);
    for (bool crc : {false, true}) {
        const auto frames = encodeAll(codec, sink, message(28, payload, 0x28, 1, crc), 4096);
        ASSERT_EQ(frames.size(), 1u);
        const Bytes& f = frames[0];
        // 35 bytes are 6 sync, 2 length, 12 header, 10 payload, 2 closing, 2 CRC and 1 end byte.
        // The binary length field counts all of them (0x23), while the text length counts only the
        // inner packet (0x18, or 24).
        ASSERT_EQ(f.size(), 35u);
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 6), Bytes(6, 0xA5));
        EXPECT_EQ(f[6], 0x23);
        EXPECT_EQ(f[7], 0x00);
        EXPECT_EQ(text(f, 8, 12), "%D0018012812");
        EXPECT_EQ(f[34], 0x0A);
        // The CRC runs over the inner packet alone, 24 bytes from offset 8, and is stored low byte
        // first. With CRC off the field stays in place and holds zero.
        const uint16_t expectedCrc = crc ? crc16CcittFalse(f.data() + 8, 24) : 0;
        EXPECT_EQ(f[32] | f[33] << 8, expectedCrc);
    }
}

// The serial length field names the whole message even for a piece.
TEST(SerialFrame, PiecesCarryTheWholeMessageLength)
{
    RecordingFactory sink;
    VellmoraSerialPacketHeader codec(&sink);
    const Bytes image = pattern(3000);
    const auto frames = encodeAll(codec, sink, message(32, image, 0x28, 1, true), 1400);
    ASSERT_EQ(frames.size(), 3u);
    // Each frame says 3030 (0x0BD6) here, whatever its own size. A network packet carries its own
    // length in the same field, so the two cannot be read alike.
    for (const auto& f : frames)
        EXPECT_EQ(text(f, 10, 4), v4utils::toHexString(3000 + 28 + 2, 4));
    RecordingFactory receiver;
    VellmoraSerialPacketHeader decoder(&receiver);
    for (const auto& f : frames)
        decoder.decode(f.data(), f.size());
    ASSERT_EQ(receiver.delivered.size(), 1u);
    EXPECT_EQ(receiver.delivered[0].data, image);
}

TEST(SerialFrame, TextAndRawKindsPassWithoutHeader)
{
    struct Case {
        uint32_t kind;
        bool serialRaw;
        bool networkRaw;
    };
    // Kind 9 separates the two codecs: it is framed on the serial line but sent bare on the
    // network. A first packet equal to the payload proves that nothing was added.
    const Case cases[] = {{37, true, true}, {9, false, true}, {28, false, false}};
    const Bytes payload = pattern(5);
    for (const auto& c : cases) {
        RecordingFactory sink;
        VellmoraSerialPacketHeader serial(&sink);
        RemV4PacketHeader network(&sink);
        EXPECT_EQ(encodeAll(serial, sink, message(c.kind, payload), 4096)[0] == payload, c.serialRaw) << c.kind;
        EXPECT_EQ(encodeAll(network, sink, message(c.kind, payload), 1400)[0] == payload, c.networkRaw) << c.kind;
    }
}

TEST(RemV4Encode, TooSmallBufferOrRefusedSendConsumesNothing)
{
    RecordingFactory sink;
    RemV4PacketHeader codec(&sink);
    const Bytes payload = pattern(100);
    const QMessageParam m = message(28, payload);
    // One byte short of the 12 + 100 + 2 that the packet needs. The result is the number of
    // payload bytes consumed, so 0 tells the caller that none of them went out, be it for lack of
    // room, a refused send or a missing sink.
    Bytes buffer(100 + 12 + 1);
    EXPECT_EQ(codec.encode(m, buffer.data(), buffer.size(), payload.data(), 100, 0, true), 0u);
    buffer.resize(100 + 14);
    EXPECT_EQ(codec.encode(m, buffer.data(), buffer.size(), payload.data(), 100, 0, true), 100u);
    sink.acceptSends = false;
    EXPECT_EQ(codec.encode(m, buffer.data(), buffer.size(), payload.data(), 100, 0, true), 0u);
    RemV4PacketHeader orphan(nullptr);
    EXPECT_EQ(orphan.encode(m, buffer.data(), buffer.size(), payload.data(), 100, 0, true), 0u);
}

} // namespace
