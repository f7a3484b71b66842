// Chunk reassembly, resampling and the scan line queue of the sonar ghost.

#include "net/ChunkAssembler.h"
#include "net/GhostScanLines.h"

#include <gtest/gtest.h>

using namespace navnet;

namespace {

// Builds a chunk with a 15-byte header: total length in bytes 0 and 1, low byte first, type 2 in
// byte 12 and the sequence in byte 13. Adding 0x80 to the sequence marks the last chunk, so 0x83
// is number 3 and final. Header bytes not set here hold the fill value.
std::vector<uint8_t> chunk(uint8_t sequence, size_t payload, uint8_t fill = 0x10)
{
    std::vector<uint8_t> c(15 + payload, fill);
    c[0] = uint8_t(c.size());
    c[1] = uint8_t(c.size() >> 8);
    c[12] = 2;
    c[13] = sequence;
    return c;
}

// A scan record: `bins` one-byte bins over `range`, with its step and bearing.
std::vector<uint8_t> scanRecord(uint16_t bins, uint16_t range, uint8_t step = 1, uint16_t bearing = 100)
{
    // The bins follow 46 bytes of header. The length at 15 counts what comes after the first 15
    // bytes: 40 bins make a record of 86 bytes and a value of 71 there.
    std::vector<uint8_t> r(46 + bins, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        r[at] = uint8_t(v);
        r[at + 1] = uint8_t(v >> 8);
    };
    put16(0, uint16_t(r.size()));
    r[12] = 2;
    // 0x80 is sequence 0 with the last-chunk bit, a message complete in one piece.
    r[13] = 128;
    put16(15, uint16_t(bins + 31));
    r[17] = 2;
    put16(20, 0x0001);
    put16(22, range);
    r[41] = step;
    put16(42, bearing);
    put16(44, bins);
    // Bins count up from 1, so a copied bin shows which source bin it came from and differs from
    // an untouched 0 (up to 255 bins).
    for (uint16_t i = 0; i < bins; ++i)
        r[46 + i] = uint8_t(i + 1);
    return r;
}

// Sets just the fields the tests need: range at 21, bin count at 39, step at 36 and the merge
// switch as bit 0x02 of byte 1. The rest keeps its defaults.
GhostSettings display(uint16_t range, uint16_t bins, uint8_t step = 0, bool merge = false)
{
    GhostSettings s;
    s.block[1] = merge ? 0x02 : 0;
    s.block[21] = uint8_t(range), s.block[22] = uint8_t(range >> 8);
    s.block[36] = step;
    s.block[39] = uint8_t(bins), s.block[40] = uint8_t(bins >> 8);
    return s;
}

// The sector's left and right bearings lie at 23 and 25, low byte first.
GhostSettings head(uint16_t left, uint16_t right, uint8_t step = 0)
{
    GhostSettings s;
    s.block[23] = uint8_t(left), s.block[24] = uint8_t(left >> 8);
    s.block[25] = uint8_t(right), s.block[26] = uint8_t(right >> 8);
    s.block[36] = step;
    return s;
}

} // namespace

TEST(ChunkAssembler, ChunksOutOfSequenceAbortAndNothingCompletes)
{
    ChunkAssembler assembler;
    std::vector<std::string> messages;
    assembler.setMessageSink([&](const std::string& m) { messages.push_back(m); });
    // The temporary vector lives until the end of the full expression, so its pointer holds for
    // the call. 25 is the 15-byte header plus 10 of payload.
    EXPECT_FALSE(assembler.addChunk(chunk(0, 10).data(), 25));
    EXPECT_FALSE(assembler.addChunk(chunk(1, 10).data(), 25));
    // Number 3 arrives while 2 is expected. Its last-chunk bit must not complete the message, and
    // the assembler starts over at 0.
    const auto last = chunk(0x83, 10);
    EXPECT_FALSE(assembler.addChunk(last.data(), last.size()));
    EXPECT_EQ(messages, std::vector<std::string>{"Not in SEQ,  ABORTED Expect=2, Got=3"});
    EXPECT_EQ(assembler.expectedChunk(), 0);
}

TEST(ChunkAssembler, ChunksInSequenceMakeOneMessageWithTheSummedLength)
{
    ChunkAssembler assembler;
    auto first = chunk(0, 10, 0xAA);
    auto second = chunk(1, 20, 0xBB);
    auto third = chunk(0x82, 5, 0xCC);
    EXPECT_FALSE(assembler.addChunk(first.data(), first.size()));
    EXPECT_FALSE(assembler.addChunk(second.data(), second.size()));
    ASSERT_TRUE(assembler.addChunk(third.data(), third.size()));
    const auto& m = assembler.message();
    // Only the first header is kept: 15 + 10 + 20 + 5 = 50. The payloads therefore start at 15, 25
    // and 45, and byte 49 is the last of the third.
    ASSERT_EQ(m.size(), 15u + 35u);
    EXPECT_EQ(m[0] | (m[1] << 8), 50);
    // The joined message carries the sequence of a single, complete chunk.
    EXPECT_EQ(m[13], 128);
    EXPECT_EQ(m[15], 0xAA);
    EXPECT_EQ(m[25], 0xBB);
    EXPECT_EQ(m[49], 0xCC);
}

TEST(ChunkAssembler, NothingGrowsPastTheLargestMessage)
{
    ChunkAssembler assembler;
    std::vector<std::string> messages;
    assembler.setMessageSink([&](const std::string& m) { messages.push_back(m); });
    uint8_t sequence = 0;
    bool completed = false;
    // The payloads add up to 90000 bytes, more than the 16-bit length field can state. No chunk
    // has the last bit, and exactly one complaint is expected.
    for (int i = 0; i < 3; ++i, ++sequence) {
        const auto c = chunk(sequence, 30000);
        completed |= assembler.addChunk(c.data(), c.size());
    }
    EXPECT_FALSE(completed);
    EXPECT_LE(assembler.message().size(), ChunkAssembler::LargestMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Chunked message too long", 0), 0u);
}

TEST(ChunkAssembler, AbortAndShortChunksReset)
{
    ChunkAssembler assembler;
    std::vector<std::string> messages;
    assembler.setMessageSink([&](const std::string& m) { messages.push_back(m); });
    assembler.addChunk(chunk(0, 4).data(), 19);
    // Sequence 255 is an abort, not a last chunk numbered 127; Cur=1 reflects the one chunk taken
    // before it.
    assembler.addChunk(chunk(255, 4).data(), 19);
    EXPECT_EQ(messages, std::vector<std::string>{"SEQ ABORTED Cur=1"});
    assembler.addChunk(chunk(0, 4).data(), 19);
    // Passing 14 of its 15 bytes leaves the header incomplete, which must discard the chunk
    // already gathered.
    EXPECT_FALSE(assembler.addChunk(chunk(1, 0).data(), 14));
    EXPECT_EQ(assembler.expectedChunk(), 0);
    // A chunk claiming more than was handed over is taken at what is there.
    auto claim = chunk(0x80, 10);
    claim[0] = 200;
    EXPECT_TRUE(assembler.addChunk(claim.data(), claim.size()));
    EXPECT_EQ(assembler.message().size(), 25u);
}

TEST(GhostMerge, HundredBinsOverFiftyIntoFiftyBinsOverHundred)
{
    // Source bins are 0.5 wide (50 / 100) and target bins 2 wide (100 / 50), so four source bins
    // fall into one target bin.
    ScanRecord record{scanRecord(100, 50)};
    std::vector<uint8_t> bins(50, 0);
    mergeRecordInto(record, 100, bins);
    // The first of each four is expected, not the largest: target bin 1 takes source bin 4, whose
    // value is 5. The record ends at range 50, so bins from 25 on stay empty.
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(bins[i], record.bytes[46 + 4 * i]) << i;
    for (size_t i = 25; i < 50; ++i)
        EXPECT_EQ(bins[i], 0) << i;
}

TEST(GhostMerge, RecordsWhoseBinsPassTheirEndAreNotRead)
{
    auto bytes = scanRecord(100, 50);
    bytes.resize(100);   // says 100 bins, holds 54
    std::vector<uint8_t> bins(50, 0);
    mergeRecordInto(ScanRecord{bytes}, 100, bins);
    // The whole record is skipped; even the 54 bins it does hold are not merged.
    EXPECT_EQ(bins, std::vector<uint8_t>(50, 0));
}

TEST(GhostScanLines, MergeLimitSixWithStepsTwoGivesOneLineFromThreeRecords)
{
    GhostScanLines lines(3);
    lines.setHead(head(0, 6399, 1));
    lines.setDisplay(display(100, 20, 6, true));
    // The limit comes out as the display's step of 6, not the head's 1. Records of step 2 then
    // fill a line after three (2 + 2 + 2), leaving the fourth queued.
    EXPECT_EQ(lines.mergeLimit(), 6);
    for (uint16_t bearing : {10, 20, 30, 40})
        lines.push(scanRecord(40, 100, 2, bearing).data(), 86);
    const auto* line = lines.build();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(lines.queued(), 1u);
    const auto& m = *line;
    // The 46-byte header plus 20 display bins gives 66, and the length at 15 is 20 + 31 = 51. The
    // 40 source bins have been resampled to the display's count.
    ASSERT_EQ(m.size(), 66u);
    EXPECT_EQ(m[0] | (m[1] << 8), 66);
    EXPECT_EQ(m[10], 3);
    EXPECT_EQ(m[11], 255);
    EXPECT_EQ(m[12], 2);
    EXPECT_EQ(m[15] | (m[16] << 8), 51);
    EXPECT_EQ(m[41], 6);
    EXPECT_EQ(m[42] | (m[43] << 8), 30);   // the last merged bearing
    EXPECT_EQ(m[44] | (m[45] << 8), 20);
}

TEST(GhostScanLines, RecordsOutsideTheHeadSectorAreDropped)
{
    GhostScanLines lines(3);
    // The left bearing is greater than the right, so the sector runs from 6000 up through zero to
    // 200: 3000 lies outside it and 6100 inside.
    lines.setHead(head(6000, 200));   // wraps past zero
    lines.setDisplay(display(100, 10, 1, true));
    lines.push(scanRecord(10, 100, 1, 3000).data(), 56);
    EXPECT_EQ(lines.build(), nullptr);
    // The rejected record must not stay behind in the queue, even though no line came of it.
    EXPECT_EQ(lines.queued(), 0u);
    lines.push(scanRecord(10, 100, 1, 6100).data(), 56);
    ASSERT_NE(lines.build(), nullptr);
}

TEST(GhostScanLines, SingleModeTakesOneRecordAndItsFlags)
{
    GhostScanLines lines(4);
    // The merge switch is off, so one build uses up one of the two records and passes its flags at
    // 20 and 21 on unchanged.
    lines.setDisplay(display(100, 10));
    auto record = scanRecord(10, 100);
    record[20] = 0x34, record[21] = 0x12;
    lines.push(record.data(), record.size());
    lines.push(record.data(), record.size());
    const auto* line = lines.build();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((*line)[20] | ((*line)[21] << 8), 0x1234);
    EXPECT_EQ(lines.queued(), 1u);
}

TEST(GhostScanLines, QueueHoldsAtMost101Records)
{
    GhostScanLines lines(3);
    for (int i = 0; i < 150; ++i)
        lines.push(scanRecord(10, 100).data(), 56);
    // An empty push must neither be read nor change the count.
    lines.push(nullptr, 0);
    EXPECT_EQ(lines.queued(), 101u);
}

TEST(GhostScanLines, NoLineWithoutDisplayBinsOrBeyondTheLargestLine)
{
    GhostScanLines lines(3);
    lines.push(scanRecord(10, 100).data(), 56);
    // Without display settings there are no bins to fill. The record stays queued, as the final
    // count of 1 shows.
    EXPECT_EQ(lines.build(), nullptr);
    // 65535 bins plus the 46-byte header come to 65581, more than a 16-bit length can state, so no
    // line is built and the record is kept.
    lines.setDisplay(display(100, 0xFFFF));
    EXPECT_EQ(lines.build(), nullptr);
    EXPECT_EQ(lines.queued(), 1u);
}
