// The profiler head's records: the ping timing, range and gain scales, the
// data reply and its appended records, the user blocks, and which replies
// reach the sink.
#include "devices/profiler/records/PingTiming.h"
#include "devices/profiler/records/ProfilerReplies.h"
#include "devices/profiler/records/ProfilerUserBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, the order used for the records' 16-bit fields. There is no bounds
// check, so the caller must have sized b to at least at + 2.
void putWord(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Same byte order over four bytes: 0x1234 becomes 34 12 00 00. The buffer must already reach at +
// 4.
void putLong(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Builds one appended record: type in byte 0, value count at 9, values from 11. countField is
// passed apart from values, so a case can claim 500 values while holding 20. Values past the
// twentieth are dropped, since the twentieth ends at byte 91, the size of a record.
Bytes record(std::uint8_t type, std::vector<std::uint32_t> values, std::uint16_t countField)
{
    Bytes r(sbp::kAppendedRecordSize, 0);
    r[0] = type;
    putWord(r, 9, countField);
    for (std::size_t i = 0; i < values.size() && i < 20; ++i)
        putLong(r, 11 + 4 * i, values[i]);
    return r;
}

// A data reply as the bus delivers it: 43-byte head, samples, records.
Bytes dataReply(const Bytes& samples, const std::vector<Bytes>& records, std::uint16_t headStatus = 0,
                long totalAdjust = 0)
{
    std::size_t recordBytes = 0;
    for (const Bytes& r : records)
        recordBytes += r.size();
    Bytes reply(sbp::kDataReplyHeadSize + samples.size() + recordBytes, 0);
    reply[5] = 2;
    reply[7] = 15;
    // This length leaves out 12 of the 43 head bytes, hence 31. With 8 sample bytes and one
    // 91-byte record it is 130; a totalAdjust of -91 makes it 39, which leaves no room for
    // records, and -100 makes it 30, which puts the extent below zero. The bytes themselves stay
    // in the reply, so the stated extent and the delivered size can be set against each other.
    putWord(reply, 8, static_cast<std::uint16_t>(31 + samples.size() + recordBytes + totalAdjust));
    // The 0x80 bit announces appended records and is set only when there are some.
    reply[11] = records.empty() ? 0 : 0x80;
    putWord(reply, 13, headStatus);
    putWord(reply, 15, 200);
    putWord(reply, 37, static_cast<std::uint16_t>(samples.size()));
    // The iterator returned by each copy is where the next record starts, so records follow the
    // samples without a gap.
    auto at = std::copy(samples.begin(), samples.end(), reply.begin() + sbp::kDataReplyHeadSize);
    for (const Bytes& r : records)
        at = std::copy(r.begin(), r.end(), at);
    return reply;
}

// Counts the calls per kind of reply. total() lets a test show that a reply reached one callback
// and no other.
struct Counting : sbp::ProfilerReplySink {
    int versions = 0, datas = 0, analog = 0, digital = 0, aux = 0, fpga = 0, calibration = 0;
    void version(const mechsonar::VersionMsg&) override { ++versions; }
    void data(sbp::SonarDataReplyMsg) override { ++datas; }
    void analogUserBlock(const mechsonar::SonarBBUserMsg&) override { ++analog; }
    void digitalUserBlock(const sbp::DigSonarPsbpBBUserMsg&) override { ++digital; }
    void auxText(const std::string&) override { ++aux; }
    void fpgaVersion(const mechsonar::FpgaVersionMsg&) override { ++fpga; }
    void fpgaCalibration(const mechsonar::FpgaCalibrationMsg&) override { ++calibration; }
    int total() const { return versions + datas + analog + digital + aux + fpga + calibration; }
};

} // namespace

TEST(ProfilerPingTiming, RangeSpeedAndScreenLockGiveIntervalAndBins)
{
    struct Case {
        std::uint16_t rangeDm;
        float sos;
        bool lock;
        std::uint32_t travel;
        std::uint16_t adInterval;
        std::uint16_t bins;
    };
    const Case cases[] = {
        {200, 1500.0f, true, 41667, 104, 400},
        {200, 1500.0f, false, 41667, 52, 801},     // 1200 bins asked, 800 at most
        {60, 1500.0f, false, 12500, 34, 367},      // 360 bins
        {2000, 1500.0f, true, 416667, 1041, 400},
    };
    for (const Case& c : cases) {
        const sbp::PingTiming t = sbp::computePingTiming(c.rangeDm, c.sos, c.lock, 400);
        EXPECT_EQ(t.travelTime, c.travel) << c.rangeDm;
        EXPECT_EQ(t.adInterval, c.adInterval) << c.rangeDm << " lock " << c.lock;
        EXPECT_EQ(t.numBins, c.bins) << c.rangeDm << " lock " << c.lock;
    }
    // A zero range has no travel time, yet the interval still has to come back as at least 1.
    EXPECT_EQ(sbp::computePingTiming(0, 1500.0f, false, 400).adInterval, 1) << "never below one";
}

TEST(ProfilerPingTiming, TransmitLengthRangeAndGainScales)
{
    EXPECT_EQ(sbp::analogTransmitLength(200), 75);
    EXPECT_EQ(sbp::analogTransmitLength(60), 50);
    EXPECT_EQ(sbp::analogTransmitLength(2000), 350);
    EXPECT_EQ(sbp::clampRangeDm(10), 60);
    EXPECT_EQ(sbp::clampRangeDm(2500), 2000);
    EXPECT_EQ(sbp::clampRangeDm(333), 333);
    // A gain of 100 % is byte 210, so 40 % is 84, and percentages above 100 stay at 210. The way
    // back divides by the same 210: 105 gives 50.
    EXPECT_EQ(sbp::gainByteOfPercent(40), 84);
    EXPECT_EQ(sbp::gainByteOfPercent(100), 210);
    EXPECT_EQ(sbp::gainByteOfPercent(250), 210);
    EXPECT_EQ(sbp::gainPercentOfByte(84), 40u);
    EXPECT_EQ(sbp::gainPercentOfByte(105), 50u);
}

TEST(ProfilerUserBlocks, ANewDigitalBlockHoldsTheHeadsFirstBytes)
{
    const sbp::DigSonPsbpUserCfg block;
    // The expected bytes are written out by hand rather than taken from the block. Whatever is not
    // set here, such as bytes 26 to 33, must be zero.
    const Bytes expected46 = [] {
        Bytes b(46, 0);
        b[0] = 0xFF;
        putLong(b, 2, 0x1234);
        putLong(b, 6, 15);
        const std::uint16_t pairs[] = {0, 5, 4, 2, 2, 3, 3, 7};
        for (int i = 0; i < 8; ++i)
            putWord(b, 10 + 2 * i, pairs[i]);
        putWord(b, 34, 3);
        putWord(b, 36, 3);
        return b;
    }();
    EXPECT_TRUE(std::equal(expected46.begin(), expected46.end(), block.bytes.begin()));
    EXPECT_TRUE(std::all_of(block.bytes.begin() + 46, block.bytes.end(), [](std::uint8_t b) { return b == 0; }));
    // The analog default has to start with the same 46 bytes, so a change to one default must be
    // made to both or this fails.
    const mechsonar::SonUserCfg analog = sbp::defaultAnalogUserBlock();
    EXPECT_TRUE(std::equal(expected46.begin(), expected46.end(), analog.bytes.begin()));
    EXPECT_EQ(sbp::auxBaudOfProfilerCode(5), 38400);
    EXPECT_EQ(sbp::auxBaudOfProfilerCode(9), 9600);
}

TEST(ProfilerDataReply, ASampleCountBeyondTheBytesOrTheLimitIsRefused)
{
    Bytes reply = dataReply(Bytes(100, 1), {});
    EXPECT_TRUE(sbp::decodeDataReply(reply.data(), reply.size()));
    // The count field still says 100 while 142 of the 143 bytes are handed over.
    EXPECT_FALSE(sbp::decodeDataReply(reply.data(), reply.size() - 1)) << "one sample byte missing";
    EXPECT_FALSE(sbp::decodeDataReply(reply.data(), 42)) << "a short head";
    // All the samples are present here, so the limit is what has to refuse the reply, not missing
    // bytes.
    Bytes huge = dataReply(Bytes(sbp::kMaxSampleBytes + 2, 1), {});
    EXPECT_FALSE(sbp::decodeDataReply(huge.data(), huge.size()));
}

// Type 5 records fill the blocks: the first one goes to first, and each later one replaces last.
// In the opening case the type 3 record is passed over and {8} takes the place of {7}. With a
// single type 5 record last stays zero.
TEST(ProfilerDataReply, TheAppendedWalkStaysInsideTheExtentAndTheBytes)
{
    struct Case {
        const char* what;
        std::vector<Bytes> records;
        long totalAdjust;
        std::size_t cut;   // bytes taken off the delivered reply
        sbp::AppendedBlock first;
        sbp::AppendedBlock last;
    };
    // Values not listed are zero, so each comparison also covers the unused places of the block.
    const auto block = [](std::vector<std::uint32_t> v) {
        sbp::AppendedBlock b{};
        std::copy(v.begin(), v.end(), b.begin());
        return b;
    };
    std::vector<std::uint32_t> many(20);
    std::iota(many.begin(), many.end(), 100u);
    // The walk has two bounds. Two records with -91 leave an extent of 91, so the second is
    // ignored although its bytes are there. With a cut of 1 the extent is whole but the second
    // record lacks its last byte, so it is ignored too. The samples are complete in every row, so
    // decoding itself must succeed.
    const Case cases[] = {
        {"first and later", {record(5, {1, 2}, 2), record(3, {9}, 1), record(5, {7}, 1), record(5, {8}, 1)}, 0, 0,
         block({1, 2}), block({8})},
        {"a count above 20 gives 20", {record(5, many, 500)}, 0, 0, block(many), block({})},
        {"outside the extent", {record(5, {1}, 1), record(5, {2}, 1)}, -91, 0, block({1}), block({})},
        {"a zero extent", {record(5, {1}, 1)}, -91, 0, block({}), block({})},
        {"a negative extent", {record(5, {1}, 1)}, -100, 0, block({}), block({})},
        {"a record cut off by the delivery", {record(5, {1}, 1), record(5, {2}, 1)}, 0, 1, block({1}), block({})},
    };
    for (const Case& c : cases) {
        const Bytes reply = dataReply(Bytes(8, 3), c.records, 0, c.totalAdjust);
        const auto decoded = sbp::decodeDataReply(reply.data(), reply.size() - c.cut);
        ASSERT_TRUE(decoded) << c.what;
        sbp::AppendedBlock first{}, last{};
        // Starting from 77 shows that the call clears first when it finds no record, as in the
        // zero and negative extent cases.
        first.fill(77);
        sbp::readAppendedBlocks(*decoded, first, last);
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
    }
}

TEST(ProfilerReplyDispatch, RepliesReachTheSinkOnlyWhenTheyFit)
{
    // The word at 12 tells the two user blocks apart, 186 for analog and 216 for digital, and the
    // whole reply is 8 bytes longer than it: 194 and 224. The cases one byte shorter must be
    // refused.
    const auto userReply = [](std::uint8_t node, std::uint16_t word12, std::size_t size) {
        Bytes r(size, 0);
        r[5] = 6;
        r[7] = node;
        putWord(r, 12, word12);
        return r;
    };
    // The text starts at byte 10 and its length is the word at 8. Filling with 'a' also leaves 97
    // in the node byte, so the delivered aux case shows that text is not held to the node limits
    // of the digital block.
    const auto auxReply = [](std::uint16_t count, std::size_t textBytes) {
        Bytes r(10 + textBytes, 'a');
        r[5] = 8;
        putWord(r, 8, count);
        return r;
    };
    struct Case {
        const char* what;
        Bytes reply;
        int Counting::*field;
        bool delivered;
    };
    // For the digital block, node 19 is accepted while 14 and 20, just outside the range, are not.
    const Case cases[] = {
        {"analog block from 15", userReply(15, 186, 194), &Counting::analog, true},
        {"digital block from 19", userReply(19, 216, 224), &Counting::digital, true},
        {"digital block from node 20", userReply(20, 216, 224), &Counting::digital, false},
        {"digital block from node 14", userReply(14, 216, 224), &Counting::digital, false},
        {"digital block short", userReply(15, 216, 223), &Counting::digital, false},
        {"analog block short", userReply(15, 186, 193), &Counting::analog, false},
        {"aux text", auxReply(3, 3), &Counting::aux, true},
        {"aux length 0", auxReply(0, 3), &Counting::aux, false},
        {"aux length past the reply", auxReply(4, 3), &Counting::aux, false},
        {"data reply", dataReply(Bytes(10, 1), {}), &Counting::datas, true},
        {"version short", Bytes{0, 0, 0, 0, 0, 1, 0, 15}, &Counting::versions, false},
    };
    // A new sink for each case keeps the counts apart. The return value, the expected counter and
    // the total must agree, so a reply that is refused may not touch any callback.
    for (const Case& c : cases) {
        Counting sink;
        EXPECT_EQ(sbp::dispatchProfilerReply(c.reply.data(), c.reply.size(), sink), c.delivered) << c.what;
        EXPECT_EQ(sink.*(c.field), c.delivered ? 1 : 0) << c.what;
        EXPECT_EQ(sink.total(), c.delivered ? 1 : 0) << c.what;
    }
}

// 0x00C0 sets two status bits together, one for two-byte samples and one for the second channel.
// The count stays in bytes: 1000 here means 500 two-byte samples, and decoding neither halves nor
// joins them.
TEST(ProfilerDataReply, TwoByteSamplesAndChannelComeFromTheHeadStatus)
{
    const Bytes reply = dataReply(Bytes(1000, 1), {}, 0x00C0);
    const auto decoded = sbp::decodeDataReply(reply.data(), reply.size());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->twoByteSamples());
    EXPECT_TRUE(decoded->channel2());
    EXPECT_EQ(decoded->sampleBytes(), 1000);
    EXPECT_EQ(decoded->data.size(), 1000u);
}
