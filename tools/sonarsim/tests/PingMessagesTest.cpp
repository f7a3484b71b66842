/*
 * Pins the byte layout of the sonar datagrams (head, line and tail of the ping and zoom streams,
 * the retry request and the tail record) and the run-length coding of line data. The codec tests
 * fill a struct, compare the encoded result with bytes written out by hand, then decode and check
 * the fields, so an error shared by encoder and decoder still shows. Decoders return an empty
 * result for input they refuse, whereas encoding and packing throw std::invalid_argument for data
 * that does not fit. The tests share no state and can run in any order.
 */
#include "sonarsim/DeviceMessages.h"
#include "sonarsim/PingMessages.h"

#include <gtest/gtest.h>
#include <random>

using namespace sonarsim;

TEST(PingHeadCodec, EncodesTheLayoutByteForByte)
{
    PingHead h;
    // Multi-byte fields get values whose bytes differ, so a swapped byte order or two exchanged
    // fields change the encoded result. The header and the head's own words are little-endian: id
    // 0x1234 goes out as 0x34, 0x12.
    h.header.linkVersion = 2;
    h.header.deviceId = 0x1234;
    h.pingWord = pingword::make(7, true, 3, pingword::TableLoadToggle);
    h.lineFlags = 0x0024;
    h.word12 = 0x0A0B0C0D;
    h.word16 = 0x11223344;
    h.firstLine = 0x0010;
    h.endLine = 0x0210;
    h.word24 = 0xCAFEBABE;
    h.beamCount = 0x0100;
    h.word30 = 0x5566;
    for (uint8_t i = 0; i < 12; ++i)
        h.bytes32[i] = static_cast<uint8_t>(0xA0 + i);
    h.compression = 1;
    // Bit 5 selects an explicit factor held in the low four bits, so 0x22 means factor 2. The
    // 0x0210 − 0x0010 = 0x200 range lines therefore become 0x100 transmitted lines below.
    h.rangeCompression = 0x22;
    h.decimationMinusOne = 3;
    h.byte47 = 0x99;
    const Bytes expected {
        0x41, 0x02, 0x34, 0x12, 0x00, 0x00, 0x01, 0x02,   // header: 'A', version 2, id, word 4, to host, from node 2
        0x07, 0x47,                                       // ping id 7, transducer bit, row 3, table-load toggle
        0x24, 0x00,                                       // line flags
        0x0D, 0x0C, 0x0B, 0x0A, 0x44, 0x33, 0x22, 0x11,
        0x10, 0x00, 0x10, 0x02,                           // first and end range line
        0xBE, 0xBA, 0xFE, 0xCA,
        0x00, 0x01, 0x66, 0x55,                           // beam count, word 30
        0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,
        0x01, 0x22, 0x03, 0x99 };
    const Bytes b = encode(h);
    EXPECT_EQ(b, expected);

    const auto d = decodePingHead(b);
    ASSERT_TRUE(d);
    // Encoding the decoded head again compares all 48 bytes at once, which also covers the words
    // that no accessor below reads.
    EXPECT_EQ(encode(*d), expected);
    EXPECT_EQ(d->pingId(), 7);
    EXPECT_EQ(d->row(), 3);
    EXPECT_TRUE(d->transducerBit());
    EXPECT_TRUE(d->eightBit());
    EXPECT_TRUE(d->runLengthCoded());
    EXPECT_EQ(d->rangeLineCount(), 0x200);
    EXPECT_EQ(transmittedLineCount(*d), 0x100);   // explicit factor 2
}

TEST(PingHeadCodec, DecoderNeedsTypeAndFortyEightBytes)
{
    PingHead h;
    Bytes b = encode(h);
    EXPECT_FALSE(decodePingHead(b.data(), 47));
    b.push_back(0xEE);   // later bytes are ignored
    EXPECT_TRUE(decodePingHead(b));
    // Only the type byte changes here; the buffer still holds 49 bytes, so the refusal can come
    // from nothing but the type.
    b[0] = type::PingLine;
    EXPECT_FALSE(decodePingHead(b));
}

TEST(PingHeadCodec, RangeCompressionFactorByCodeAndExplicitFactor)
{
    // Without bit 5 the low three bits are a code: 0 to 4 give 1, 2, 4, 8 and 16, and the tested
    // codes 5 and 7 fall back to 1. With bit 5 the low four bits are the factor itself, and a
    // factor of 0 counts as 1. Bit 4 takes no part, so 0x30 gives 1 and not 16. The result is used
    // as a divisor, so it must not be 0.
    const std::vector<std::pair<uint8_t, unsigned>> cases {
        { 0x00, 1 }, { 0x01, 2 }, { 0x02, 4 }, { 0x03, 8 }, { 0x04, 16 }, { 0x05, 1 }, { 0x07, 1 },
        { 0x0A, 4 },    // bit 3 ignored without bit 5
        { 0x20, 1 }, { 0x23, 3 }, { 0x2F, 15 }, { 0x30, 1 } };
    for (const auto& [byte, factor] : cases)
        EXPECT_EQ(rangeCompressionFactor(byte), factor) << "byte 0x" << std::hex << int(byte);
}

TEST(ZoomHeadCodec, MovesTheBeamFieldsFourBytesOn)
{
    ZoomHead z;
    z.head.header.deviceId = 0x0102;
    z.head.pingWord = 0x0105;
    z.head.lineFlags = 0x0004;
    z.head.firstLine = 2;
    z.head.endLine = 0x0402;
    z.head.word24 = 0x04030201;
    z.head.beamCount = 0x0080;
    z.head.compression = 1;
    z.head.rangeCompression = 0x21;
    // The zoom head puts a word of its own at offset 24, ahead of the ping head's word 24, which
    // moves to 28. Both are filled with different bytes so that a mix-up shows.
    z.word24 = 0xDDCCBBAA;
    z.centreRange64 = -640;           // 0xFD80
    z.centreAngle64 = 1280;           // 0x0500
    z.zoomFactor1638 = 3276;          // 0x0CCC
    Bytes expected(56, 0);
    // Offsets not listed must be zero. The range compression moves from 45 to 49, and the centre
    // range then takes 50 and 51, where the ping head's last two bytes would have landed.
    const std::vector<std::pair<std::size_t, uint8_t>> bytes {
        { 0, 0xD5 }, { 1, 1 }, { 2, 0x02 }, { 3, 0x01 }, { 6, 1 }, { 7, 2 }, { 8, 0x05 }, { 9, 0x01 }, { 10, 0x04 },
        { 20, 2 }, { 22, 0x02 }, { 23, 0x04 }, { 24, 0xAA }, { 25, 0xBB }, { 26, 0xCC }, { 27, 0xDD },
        { 28, 0x01 }, { 29, 0x02 }, { 30, 0x03 }, { 31, 0x04 }, { 32, 0x80 }, { 48, 1 }, { 49, 0x21 },
        { 50, 0x80 }, { 51, 0xFD }, { 52, 0x00 }, { 53, 0x05 }, { 54, 0xCC }, { 55, 0x0C } };
    for (const auto& [at, v] : bytes)
        expected[at] = v;
    const Bytes b = encode(z);
    EXPECT_EQ(b, expected);
    const auto d = decodeZoomHead(b);
    ASSERT_TRUE(d);
    EXPECT_EQ(encode(*d), expected);
    EXPECT_EQ(d->centreRange64, -640);
    EXPECT_EQ(d->head.beamCount, 0x80);
    EXPECT_FALSE(decodeZoomHead(b.data(), 55));
    // The 56 bytes are more than a ping head needs, so the type byte alone keeps a zoom head from
    // being read as a ping head with shifted fields.
    EXPECT_FALSE(decodePingHead(b));
}

TEST(PingLineCodec, EightBitLine)
{
    PingLine l;
    l.header.deviceId = 0x0203;
    l.header.linkVersion = 2;
    l.pingId = 0x11;
    l.index = 0x0123;
    l.word14 = lineword::make14(0x0004, true, 4);
    l.data = { 10, 20, 30, 40 };
    // Word 14: flags 0x04, last line 0x40, (4 samples ÷ 4) << 7 = 0x80.
    const Bytes expected { 0x42, 0x02, 0x03, 0x02, 0x00, 0x00, 0x01, 0x02,
                           0x00, 0x11, 0x23, 0x01, 0x00, 0x00, 0xC4, 0x00,
                           10, 20, 30, 40 };
    EXPECT_EQ(encode(l), expected);

    // The resent mark is bit 15 of the index word, so byte 11 turns from 0x01 to 0x81. The decoder
    // has to strip it again, or index 0x0123 would come back as 0x8123.
    l.resent = true;
    const Bytes zoom = encode(l, true);
    EXPECT_EQ(zoom[0], 0xD6);
    EXPECT_EQ(zoom[11], 0x81);
    const auto d = decodePingLine(zoom);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->index, 0x0123);
    EXPECT_TRUE(d->resent);
    EXPECT_TRUE(d->last());
    // The count is stored in units of four: 0xC4 >> 7 is 1, which reads back as 4 samples.
    EXPECT_EQ(d->sampleCountField(), 4u);
    EXPECT_EQ(d->data, l.data);
}

TEST(PingLineCodec, SixteenBitSamplesGoHighByteFirst)
{
    // Samples are the exception to the little-endian layout of the datagram around them; the two
    // orders must not be unified.
    EXPECT_EQ(packSamples({ 0x1234, 0x00FF, 0xFF00 }, false), (Bytes { 0x12, 0x34, 0x00, 0xFF, 0xFF, 0x00 }));
    EXPECT_EQ(unpackSamples(Bytes { 0x12, 0x34, 0x00, 0xFF }.data(), 4, false), (std::vector<uint16_t> { 0x1234, 0x00FF }));
    // A value above 255 is refused for 8-bit data instead of losing its high bits.
    EXPECT_THROW(packSamples({ 0x100 }, true), std::invalid_argument);
    // Word 14 keeps only the head's low six flag bits; 1016 samples ÷ 4 = 254.
    EXPECT_EQ(lineword::make14(0xFFFB, false, 1016), 0x3B | (254 << 7));
}

TEST(PingLineCodec, RefusesDataBeyondTheHostsLineBuffer)
{
    PingLine l;
    // The limit applies to the data without the 16 header bytes: exactly the maximum is accepted,
    // and one byte more throws.
    l.data.assign(kMaxLineDataSize, 1);
    EXPECT_EQ(encode(l).size(), kMaxPingLineSize);
    l.data.push_back(1);
    EXPECT_THROW(encode(l), std::invalid_argument);
    // These 15 bytes start with the right type but are one short of the line header.
    EXPECT_FALSE(decodePingLine(Bytes { 0x42, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST(PingTailCodec, TwelveBytes)
{
    PingTail t;
    t.header.deviceId = 0x0A0B;
    // The tail holds the ping id in byte 8 and zero in byte 9; a line datagram has them the other
    // way round. The highest id in use, 254, is tested here.
    t.pingId = 254;
    t.word10 = 0xBEEF;
    const Bytes expected { 0x43, 0x01, 0x0B, 0x0A, 0x00, 0x00, 0x01, 0x02, 0xFE, 0x00, 0xEF, 0xBE };
    EXPECT_EQ(encode(t), expected);
    EXPECT_EQ(encode(t, true)[0], 0xD7);
    const auto d = decodePingTail(expected);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pingId, 254);
    EXPECT_EQ(d->word10, 0xBEEF);
    EXPECT_FALSE(decodePingTail(expected.data(), 11));
}

TEST(RetryRequestCodec, RunRequestLayout)
{
    RetryRequest r;
    r.header.deviceId = 0x0064;
    r.requestType = retry::PingRun;
    r.firstLine = 4;
    r.lineCount = 2;
    // Bytes 6 and 7 read 2, 1 where the sonar's datagrams have 1, 2, since this message travels
    // from the host to the node.
    const Bytes expected { 0x30, 0x01, 0x64, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00 };
    EXPECT_EQ(encode(r), expected);
    const auto d = decodeRetryRequest(expected);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->requestType, retry::PingRun);
    EXPECT_EQ(d->firstLine, 4);
    EXPECT_EQ(d->lineCount, 2);
}

struct RunLengthCase {
    Bytes coded;
    std::size_t beams;
    std::vector<uint8_t> samples;
};

// A 0 followed by a count n stands for n zeros, a 1 stands for a single zero, and other bytes are
// samples. In the first case 5 is a sample, 0 3 gives three zeros, 1 gives a fourth and 7 is a
// sample. A 0 followed by another 0 is one zero, and the second 0 opens a new pair. Data that ends
// early yields fewer samples than beams, without padding.
TEST(RunLength, DecodesByTheRules)
{
    const std::vector<RunLengthCase> cases {
        { { 0x05, 0x00, 0x03, 0x01, 0x07 }, 10, { 5, 0, 0, 0, 0, 7 } },
        { { 0x00, 0x00, 0x09 }, 10, std::vector<uint8_t>(10, 0) },   // one zero, then a run of nine
        { { 0x00, 0x0C, 0x04 }, 10, std::vector<uint8_t>(10, 0) },   // the run is cut at the beam count
        { { 0x02, 0x03, 0x04, 0x05 }, 3, { 2, 3, 4 } },                // stops at the beam count
        { { 0x08, 0x00 }, 10, { 8, 0 } },                             // a trailing lone 0 is one zero
        { {}, 4, {} } };
    for (const auto& c : cases)
        EXPECT_EQ(runLengthDecode(c.coded.data(), c.coded.size(), c.beams), c.samples);
}

TEST(RunLength, EncodesRunsSinglesAndLongRuns)
{
    // A sample of 1 cannot be coded, because that byte means a lone zero, so it is folded into the
    // run: 0, 0, 0, 1 becomes a run of four. Runs are split at 255, hence 300 = 255 + 45 (0x2D),
    // and a single zero left over is written as 1.
    EXPECT_EQ(runLengthEncode({ 9, 0, 0, 0, 1, 7, 0 }), (Bytes { 0x09, 0x00, 0x04, 0x07, 0x01 }));
    EXPECT_EQ(runLengthEncode(std::vector<uint8_t>(256, 0)), (Bytes { 0x00, 0xFF, 0x01 }));
    EXPECT_EQ(runLengthEncode(std::vector<uint8_t>(300, 0)), (Bytes { 0x00, 0xFF, 0x00, 0x2D }));
    EXPECT_EQ(runLengthEncode({ 255, 2 }), (Bytes { 0xFF, 0x02 }));
}

TEST(RunLength, RandomLinesSurviveTheRoundTrip)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const std::size_t beams = 1 + random() % kMaxBeams8Bit;
        std::vector<uint8_t> samples(beams);
        // About two thirds of the samples are 0 or 1, which makes runs frequent; the fixed seed
        // makes a failure repeatable.
        for (auto& s : samples)
            s = (random() % 3 == 0) ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(random() % 2);
        const Bytes coded = runLengthEncode(samples);
        EXPECT_LE(coded.size(), beams);
        // The comparison is with runLengthRoundTrip and not with the samples, because the coding
        // turns 1 into 0.
        EXPECT_EQ(runLengthDecode(coded.data(), coded.size(), beams), runLengthRoundTrip(samples));
    }
}

TEST(TailRecordCodec, ThirtySixBytes)
{
    TailRecord r;
    r.linkVersion = 2;
    r.deviceId = 0x0102;
    r.word4 = 0x0304;
    r.byte6 = 1;
    r.byte7 = 2;
    r.pingId = 9;
    r.word10 = 0x0506;
    r.gapCount = 2;
    r.reRequestCount = 3;
    r.wholePingRequestCount = 1;
    r.interFrameGap = 15;
    r.deviceReceivedCount = 0x11223344;
    r.socketErrorCount = 5;
    r.lostLines = 1;
    r.networkReceivedCount = 0x01020304;
    const Bytes expected { 0x61, 0x02, 0x02, 0x01, 0x04, 0x03, 0x01, 0x02, 0x09, 0x00, 0x06, 0x05,
                           0x02, 0x00, 0x03, 0x00, 0x01, 0x00, 0x0F, 0x00,
                           0x44, 0x33, 0x22, 0x11, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                           0x04, 0x03, 0x02, 0x01 };
    EXPECT_EQ(encode(r), expected);
    const auto d = decodeTailRecord(expected.data(), expected.size());
    ASSERT_TRUE(d);
    EXPECT_EQ(encode(*d), expected);
    EXPECT_FALSE(decodeTailRecord(expected.data(), 35));
    Bytes wrong = expected;
    // Byte 9 follows the ping id and must be zero; the length and type are still right here.
    wrong[9] = 1;
    EXPECT_FALSE(decodeTailRecord(wrong.data(), wrong.size()));
    EXPECT_FALSE(decodeTailRecord(nullptr, 36));
}
