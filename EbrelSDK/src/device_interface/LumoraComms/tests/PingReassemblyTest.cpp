// Ping reassembly through the sonar object: heads, lines and tails in,
// handler records and retry requests out.
#include "NetworkFixture.h"
#include "PingBuilders.h"

#include "ping/LineCoding.h"
#include "ping/PingWire.h"

#include <algorithm>
#include <map>
#include <random>

namespace lmr::test {
namespace {

constexpr uint16_t Id = 0x1234;


// Drives one sonar through raw datagrams and looks at both outputs: the records given to the
// handler and the retry requests sent on the transport. A test calls start first, because sonar is
// empty until then.
class LmrPingReassembly : public NetworkFixture {
protected:
    void start(int32_t mode)
    {
        startWithHandler(mode);
        recorder().setMessageCopyLength(8);
        sonar = network->GetSonar(Id);
        ASSERT_TRUE(sonar);
    }

    void send(const std::vector<uint8_t>& m) { deliver(m); }
    // Clears handler records but not sent datagrams, which need transport().clearSent(). The copy
    // length is set again so that later records are captured as they were after start.
    static void clearRecords()
    {
        recorder().clear();
        recorder().setMessageCopyLength(8);
    }
    // Sends head, lines and tail in the order of a real ping, taking the ids and beam count from
    // the head so that they agree. Without the tail the ping stays open, which lets a test count
    // the tails itself.
    void sendPing(const HeadFields& head, const std::vector<uint16_t>& lines, bool withTail = true)
    {
        send(pingHead(head));
        for (uint16_t line : lines)
            send(pingLine(head.id, head.pingId, line, head.beams));
        if (withTail)
            send(pingTail(head.id, head.pingId));
    }

    // Gathers the retry requests sent since the last clearSent, in sending order. In the main
    // stream type 1 asks for a run of lines, as {1, first, count}, and type 2 for the whole ping,
    // as {2, 0, 1}.
    std::vector<RetryRequest> retries()
    {
        std::vector<RetryRequest> out;
        // The last field ends at byte 14, so shorter datagrams are passed over before their bytes
        // are read.
        for (const auto& d : transport().sent())
            if (d.bytes.size() >= 14 && d.bytes[0] == 0x30)
                out.push_back({readU16(d.bytes.data(), 8), readU16(d.bytes.data(), 10), readU16(d.bytes.data(), 12)});
        return out;
    }

    // Gives the line numbers 0 to n - 1 in rising order without the missing ones, which may be
    // listed in any order.
    static std::vector<uint16_t> allBut(uint16_t n, std::vector<uint16_t> missing)
    {
        std::vector<uint16_t> lines;
        for (uint16_t i = 0; i < n; ++i)
            if (std::find(missing.begin(), missing.end(), i) == missing.end())
                lines.push_back(i);
        return lines;
    }

    std::vector<HandlerCall> tails() { return recorder().callsOfType(handler::PingTail); }

    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrPingReassembly, MissingRunIsRequestedAndPingCompletesWhenItArrives)
{
    start(1);
    HeadFields head;
    sendPing(head, allBut(10, {4, 5}));
    EXPECT_EQ(retries(), (std::vector<RetryRequest>{{1, 4, 2}, {2, 0, 1}}));
    EXPECT_TRUE(tails().empty());

    // Without this the requests of the first tail would still be counted, and the check that the
    // second tail asks for nothing would fail.
    transport().clearSent();
    // The last argument marks the line as sent again; the two marked lines are what the tail
    // record counts as re-requested.
    send(pingLine(Id, 0, 4, head.beams, true));
    send(pingLine(Id, 0, 5, head.beams, true));
    send(pingTail(Id, 0));
    EXPECT_TRUE(retries().empty());
    const auto done = tails();
    ASSERT_EQ(done.size(), 1u);
    const auto& r = done[0].bytes;
    EXPECT_EQ(r[0], 0x61);
    EXPECT_EQ(readU16(r.data(), 2), Id);
    EXPECT_EQ(readU16(r.data(), 10), 0xBEEF);
    EXPECT_EQ(readU16(r.data(), 12), 2);   // gap count
    EXPECT_EQ(readU16(r.data(), 14), 2);   // re-requested lines
    EXPECT_EQ(readU16(r.data(), 16), 1);   // whole-ping requests
    EXPECT_EQ(readU32(r.data(), 28), 0u);  // lost lines
    EXPECT_EQ(readU32(r.data(), 20), sonar->receivedMessageCount());
    // Eight lines from the first pass and two from the retry: none is delivered twice.
    EXPECT_EQ(recorder().count(handler::PingLine), 10u);
}

TEST_F(LmrPingReassembly, SeparateRunsAreRequestedApartThenTheWholePing)
{
    start(1);
    sendPing(HeadFields{}, allBut(10, {2, 3, 7}));
    EXPECT_EQ(retries(), (std::vector<RetryRequest>{{1, 2, 2}, {1, 7, 1}, {2, 0, 1}}));
}

// One line that never arrives, and the number of the tail at which the sonar stops waiting for it
// and closes the ping.
struct LostLineCase {
    uint16_t lost;
    int tailsToComplete;
};

class LmrPingLostLine : public LmrPingReassembly, public ::testing::WithParamInterface<LostLineCase> {};

TEST_P(LmrPingLostLine, PingCompletesOnceTheLineHasNoTriesLeft)
{
    start(1);
    const auto c = GetParam();
    // No tail is sent here, so the loop below counts them from one.
    sendPing(HeadFields{}, allBut(10, {c.lost}), false);
    for (int tail = 1; tail <= c.tailsToComplete; ++tail) {
        // Checked before each send: tails 1 to tailsToComplete - 1 must leave the ping open, and
        // the next one must close it.
        ASSERT_TRUE(tails().empty()) << "completed early at tail " << tail;
        send(pingTail(Id, 0));
    }
    const auto done = tails();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(readU32(done[0].bytes.data(), 28), 1u);
    // Every tail but the last asked for the line and the whole ping.
    const auto requests = retries();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), RetryRequest{1, c.lost, 1}), c.tailsToComplete - 1);
}

INSTANTIATE_TEST_SUITE_P(SkippedOrLast, LmrPingLostLine,
                         ::testing::Values(LostLineCase{4, 6},    // skipped in arrival order: one try used
                                           LostLineCase{9, 7}));  // last line: never skipped

TEST_F(LmrPingReassembly, RangeCompressionMultipliesDeliveredLinesOnlyInLineModes)
{
    for (int32_t mode : {1, 5}) {
        SCOPED_TRACE(mode);
        // Ends the old network before the new one is built on the same fake platform; assigning
        // directly would have both alive for a moment.
        network.reset();
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
        start(mode);
        HeadFields head;
        head.endLine = 40;
        // Gives a factor of four, so the 40 lines of the head travel as 10.
        head.rangeCompression = 0x02;
        sendPing(head, allBut(10, {}));
        std::vector<uint16_t> indices;
        for (const auto& call : recorder().callsOfType(handler::PingLine))
            indices.push_back(readU16(call.bytes.data(), 10));
        std::vector<uint16_t> expected;
        for (uint16_t i = 0; i < 10; ++i)
            for (uint16_t r = 0; r < (mode == 1 ? 4 : 1); ++r)
                expected.push_back(static_cast<uint16_t>(i * (mode == 1 ? 4 : 1) + r));
        EXPECT_EQ(indices, expected);
        EXPECT_EQ(tails().size(), 1u) << "10 transmitted lines make the whole ping";
    }
}

// With 0x20 the ten lines of the default head stay ten and are delivered once each, unlike 0x02
// above, which divides the count.
TEST_F(LmrPingReassembly, ExplicitFactorZeroLeavesTheLineCount)
{
    start(1);
    HeadFields head;
    head.rangeCompression = 0x20;
    sendPing(head, allBut(10, {}));
    EXPECT_EQ(recorder().count(handler::PingLine), 10u);
    EXPECT_EQ(tails().size(), 1u);
}

// A line can stand in for a lost head when it belongs to the next ping: the previous head is
// reused with the new id. The id after 254 is 0, so the line of ping 0 qualifies.
TEST_F(LmrPingReassembly, LineWithoutHeadRebuildsTheNextHeadAcrossTheIdWrap)
{
    start(1);
    HeadFields head;
    head.pingId = 254;
    sendPing(head, allBut(10, {}));
    clearRecords();
    send(pingLine(Id, 0, 0, head.beams));   // head of ping 0 lost
    const auto heads = recorder().callsOfType(handler::PingHead);
    ASSERT_EQ(heads.size(), 1u);
    // Byte 8 holds the new ping id, while the beam count at 28 is carried over from the previous
    // head.
    EXPECT_EQ(heads[0].bytes[8], 0);
    EXPECT_EQ(readU16(heads[0].bytes.data(), 28), head.beams);
    EXPECT_EQ(recorder().count(handler::PingLine), 1u);

    clearRecords();
    send(pingLine(Id, 7, 1, head.beams));   // not the next id: dropped
    EXPECT_TRUE(recorder().calls().empty());
}

// Before a head has arrived the next expected id is 0, so a line of ping 1 opens nothing and a
// line of ping 0 does.
TEST_F(LmrPingReassembly, FirstLineAfterConstructionExpectsIdZero)
{
    start(1);
    send(pingLine(Id, 1, 0, 16));
    EXPECT_FALSE(sonar->pingPath().mainBuffer().headReceived);
    send(pingLine(Id, 0, 0, 16));
    const auto buffer = sonar->pingPath().mainBuffer();
    EXPECT_TRUE(buffer.headReceived);
    EXPECT_EQ(buffer.pingId, 0);
    // The construction head carries no device id, so nothing of it reaches the handler.
    EXPECT_TRUE(recorder().calls().empty());
}

// The coded bytes unfold as 5, then 0 with count 3 for three zeros, then 1, which stands for a
// single zero sample, then 7: six samples from five bytes.
TEST_F(LmrPingReassembly, RunLengthLinesAreDeliveredDecoded)
{
    start(1);
    HeadFields head;
    head.beams = 10;
    head.endLine = 1;
    head.compression = 1;
    send(pingHead(head));
    send(codedLine(Id, 0, 0, {0x05, 0x00, 0x03, 0x01, 0x07}));
    const auto lines = recorder().callsOfType(handler::PingLine);
    ASSERT_EQ(lines.size(), 1u);
    // The record length is the decoded sample count, not the coded length of five.
    EXPECT_EQ(lines[0].length, 6);
    const std::vector<uint8_t> samples(lines[0].bytes.begin() + 16, lines[0].bytes.begin() + 22);
    EXPECT_EQ(samples, (std::vector<uint8_t>{5, 0, 0, 0, 0, 7}));
    // The bits from 7 upwards hold a quarter of the head's beam count, 10 / 4 = 2, even though
    // this line decoded to six samples.
    EXPECT_EQ(readU16(lines[0].bytes.data(), 14) >> 7, 10 / 4);
}

// Coded bytes and the samples they must give when there is room for ten beams.
struct RleCase {
    std::vector<uint8_t> coded;
    std::vector<uint8_t> samples;
};

class LmrRunLength : public ::testing::TestWithParam<RleCase> {};

TEST_P(LmrRunLength, DecodesWithinTheBeamCount)
{
    // The 0xAA filling exposes a sample that the decoder counts but does not write; a zeroed
    // buffer would hide it among the zero runs.
    std::vector<uint8_t> out(10, 0xAA);
    const size_t n = ping::decodeRunLength(GetParam().coded.data(), GetParam().coded.size(), out.data(), 10);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(n)), GetParam().samples);
}

// The cases cover a mixed line, runs that reach past ten samples (a count of 0, and 12) and are
// cut there, a lone zero at the end, and plain input longer than the beam count.
INSTANTIATE_TEST_SUITE_P(
    Examples, LmrRunLength,
    ::testing::Values(RleCase{{0x05, 0x00, 0x03, 0x01, 0x07}, {5, 0, 0, 0, 0, 7}},
                      RleCase{{0x00, 0x00, 0x09}, std::vector<uint8_t>(10, 0)},
                      RleCase{{0x00, 0x0C, 0x04}, std::vector<uint8_t>(10, 0)},
                      RleCase{{0x09, 0x00}, {9, 0}},                       // trailing 0: one zero sample
                      RleCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

TEST(LmrSaturationFilter, AttenuatesOnlyBrightSaturatedParts)
{
    // The values 159 and 160 sit on either side of the limit. Halving drops the remainder, so 159
    // becomes 79.
    std::vector<uint8_t> bright{200, 100, 159, 160, 40, 0};
    ping::applySaturationFilter(bright.data(), bright.size(), {});
    // top 200, level 8: below 160 halves.
    EXPECT_EQ(bright, (std::vector<uint8_t>{200, 50, 79, 160, 20, 0}));

    // The sum is 179 over six samples, a mean of 29.8, so the line stays as it is although 129
    // stands far above the rest.
    std::vector<uint8_t> dim{129, 10, 10, 10, 10, 10};   // mean below 30
    const auto before = dim;
    ping::applySaturationFilter(dim.data(), dim.size(), {});
    EXPECT_EQ(dim, before);
}

TEST_F(LmrPingReassembly, SaturationFilterWorksOnDeliveredLines)
{
    start(1);
    sonar->setSaturationFilter(1, 8, 5);
    HeadFields head;
    head.beams = 4;
    head.endLine = 1;
    send(pingHead(head));
    auto line = pingLine(Id, 0, 0, 4);
    // Samples start at byte 16 of a line message. With a top of 200 and level 8 the limit is 160,
    // so 200 and 180 stay and both 100s halve.
    line[16] = 200, line[17] = 100, line[18] = 180, line[19] = 100;
    send(line);
    const auto lines = recorder().callsOfType(handler::PingLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(lines[0].bytes.begin() + 16, lines[0].bytes.begin() + 20),
              (std::vector<uint8_t>{200, 50, 180, 50}));
}

TEST_F(LmrPingReassembly, PingWithoutLinesGivesTheWholePingRecordAndNoTailRecord)
{
    start(1);
    HeadFields head;
    // An end equal to the first line makes a ping of no lines, so the tail has nothing to wait
    // for.
    head.endLine = head.firstLine;
    sendPing(head, {});
    const auto whole = recorder().callsOfType(handler::PingComplete);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].bytes[0], 0x43);
    EXPECT_TRUE(tails().empty());
}

// Beam columns of software mode 2 are checked inside the handler: the record
// is valid only during the call.
struct ColumnSeen {
    uint16_t beam;
    uint16_t count;
    std::vector<uint8_t> samples;
};
// The handler is a plain function without a context argument, so it leaves its results in globals.
// Tests that read them clear them first, or they would see those of an earlier test.
std::vector<ColumnSeen> g_columns;
std::vector<int32_t> g_types;

void columnHandler(int32_t type, int32_t length, void* data)
{
    g_types.push_back(type);
    // Other record types have a different layout, so their type is noted but their data is not
    // read as a column.
    if (type != handler::BeamColumn)
        return;
    const auto* record = static_cast<const LmrBeamColumnRecord*>(data);
    EXPECT_EQ(record->type, 0x60);
    EXPECT_EQ(length, record->sampleCount);
    g_columns.push_back({record->beam, record->sampleCount,
                         std::vector<uint8_t>(record->samples, record->samples + record->sampleCount)});
}

// Mode 2 turns the ping around: instead of one record per line the handler gets one per beam, with
// a sample for each line. Beams below the start beam are left out, so 128 beams from beam 10 give
// 118 columns.
TEST_F(LmrPingReassembly, SoftwareModeTwoDeliversBeamColumnsFromTheStartBeam)
{
    start(2);
    network->SetHandlerFunction(&columnHandler);
    g_columns.clear();
    g_types.clear();
    sonar->setStartBeam(10);
    HeadFields head;
    head.beams = 128;
    head.endLine = 12;
    send(pingHead(head));
    for (uint16_t i = 0; i < 12; ++i)
        if (i != 5)
            send(pingLine(Id, 0, i, head.beams));
    // Seven tails are enough to use up the tries of a missing line, after which the ping is
    // delivered with zeros in its place.
    for (int t = 0; t < 7; ++t)   // line 5 never comes
        send(pingTail(Id, 0));
    ASSERT_EQ(g_columns.size(), 118u);
    for (const auto& column : g_columns) {
        const uint16_t beam = column.beam;
        ASSERT_GE(beam, 10);
        ASSERT_EQ(column.count, 12);
        for (uint16_t line = 0; line < 12; ++line)
            EXPECT_EQ(column.samples[line], line == 5 ? 0 : sampleOf(line, beam)) << beam << "/" << line;
    }
    EXPECT_EQ(g_columns.front().beam, 10);
    EXPECT_EQ(g_columns.back().beam, 127);
    EXPECT_EQ(g_types.front(), handler::PingHead);
    EXPECT_EQ(g_types.back(), handler::PingTail);
    EXPECT_EQ(std::count(g_types.begin(), g_types.end(), handler::PingLine), 0);
}

// 49 ms and one more put the two checks on either side of the limit. The further check at 50 ms
// must not repeat the request.
TEST_F(LmrPingReassembly, StalledPingIsAskedForOnceAfterFiftyMilliseconds)
{
    start(1);
    HeadFields head;
    send(pingHead(head));
    send(pingLine(Id, 0, 0, head.beams));
    fakes.clock->advanceMs(49);
    sonar->CheckStalledPing();
    EXPECT_TRUE(retries().empty());
    fakes.clock->advanceMs(1);
    sonar->CheckStalledPing();
    sonar->CheckStalledPing();
    EXPECT_EQ(retries(), (std::vector<RetryRequest>{{2, 0, 1}}));
}

TEST_F(LmrPingReassembly, WrongIdAndForeignPingsAreDropped)
{
    start(1);
    sendPing(HeadFields{}, {});
    clearRecords();
    HeadFields other;
    other.id = 0x4321;
    network->GetSonar(Id);
    deliver(pingHead(other));   // another sonar's id reaches no handler record of ours
    // Nine is neither the current ping 0 nor its successor, so the line cannot rebuild a head and
    // the tail closes nothing.
    send(pingLine(Id, 9, 0, 16));
    send(pingTail(Id, 9));
    EXPECT_TRUE(recorder().callsOfType(handler::PingLine).empty());
    EXPECT_TRUE(tails().empty());
}

TEST_F(LmrPingReassembly, ModelThirtyTakesOnlyHeadsOfItsTransducer)
{
    start(1);
    sonar->SetHeadType(30);
    sonar->setLowFrequencyForTest(true);
    HeadFields head;
    head.pingWordHigh = 0;   // bit 8 clear: the other transducer
    send(pingHead(head));
    // The ping id is the same as before, so the refused head must leave nothing behind that blocks
    // this one.
    EXPECT_EQ(recorder().count(handler::PingHead), 0u);
    head.pingWordHigh = 0x0100;
    send(pingHead(head));
    EXPECT_EQ(recorder().count(handler::PingHead), 1u);
}

// The handler reads every byte a record claims; AddressSanitizer fails the
// test when a claim reaches past what the library holds.
void readingHandler(int32_t type, int32_t length, void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t n = 0;
    switch (type) {
    case handler::PingHead: n = ping::HeadLength; break;
    // A negative length would turn into a huge size_t, so it is raised to 0 and the 16 bytes
    // before the samples are still read.
    case handler::PingLine: n = 16 + static_cast<size_t>(std::max(length, 0)); break;
    case handler::PingComplete: n = ping::TailLength; break;
    case handler::PingTail: n = ping::TailRecordLength; break;
    case handler::ZoomPingHead: n = ping::ZoomHeadLength; break;
    default: return;
    }
    // Volatile keeps the compiler from dropping reads whose sum is otherwise unused.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = sum + bytes[i];
    g_types.push_back(type);
}

// Feeds 3000 messages per mode: a quarter are well-formed heads with random geometry, a quarter
// are cut lines, and half are random bytes. The readingHandler touches what each head, line or
// tail record claims to hold.
TEST_F(LmrPingReassembly, TruncatedOversizedAndRandomDatagramsNeverOverreadOrCrash)
{
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        network.reset();
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
        start(mode);
        network->SetHandlerFunction(&readingHandler);
        g_types.clear();
        // A fixed seed per mode makes a failing sequence repeat on the next run.
        std::mt19937 rng(1234 + mode);
        const uint8_t types[] = {0x41, 0x42, 0x43, 0xD5, 0xD6, 0xD7, 0xDC};
        HeadFields head;
        head.beams = 64;
        for (int round = 0; round < 3000; ++round) {
            std::vector<uint8_t> m;
            switch (round % 4) {
            case 0: {   // a valid head with random geometry
                HeadFields h = head;
                h.pingId = static_cast<uint8_t>(round);
                h.beams = static_cast<uint16_t>(rng());
                h.endLine = static_cast<uint16_t>(rng() % 64);
                h.compression = static_cast<uint8_t>(rng() % 2);
                h.rangeCompression = static_cast<uint8_t>(rng());
                m = pingHead(h);
                break;
            }
            case 1: {   // a real line cut short
                // The head of the round before had the id round - 1, so the line belongs to the
                // ping just announced and gets beyond the id check.
                m = pingLine(Id, static_cast<uint8_t>(round - 1), static_cast<uint16_t>(rng() % 64), 64);
                // The remainder is below the full size, so at least one byte is lost; the result
                // may even be empty.
                m.resize(rng() % m.size());
                break;
            }
            default: {  // random bytes of a ping type with our id
                m.resize(rng() % 300);
                for (auto& b : m)
                    b = static_cast<uint8_t>(rng());
                // A ping type and our id steer the random bytes into the ping code; under four
                // bytes there is no room for them.
                if (m.size() >= 4) {
                    m[0] = types[rng() % std::size(types)];
                    writeU16(m.data(), 2, Id);
                }
                break;
            }
            }
            if (!m.empty())
                send(m);
        }
        // Shows that damaged messages reached the ping code and were rejected there.
        EXPECT_GT(sonar->pingPath().malformedCount(), 0u);
    }
}

TEST_F(LmrPingReassembly, ShortLinesAreDroppedAndAskedForAgain)
{
    start(1);
    HeadFields head;
    head.beams = 32;
    send(pingHead(head));
    for (uint16_t i = 0; i < 10; ++i) {
        auto line = pingLine(Id, 0, i, head.beams);
        // A line of 32 beams needs 16 + 32 = 48 bytes; this one has 47. It is dropped whole,
        // counted as malformed and then asked for like a line that never came.
        if (i == 3)
            line.resize(16 + 31);
        send(line);
    }
    send(pingTail(Id, 0));
    EXPECT_EQ(recorder().count(handler::PingLine), 9u);
    EXPECT_EQ(retries(), (std::vector<RetryRequest>{{1, 3, 1}, {2, 0, 1}}));
    EXPECT_EQ(sonar->pingPath().malformedCount(), 1u);
}

// 4096 beams by up to 65535 lines would be about 268 million samples in a mode that stores the
// ping, so the head is refused before the handler hears of it.
TEST_F(LmrPingReassembly, HeadAskingForAnUnboundedSampleStoreIsRefused)
{
    start(2);
    HeadFields head;
    head.beams = 4096;
    head.endLine = 0xFFFF;
    send(pingHead(head));
    EXPECT_EQ(recorder().count(handler::PingHead), 0u);
    EXPECT_EQ(sonar->pingPath().malformedCount(), 1u);
}

// The zoom stream follows the same steps as the main one but asks with request types 5 and 6 in
// place of 1 and 2, and reports through its own handler types.
TEST_F(LmrPingReassembly, ZoomStreamUsesItsOwnTypesAndRequests)
{
    start(1);
    auto head = message(0xD5, Id, 56);
    writeU16(head.data(), 8, 0x0100 | 7);       // ping 7, transducer bit set
    writeU16(head.data(), 10, 4);
    writeU16(head.data(), 22, 4);                // four lines
    writeU16(head.data(), 32, 16);               // beam count (head offset 28)
    writeU16(head.data(), 50, static_cast<uint16_t>(int16_t{-640}));   // -10 m
    writeU16(head.data(), 52, 1600);             // 25 degrees
    writeU16(head.data(), 54, 2457);             // factor 1.5
    send(head);
    for (uint16_t i : {0, 1, 3})
        send(pingLine(Id, 7, i, 16, false, 0xD6));
    send(pingTail(Id, 7, 0xD7));
    EXPECT_EQ(retries(), (std::vector<RetryRequest>{{5, 2, 1}, {6, 0, 1}}));
    send(pingLine(Id, 7, 2, 16, true, 0xD6));
    send(pingTail(Id, 7, 0xD7));

    const auto heads = recorder().callsOfType(handler::ZoomPingHead);
    ASSERT_EQ(heads.size(), 1u);
    // The handler gets tenths instead of wire units: -640 / 64 is -10, given as -100; 1600 / 64 is
    // 25, given as 250; 2457 / 1638 is 1.5, given as 15.
    EXPECT_EQ(static_cast<int16_t>(readU16(heads[0].bytes.data(), 50)), -100);
    EXPECT_EQ(readU16(heads[0].bytes.data(), 52), 250);
    EXPECT_EQ(readU16(heads[0].bytes.data(), 54), 15);
    EXPECT_EQ(recorder().count(handler::ZoomPingLine), 4u);
    const auto tail = recorder().callsOfType(handler::ZoomPingTail);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(readU16(tail[0].bytes.data(), 14), 1);
    EXPECT_TRUE(recorder().callsOfType(handler::PingLine).empty());
    EXPECT_EQ(sonar->pingPath().storedHead()[8], 7) << "the zoom head replaces the stored head";
}

// The length is the whole buffer, terminator included: 5 leaves room for the four letters of Zeph.
struct NameCase {
    int32_t model;
    int32_t length;
    const char* name;
};

class LmrModelNames : public LmrPingReassembly, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LmrModelNames, ShortOrLongNameByBufferLength)
{
    start(1);
    sonar->SetHeadType(GetParam().model);
    // Four extra bytes stand behind the length passed on, so that a write past the end shows up in
    // the first of them.
    std::vector<char> buffer(static_cast<size_t>(GetParam().length) + 4, '#');
    sonar->GetDeviceName(buffer.data(), GetParam().length);
    EXPECT_STREQ(buffer.data(), GetParam().name);
    EXPECT_EQ(buffer[static_cast<size_t>(GetParam().length)], '#') << "wrote past the buffer";
}

// For model 29 a length of 9 picks the short name and 10 the long one, even though only nine of
// its characters fit. A model without a name gets the fallback text.
INSTANTIATE_TEST_SUITE_P(Table, LmrModelNames,
                         ::testing::Values(NameCase{29, 9, "R260"}, NameCase{29, 10, "Lumora Im"}, NameCase{29, 30, "Lumora Imager [Mk2] R260"},
                                           NameCase{29, 3, "R2"}, NameCase{39, 5, "Zeph"},
                                           NameCase{49, 40, "Zephal Lumora R200"},
                                           NameCase{8, 40, "Unknown Lumora Device"}));

} // namespace
} // namespace lmr::test

namespace lmr::test {
namespace {

// Beam-column modes: a head that asks for more than a ping may store is
// refused whole; an accepted one stores only the rows that arrive.
TEST_F(LmrPingReassembly, BeamColumnStoreHoldsOnlyArrivedRowsAndRefusesOversizedPings)
{
    start(2);
    network->SetHandlerFunction(&columnHandler);
    g_columns.clear();
    g_types.clear();
    HeadFields huge;
    huge.beams = 2048;
    huge.endLine = 32768;   // 128 MiB of samples
    send(pingHead(huge));
    // These tails would be enough to close an accepted ping; after a refused head they must bring
    // neither records nor requests.
    for (int t = 0; t < 7; ++t)
        send(pingTail(Id, 0));
    EXPECT_TRUE(g_types.empty());
    EXPECT_EQ(sonar->pingPath().malformedCount(), 1u);
    EXPECT_TRUE(retries().empty());

    HeadFields head;
    head.pingId = 1;
    head.beams = 512;
    head.endLine = 4096;
    send(pingHead(head));
    for (const uint16_t line : {7, 100, 4000})
        send(pingLine(Id, 1, line, head.beams));
    // Three rows of 512 samples at two bytes each take 3072 bytes; storing the full 4096 rows
    // would take 4 MiB.
    EXPECT_EQ(sonar->pingPath().mainBuffer().store.storedBytes(), 3u * 512 * 2);
    for (int t = 0; t < 7; ++t)
        send(pingTail(Id, 1));
    ASSERT_EQ(g_columns.size(), 512u);
    for (const auto& column : {g_columns.front(), g_columns[300]}) {
        ASSERT_EQ(column.count, 4096);
        for (uint16_t line = 0; line < 4096; ++line) {
            const bool arrived = line == 7 || line == 100 || line == 4000;
            // Rows that did not arrive take no storage but still read as zero, so a column keeps
            // its full 4096 samples.
            ASSERT_EQ(column.samples[line], arrived ? sampleOf(line, column.beam) : 0) << column.beam << "/" << line;
        }
    }
}

// A ping with every other line missing would ask for each run apart; one
// tail sends at most the cap, merged so that every missing line is covered.
TEST_F(LmrPingReassembly, RetryRequestsOfOneTailAreCappedAndCoverEveryMissingLine)
{
    start(1);
    sonar->setRetryEnabled(true);
    HeadFields head;
    head.endLine = 1000;
    std::vector<uint16_t> even;
    for (uint16_t i = 0; i < 1000; i += 2)
        even.push_back(i);
    sendPing(head, even);
    std::vector<RetryRequest> runs;
    // The request for the whole ping is left out, because the cap is compared with the line
    // requests alone.
    for (const auto& r : retries())
        if (r.type == 1)
            runs.push_back(r);
    ASSERT_LE(runs.size(), LmrPingPath::MaxRetryRequestsPerTail);
    std::vector<bool> covered(1000, false);
    // A merged run also spans lines that did arrive and may reach past the last line, hence the
    // bound of 1000.
    for (const auto& r : runs)
        for (uint32_t line = r.first; line < uint32_t{r.first} + r.count && line < 1000; ++line)
            covered[line] = true;
    for (uint16_t line = 1; line < 1000; line += 2)
        ASSERT_TRUE(covered[line]) << line;
    // The 500 odd lines are 500 separate runs, and merging two runs saves one request, so the
    // counter equals 500 less those sent.
    EXPECT_EQ(sonar->pingPath().retryRequestsCoalesced(), 500u - runs.size());

    // An ordinary loss is asked for as it is.
    clearRecords();
    // The first ping's requests must go, since the checks below read the list from its start.
    transport().clearSent();
    head.pingId = 1;
    sendPing(head, allBut(1000, {10, 11, 500}));
    EXPECT_EQ(retries()[0], (RetryRequest{1, 10, 2}));
    EXPECT_EQ(retries()[1], (RetryRequest{1, 500, 1}));
}

// A split-sector sonar in a beam-column mode: its heads and columns go
// straight to the host, and so does its tail record.
TEST_F(LmrPingReassembly, SplitSectorSonarInBeamColumnModeDeliversItsTailRecord)
{
    start(2);
    // The head type decides whether the sonar splits its sector, so it is set before the ping is
    // sent.
    sonar->SetHeadType(29);   // high frequency: two half pings
    ASSERT_TRUE(sonar->IsSplitSector());
    network->SetHandlerFunction(&columnHandler);
    g_columns.clear();
    g_types.clear();
    HeadFields head;
    head.beams = 32;
    sendPing(head, allBut(10, {}));
    EXPECT_EQ(g_columns.size(), 32u);
    // Exactly one: the tail record must be neither held back for a second half nor given twice.
    EXPECT_EQ(std::count(g_types.begin(), g_types.end(), handler::PingTail), 1);
}

} // namespace
} // namespace lmr::test
