// Serial frames: building, and parsing streams that mix good frames with
// noise, broken syncs, bad lengths, bad CRCs and bad terminators, whole and
// split at every byte boundary.
#include "serial/Crc16.h"
#include "serial/SerialFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;

// Feeds byte streams to SerialFrameParser and compares what it hands to decode with the frames
// expected, in order. A frame is six 0xA5 bytes, a two-byte length, the payload, a two-byte CRC
// and the terminator 0x0A, low bytes first; the length counts the whole frame, so it is the
// payload plus 11. Recorder turns each decode into a Decoded, and parseInPieces runs a stream
// through a new parser. The result has to be the same however the stream is cut.
struct Decoded {
    Bytes payload;
    bool crcOk;
    bool terminatorOk;
    bool operator==(const Decoded& o) const
    {
        return payload == o.payload && crcOk == o.crcOk && terminatorOk == o.terminatorOk;
    }
};

class Recorder final : public IDecode {
public:
    // The parser passes on the CRC as received, even a wrong one, so the check is made here by
    // working it out again from the payload.
    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool terminatorOk) override
    {
        Bytes bytes(payload, payload + length);
        frames.push_back({bytes, crc16(payload, static_cast<uint16_t>(length)) == crc, terminatorOk});
        return 0;
    }
    std::vector<Decoded> frames;
};

Bytes frameOf(const Bytes& payload) { return buildSerialFrame(payload.data(), static_cast<uint32_t>(payload.size())); }

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes syncRun(size_t n) { return Bytes(n, 0xA5); }

const Bytes A = {'@', 1, 2, 3};
const Bytes B = {'I', 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
const Bytes C = {0xA5, 0xA5, 0x0A, 0x0C, 0x00};   // sync-like bytes inside a payload

Bytes withBadCrc(const Bytes& payload)
{
    Bytes f = frameOf(payload);
    f[f.size() - 3] ^= 0x55;
    return f;
}

Bytes withTerminator(const Bytes& payload, uint8_t terminator)
{
    Bytes f = frameOf(payload);
    f.back() = terminator;
    return f;
}

Bytes withLengthRaisedBy(const Bytes& payload, uint8_t extra)
{
    Bytes f = frameOf(payload);
    // Byte 6 is the low half of the length, and nothing is carried into byte 7: for A, 15 raised
    // by 5 becomes 20.
    f[6] = static_cast<uint8_t>(f[6] + extra);
    return f;
}

struct StreamCase {
    const char* name;
    Bytes stream;
    std::vector<Decoded> expected;
};

std::vector<StreamCase> streamCases()
{
    const Decoded a{A, true, true}, b{B, true, true}, c{C, true, true};
    // What the raised length takes in: A, its CRC and terminator, and two
    // sync bytes of the next frame; the next three are read as CRC and end.
    const Bytes frameA = frameOf(A);
    const Bytes frameB = frameOf(B);
    // The length of 20 leaves 9 payload bytes, 4 + 3 + 2. Five of B's six sync bytes thus end up
    // in the bad frame, yet B must still be found, so they have to count again for the next frame.
    const Bytes swallowed = A + Bytes(frameA.end() - 3, frameA.end()) + syncRun(2);
    // With one sync byte too many before A, the first six followed by 0xA5 0x0F would read as
    // length 4005, which is in range, so the parser cannot settle on the first six. Nor can it on
    // the last six: before a length of 0xA5 they would be followed by 0x00 0x21, or 8448. The cut
    // frame promises 19 bytes, so its 8 payload bytes are 'I', the six syncs of C's frame and that
    // frame's length byte 0x10.
    return {
        {"one frame", frameOf(A), {a}},
        {"frames back to back", frameOf(A) + frameOf(B) + frameOf(C), {a, b, c}},
        {"noise before", Bytes{0x00, 0x13, 0xA5, 0x77, 0x0A} + frameOf(B), {b}},
        {"five sync bytes then junk", syncRun(5) + Bytes{0x01} + frameOf(A), {a}},
        {"one sync byte too many", syncRun(1) + frameOf(A), {a}},
        {"three sync bytes too many", syncRun(3) + frameOf(B), {b}},
        {"one sync byte too many before a frame of length 0x..A5",
         syncRun(1) + frameOf(Bytes(0xA5 - 11, 0x21)), {{Bytes(0xA5 - 11, 0x21), true, true}}},
        {"a frame of length 0xA5 on its own", frameOf(Bytes(0xA5 - 11, 0x21)), {{Bytes(0xA5 - 11, 0x21), true, true}}},
        {"length 11 refused", syncRun(6) + Bytes{0x0B, 0x00} + frameOf(A), {a}},
        {"length 32768 refused", syncRun(6) + Bytes{0x00, 0x80} + frameOf(A), {a}},
        {"length 0 refused", syncRun(6) + Bytes{0x00, 0x00} + frameOf(C), {c}},
        {"bad crc delivered as such, next frame kept", withBadCrc(A) + frameOf(B), {{A, false, true}, b}},
        {"bad terminator still decoded", withTerminator(A, 0x0B) + frameOf(B), {{A, true, false}, b}},
        {"corrupted length does not swallow the next frames", withLengthRaisedBy(A, 5) + frameOf(B) + frameOf(C),
         {{swallowed, false, false}, b, c}},
        {"cut frame then a good one", Bytes(frameB.begin(), frameB.begin() + 9) + frameOf(C),
         {{Bytes{'I'} + syncRun(6) + Bytes{0x10}, false, false}, c}},
    };
}

std::vector<Decoded> parseInPieces(const Bytes& stream, const std::vector<size_t>& cuts)
{
    Recorder recorder;
    SerialFrameParser parser(recorder);
    size_t from = 0;
    // Cuts are offsets into the stream in rising order: {1000, 20000} gives pieces of 1000 and
    // 19000 bytes and then the rest. No cuts means a single call.
    for (size_t cut : cuts) {
        parser.parse(stream.data() + from, static_cast<uint32_t>(cut - from));
        from = cut;
    }
    parser.parse(stream.data() + from, static_cast<uint32_t>(stream.size() - from));
    return recorder.frames;
}

TEST(SerialFrameBuilder, LaysOutSyncLengthPayloadCrcAndTerminator)
{
    const uint8_t payload[] = {0x40};
    const uint16_t crc = crc16(payload, 1);
    const Bytes expected = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0x0C, 0x00, 0x40,
                            static_cast<uint8_t>(crc & 0xFF), static_cast<uint8_t>(crc >> 8), 0x0A};
    EXPECT_EQ(buildSerialFrame(payload, 1), expected);
    // A CRC given by the caller goes in as it is, low byte first, in place of the computed one.
    EXPECT_EQ(buildSerialFrame(payload, 1, 0xBEEF)[9], 0xEF);
    EXPECT_EQ(buildSerialFrame(payload, 1, 0xBEEF)[10], 0xBE);
    const Bytes largest(MaxFramePayload, 7);
    const Bytes frame = frameOf(largest);
    ASSERT_EQ(frame.size(), 32767u);
    EXPECT_EQ(frame[6], 0xFF);
    EXPECT_EQ(frame[7], 0x7F);
    EXPECT_TRUE(buildSerialFrame(largest.data(), MaxFramePayload + 1).empty());
}

TEST(SerialFrameParser, StreamsWholeSplitAtEveryBoundaryAndByteByByte)
{
    for (const auto& c : streamCases()) {
        EXPECT_EQ(parseInPieces(c.stream, {}), c.expected) << c.name << ": whole";
        for (size_t cut = 1; cut < c.stream.size(); ++cut)
            EXPECT_EQ(parseInPieces(c.stream, {cut}), c.expected) << c.name << ": cut at " << cut;
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < c.stream.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(parseInPieces(c.stream, everyByte), c.expected) << c.name << ": byte by byte";
    }
}

TEST(SerialFrameParser, TakesTheLargestFrame)
{
    Bytes payload(MaxFramePayload);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    // Both cuts fall inside the large frame, and A behind it shows that the parser ends that frame
    // at the right byte.
    const auto frames = parseInPieces(frameOf(payload) + frameOf(A), {1000, 20000});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Decoded{payload, true, true}));
    EXPECT_EQ(frames[1], (Decoded{A, true, true}));
}

TEST(SerialFrameParser, ResetDropsAFrameInProgress)
{
    Recorder recorder;
    SerialFrameParser parser(recorder);
    const Bytes first = frameOf(A);
    // Ten bytes are the sync, the length and two of A's four payload bytes; without the reset, the
    // next five bytes would be taken as the rest of that frame.
    parser.parse(first.data(), 10);
    parser.reset();
    const Bytes second = frameOf(B);
    parser.parse(second.data(), static_cast<uint32_t>(second.size()));
    ASSERT_EQ(recorder.frames.size(), 1u);
    EXPECT_EQ(recorder.frames[0].payload, B);
}

// A reset asked for without the parser's lock, from outside between two
// pieces of a frame or from inside a decode, drops the frame in progress
// before the next byte, and the frames after it are found.
TEST(SerialFrameParser, AResetAskedForDropsTheFrameInProgressBeforeTheNextByte)
{
    class ResettingRecorder final : public IDecode {
    public:
        int32_t decode(const uint8_t* payload, uint32_t length, uint16_t, bool) override
        {
            frames.emplace_back(payload, payload + length);
            // The pointer is cleared before the call, so setting it once asks for one reset and
            // later decodes ask for none.
            if (resetFrom)
                std::exchange(resetFrom, nullptr)->requestReset();   // from inside the parser's own decode
            return 0;
        }
        SerialFrameParser* resetFrom = nullptr;
        std::vector<Bytes> frames;
    };
    ResettingRecorder recorder;
    SerialFrameParser parser(recorder);
    const Bytes first = frameOf(A);
    parser.parse(first.data(), 10);
    parser.requestReset();
    // The five bytes left of the first frame now have no sync before them and must be passed over
    // as noise.
    const Bytes rest = Bytes(first.begin() + 10, first.end()) + frameOf(B);
    parser.parse(rest.data(), static_cast<uint32_t>(rest.size()));
    ASSERT_EQ(recorder.frames.size(), 1u) << "the first frame was cut by the reset";
    EXPECT_EQ(recorder.frames[0], B);

    recorder.resetFrom = &parser;
    // The request comes while C is being decoded and takes effect before A's first byte, when no
    // frame is in progress.
    const Bytes next = frameOf(C) + frameOf(A);
    parser.parse(next.data(), static_cast<uint32_t>(next.size()));
    ASSERT_EQ(recorder.frames.size(), 3u) << "a reset asked for between two frames loses neither";
    EXPECT_EQ(recorder.frames[1], C);
    EXPECT_EQ(recorder.frames[2], A);
}

} // namespace
} // namespace rdx
