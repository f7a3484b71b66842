// Finding frames in a noisy serial byte stream.

#include "CodecHarness.h"
#include "FramesByDefinition.h"

#include "packet_codec/SerialFrameParser.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using namespace RuzI4Viz;
using namespace remv4test;

// Copies each packet the parser reports, so the tests can compare them after the parser has gone
// on.
class PacketList : public IDecode {
public:
    void onFrame(const uint8_t* packet, size_t length) override { packets.emplace_back(packet, packet + length); }
    std::vector<Bytes> packets;
};

// Takes only the first frame, so the payload has to fit in one; at(0) throws if the codec produced
// none.
Bytes frameOf(const Bytes& payload, bool crc = true, uint32_t kind = 28)
{
    RecordingFactory sink;
    VellmoraSerialPacketHeader codec(&sink);
    return encodeAll(codec, sink, message(kind, payload, 0x28, 1, crc), 4096).at(0);
}

// What the parser should hand over for a frame: without the 6 sync and 2 length bytes in front,
// and without the 2 CRC bytes and the end byte behind.
Bytes packetOf(const Bytes& frame) { return Bytes(frame.begin() + 8, frame.end() - 3); }

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A bare frame start: the sync run and a length, low byte first, with no body. The length is a
// claim about the whole frame, these eight bytes included.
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
    // This keeps 40 bytes of a 325-byte frame. The parser may wait for the other 285, and the good
    // frame supplies only 65 of them, so the zeros appended to the stream are needed to settle it.
    const Bytes cutShort(longFrame.begin(), longFrame.begin() + 40);

    struct Case {
        const char* name;
        Bytes before;
    };
    // The length 0x8000 claims 32768 bytes, far more than the stream ever brings, so the good
    // frame is found only if the length itself is refused. The row with three sync bytes makes a
    // run of nine with the frame's own six; the parser must settle on the last six.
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
        // Single bytes put a read boundary at every position, 7 ends the first read inside a sync
        // run or header, and 4096 passes the whole stream at once.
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
    // The end byte lies outside the CRC, so this frame fails on the end byte alone, and each
    // damage shows up in its own counter.
    badEnd.back() = 0x00;
    // 200 payload bytes make a 225-byte frame, over the limit of 100 given to the parser, while
    // the two 65-byte frames pass the length check and fail later.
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
    // Nothing follows the last frame, so a complete frame has to be delivered without waiting for
    // further bytes.
    const Bytes stream = join({a, b, a});
    parser.feed(stream.data(), stream.size());
    ASSERT_EQ(target.packets.size(), 3u);
    EXPECT_EQ(target.packets[0], packetOf(a));
    EXPECT_EQ(target.packets[1], packetOf(b));
    EXPECT_EQ(target.packets[2], packetOf(a));
}

// Builds a new parser for each call, so no state passes between streams, and feeds it in reads of
// readSize, the last one possibly shorter.
std::vector<Bytes> parsed(const Bytes& stream, size_t readSize, uint16_t maxLength = MaxFrameLength)
{
    PacketList target;
    SerialFrameParser parser(target, maxLength);
    for (size_t at = 0; at < stream.size(); at += readSize)
        parser.feed(stream.data() + at, std::min(readSize, stream.size() - at));
    return target.packets;
}

TEST(SerialFrameParser, TrickyStreamsGiveExactlyTheirGoodFrames)
{
    const Bytes good = frameOf(pattern(40));
    const Bytes other = frameOf(pattern(25, 9), false);
    // A whole good frame inside the payload of another: when the outer one
    // is good the inner one is only data; when it is damaged, the inner one counts.
    const Bytes outer = frameOf(join({Bytes{1, 2, 3}, good, Bytes{4, 5}}));
    Bytes damagedOuter = outer;
    // This is the last byte under the CRC, just before the two CRC bytes and the end byte. The
    // inner frame stays intact, so it must be found once the outer one has failed.
    damagedOuter[damagedOuter.size() - 4] ^= 0x40;   // a data byte after the inner frame
    Bytes badCrc = frameOf(pattern(40, 7));
    badCrc[20] ^= 0x01;
    // A header that claims a frame longer than what follows before a good frame.
    const Bytes longClaim = join({withLength(200), Bytes{'%', 'D', 0x01}});
    // The outer frame is good here, so the start inside its payload must not be tried as a frame.
    Bytes falseHeaderInside = frameOf(join({withLength(20), Bytes{'%', 'D'}, pattern(30)}));

    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> frames;
    };
    const std::vector<Case> cases = {
        {"good frame inside a good frame's payload", join({outer, other}), {packetOf(outer), packetOf(other)}},
        {"good frame inside a damaged frame", join({damagedOuter, other}), {packetOf(good), packetOf(other)}},
        {"false header inside a good frame", join({falseHeaderInside, good}),
         {packetOf(falseHeaderInside), packetOf(good)}},
        {"good frame right after a bad one", join({badCrc, good, good}), {packetOf(good), packetOf(good)}},
        {"long claim swallowing good frames", join({longClaim, good, other, Bytes(300, 0)}),
         {packetOf(good), packetOf(other)}},
        {"sync bytes glued to a frame", join({Bytes(9, 0xA5), good}), {packetOf(good)}},
        {"frame without CRC after noise", join({Bytes{0x0A, 0x25, 0x44}, other}), {packetOf(other)}},
    };
    for (const Case& c : cases) {
        // The reference search is held against the hand-written answer before the parser is. The
        // random test has no such answers and relies on the reference alone.
        ASSERT_EQ(framesByDefinition(c.stream), c.frames) << c.name;
        for (size_t readSize : {size_t(1), size_t(3), size_t(64), size_t(100000)})
            EXPECT_EQ(parsed(c.stream, readSize), c.frames) << c.name << ", reads of " << readSize;
    }
}

TEST(SerialFrameParser, RandomStreamsOfFramePiecesGiveTheFramesTheyHold)
{
    // The fixed seed repeats the same streams on each run with the same standard library, so a
    // reported round can be reproduced.
    std::mt19937 random(32);
    // The whole frames are 38, 65 and 26 bytes long. Under the limit of 60 used below, the intact
    // 65-byte one must be refused.
    const Bytes pieces[] = {frameOf(pattern(13)), frameOf(pattern(40, 3), false), frameOf(pattern(1)),
                            withLength(30), withLength(12), Bytes{'%', 'D'}, Bytes{0xA5}, Bytes{0x0A}};
    for (int round = 0; round < 300; ++round) {
        Bytes stream;
        const int parts = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < parts; ++i) {
            Bytes piece = pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
            // About a quarter of the pieces get one flipped bit, and about a third are cut to a
            // length between 1 and their full size. No piece becomes empty, and a cut may remove
            // the flipped byte again.
            if (random() % 4 == 0)
                piece[random() % piece.size()] ^= uint8_t(1u << (random() % 8));
            if (random() % 3 == 0)
                piece.resize(random() % piece.size() + 1);
            stream.insert(stream.end(), piece.begin(), piece.end());
        }
        const auto expected = framesByDefinition(stream, 60);
        const size_t readSize = random() % 17 + 1;
        ASSERT_EQ(parsed(stream, readSize, 60), expected) << "round " << round << ", reads of " << readSize;
    }
}

// Headers announcing long frames every few bytes: each failed attempt is
// searched again, which once took a pass per header over the whole claim.
TEST(SerialFrameParser, RepeatedHeadersCostAboutAsMuchAsGoodFrames)
{
    Bytes hostile;
    while (hostile.size() < (1u << 20)) {
        // Each header is 12 bytes long and claims the largest frame, so 1 MiB holds about 87,000
        // overlapping claims.
        const Bytes header = join({withLength(MaxFrameLength), Bytes{'%', 'D', 1, 2}});
        hostile.insert(hostile.end(), header.begin(), header.end());
    }
    Bytes goodStream;
    const Bytes good = frameOf(pattern(1000));
    while (goodStream.size() < hostile.size())
        goodStream.insert(goodStream.end(), good.begin(), good.end());

    // The shortest of three runs is used, because other load on the machine can only lengthen a
    // run.
    const auto fastest = [](const Bytes& stream) {
        auto best = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            const auto begin = std::chrono::steady_clock::now();
            parsed(stream, 4096);
            best = std::min(best, std::chrono::steady_clock::now() - begin);
        }
        return std::chrono::duration<double>(best).count();
    };
    const double hostileSeconds = fastest(hostile);
    const double goodSeconds = fastest(goodStream);
    // Before, the ratio was in the thousands; now the two are of one order.
    EXPECT_LT(hostileSeconds, 30 * goodSeconds) << hostileSeconds << " s against " << goodSeconds << " s";
}

} // namespace
