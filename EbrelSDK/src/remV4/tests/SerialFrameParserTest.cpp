// Finding frames in a noisy serial byte stream.

#include "CodecHarness.h"

#include "packet_codec/SerialFrameParser.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include <gtest/gtest.h>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;

class PacketList : public IDecode {
public:
    void onFrame(const uint8_t* packet, size_t length) override { packets.emplace_back(packet, packet + length); }
    std::vector<Bytes> packets;
};

Bytes frameOf(const Bytes& payload, bool crc = true, uint32_t kind = 28)
{
    RecordingFactory sink;
    VellmoraSerialPacketHeader codec(&sink);
    return encodeAll(codec, sink, message(kind, payload, 0x28, 1, crc), 4096).at(0);
}

Bytes packetOf(const Bytes& frame) { return Bytes(frame.begin() + 8, frame.end() - 3); }

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes withLength(uint16_t length) { return {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, uint8_t(length), uint8_t(length >> 8)}; }

// Whatever comes before it, the good frame that follows is found, once. A
// frame cut short is known to be broken only when enough later bytes have
// come, so the stream goes on after the good frame.
TEST(SerialFrameParser, GoodFrameAfterAnyDisturbanceIsFound)
{
    const Bytes good = frameOf(pattern(40));
    Bytes badCrc = frameOf(pattern(40, 7));
    badCrc[20] ^= 0x01;
    Bytes badEnd = frameOf(pattern(12, 3));
    badEnd.back() = 0x0B;
    const Bytes longFrame = frameOf(pattern(300));
    const Bytes cutShort(longFrame.begin(), longFrame.begin() + 40);

    struct Case {
        const char* name;
        Bytes before;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"noise", {0x00, 0x13, 0xFF, 0x0A, 0x0D}},
        {"short sync run", {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0x01}},
        {"length 11", withLength(11)},
        {"length 0x8000", withLength(0x8000)},
        {"sync run longer than six", {0xA5, 0xA5, 0xA5}},
        {"bad CRC frame", badCrc},
        {"bad end byte frame", badEnd},
        {"frame cut short", cutShort},
        {"sync run then no frame", {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}},
    };
    for (const auto& c : cases) {
        for (size_t readSize : {size_t(1), size_t(7), size_t(4096)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", reads of " << readSize);
            PacketList target;
            SerialFrameParser parser(target);
            const Bytes stream = join({c.before, good, Bytes(400, 0x00)});
            for (size_t at = 0; at < stream.size(); at += readSize)
                parser.feed(stream.data() + at, std::min(readSize, stream.size() - at));
            ASSERT_EQ(target.packets.size(), 1u);
            EXPECT_EQ(target.packets[0], packetOf(good));
        }
    }
}

TEST(SerialFrameParser, DamagedFramesAreNotDelivered)
{
    Bytes badCrc = frameOf(pattern(40));
    badCrc[30] ^= 0x80;
    Bytes badEnd = frameOf(pattern(40));
    badEnd.back() = 0x00;
    Bytes overLimit = frameOf(pattern(200));
    PacketList target;
    SerialFrameParser parser(target, 100);
    for (const Bytes* frame : {&badCrc, &badEnd, &overLimit})
        parser.feed(frame->data(), frame->size());
    EXPECT_TRUE(target.packets.empty());
    const auto counters = parser.counters();
    EXPECT_EQ(counters.badCrc, 1u);
    EXPECT_EQ(counters.badEndByte, 1u);
    EXPECT_GE(counters.badLength, 1u);
}

// A frame without CRC (field 0) is taken as it is.
TEST(SerialFrameParser, FramesBackToBackWithAndWithoutCrc)
{
    const Bytes a = frameOf(pattern(5), true), b = frameOf(pattern(6), false);
    PacketList target;
    SerialFrameParser parser(target);
    const Bytes stream = join({a, b, a});
    parser.feed(stream.data(), stream.size());
    ASSERT_EQ(target.packets.size(), 3u);
    EXPECT_EQ(target.packets[0], packetOf(a));
    EXPECT_EQ(target.packets[1], packetOf(b));
    EXPECT_EQ(target.packets[2], packetOf(a));
}

} // namespace
