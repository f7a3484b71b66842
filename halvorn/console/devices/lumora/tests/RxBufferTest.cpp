#include "RecordBuilders.h"
#include "RecordingLibrary.h"

#include "devices/lumora/LmrRxBuffer.h"
#include "devices/lumora/LumoraStatus.h"
#include "devices/lumora/VqfTargetImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumoratest {
namespace {

using console::LmrRxBuffer;
using console::LumoraStatus;
using console::PingBuffer;
using console::PingQueue;

class RxBufferTest : public ::testing::Test {
protected:
    static constexpr std::size_t kPool = 3;

    RxBufferTest()
    {
        for (std::size_t i = 0; i < kPool; ++i) {
            pool.push_back(std::make_unique<PingBuffer>());
            freeQueue.push(pool.back().get());
        }
        rx.setPause([this](std::chrono::nanoseconds step) {
            ++pauses;
            paused += step;
        });
        rx.setCompletionCallback([this] { ++completions; });
        library.modFrequency = 900000;
        library.aperture = 130;
        library.beamAngles = {-0.5f, -0.25f, 0.25f, 0.5f};
    }

    void feed(const Record& r, void (LmrRxBuffer::*stage)(const uint8_t*, int32_t, bool), bool primary = true,
              int32_t length = -1)
    {
        (rx.*stage)(r.data(), length, primary);
    }
    void line(const Record& r, bool primary = true)
    {
        rx.onPingLine(r.data(), static_cast<int32_t>(r.size() - 16), primary);
    }
    PingBuffer* front()
    {
        PingBuffer* buffer = nullptr;
        return freeQueue.front(buffer) ? buffer : nullptr;
    }

    std::vector<std::unique_ptr<PingBuffer>> pool;
    PingQueue fullQueue;
    PingQueue freeQueue;
    LumoraStatus status;
    RecordingLibrary library;
    LmrRxBuffer rx { fullQueue, freeQueue, status, library };
    int pauses = 0;
    std::chrono::nanoseconds paused { 0 };
    int completions = 0;
};

TEST_F(RxBufferTest, WholePingMovesToTheFullQueueWithTheSonarsGeometry)
{
    const Record head = pingHead({});
    rx.onPingHead(head.data(), -1);
    for (uint16_t i = 0; i < 4; ++i)
        line(pingLine(1, i, 8, static_cast<uint8_t>(10 + i)));
    rx.onPingTail(pingTail(1).data(), -1, true);

    ASSERT_EQ(fullQueue.size(), 1u);
    PingBuffer* done = nullptr;
    ASSERT_TRUE(fullQueue.tryPop(done));
    EXPECT_EQ(done, pool[0].get());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(done->state, PingBuffer::Idle);
    EXPECT_EQ(done->linesReceived, 4);
    EXPECT_EQ(done->modulationFrequency, 900000);
    EXPECT_FLOAT_EQ(done->aperture, 130.0f);
    EXPECT_EQ(done->beamCount, 4);
    EXPECT_FLOAT_EQ(done->beamAngles[3], 0.5f);
    EXPECT_EQ(done->lines[2].data[0], 12);
    EXPECT_EQ(rx.lostLineAverage(), 0.0);
    EXPECT_EQ(freeQueue.size(), kPool - 1);
}

// A ping whose every row arrived whole becomes its image without a copy of
// its rows; any other is built from the line slots. Either way the image is
// what the slots give, rows that did not arrive whole keeping what the
// image held before.
TEST_F(RxBufferTest, AWholePingIsHandedToItsImageAndAnyOtherIsBuiltFromItsSlots)
{
    constexpr uint16_t kLines = 6;
    constexpr uint8_t kBefore = 0xEE;
    struct Case {
        const char* name;
        int missingRow;     // a row that never arrives, or -1
        int faultyRow;      // a row whose word announces an error, or -1
        int shortRow;       // a row with fewer bytes than it announces, or -1
        int repeatedRow;    // a row that arrives twice, or -1
        bool handedOver;
    };
    const Case cases[] = {
        {"every row whole", -1, -1, -1, -1, true},
        {"a row sent again", -1, -1, -1, 2, true},
        {"a row missing", 3, -1, -1, -1, false},
        {"a row with an error", -1, 1, -1, -1, false},
        {"a row cut short", -1, -1, 4, -1, false},
    };
    uint8_t pingId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadFields fields;
        fields.pingId = pingId;
        fields.endLine = kLines;
        fields.beams = 4;
        rx.onPingHead(pingHead(fields).data(), -1);
        for (uint16_t i = 0; i < kLines; ++i) {
            if (i == c.missingRow)
                continue;
            const auto fill = static_cast<uint8_t>(pingId * 16 + i);
            if (i == c.faultyRow) {
                line(pingLine(pingId, i, 4, fill, 0, (1 << 7) | 4 | 1));
            } else if (i == c.shortRow) {
                Record cut = pingLine(pingId, i, 4, fill);
                rx.onPingLine(cut.data(), 2, true);
            } else {
                line(pingLine(pingId, i, 4, fill));
                if (i == c.repeatedRow)
                    line(pingLine(pingId, i, 4, fill));
            }
        }
        rx.onPingTail(pingTail(pingId).data(), -1, true);
        PingBuffer* done = nullptr;
        ASSERT_TRUE(fullQueue.tryPop(done));

        console::VqfTargetImage converter(library);
        VQF::GLogTargetImage image;
        image.mainImage.pixels.assign(4u * kLines, kBefore);
        const uint8_t* before = image.mainImage.pixels.data();
        ASSERT_TRUE(converter.fromPing(image, done));
        EXPECT_EQ(image.mainImage.pixels.data() != before, c.handedOver);

        // What the slots alone give, over the same earlier image.
        VQF::GLogTargetImage fromSlots;
        fromSlots.mainImage.pixels.assign(4u * kLines, kBefore);
        const uint8_t* slotsBefore = fromSlots.mainImage.pixels.data();
        ASSERT_TRUE(converter.fromPing(fromSlots, done));   // a ping is handed over once at most
        EXPECT_EQ(fromSlots.mainImage.pixels.data(), slotsBefore);
        EXPECT_EQ(image.mainImage.pixels, fromSlots.mainImage.pixels);
        for (uint16_t i = 0; i < kLines; ++i) {
            // A row cut short still gives the bytes it carried.
            const bool arrived = i != c.missingRow && i != c.faultyRow;
            EXPECT_EQ(image.mainImage.pixels[4u * i], arrived ? pingId * 16 + i : kBefore) << "row " << i;
        }
        freeQueue.push(done);
        ++pingId;
    }
}

// A head may promise more lines than the buffer has slots (3,617 at 30 m):
// the lines past the slots are not kept, and the image's rows past them keep
// what the image held, zero where it held nothing. When every kept row
// arrived whole, the image takes them from the ping's rows, not from the
// slots; any other ping is built from the slots. Both give the same image.
TEST_F(RxBufferTest, APingOfMoreLinesThanSlotsTakesItsKeptRowsWhole)
{
    constexpr uint16_t kBeams = 4;
    constexpr uint16_t kLines = 3617;
    constexpr std::size_t kKept = PingBuffer::kLineSlots;
    constexpr uint8_t kBefore = 0xEE;
    constexpr uint8_t kSlotMark = 0x77;
    struct Case {
        const char* name;
        int missingRow;           // a kept row that never arrives, or -1
        std::size_t earlierRows;  // rows of the image before the ping
        bool fromRows;
    };
    // The pool's buffers come round in turn: the fourth ping's rows are held
    // in the vector the first one's image gave back, full of what it held.
    const Case cases[] = {
        {"every kept row whole", -1, kLines, true},
        {"a kept row missing", 1000, kLines, false},
        {"every kept row whole, an image of kept rows only before", -1, kKept, true},
        {"every kept row whole, a shorter image before", -1, 3000, true},
        {"the last kept row missing, a shorter image before", static_cast<int>(kKept) - 1, 3000, false},
    };
    uint8_t pingId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadFields fields;
        fields.pingId = pingId;
        fields.endLine = kLines;
        fields.beams = kBeams;
        rx.onPingHead(pingHead(fields).data(), -1);
        const auto fillOf = [&](std::size_t row) { return static_cast<uint8_t>(pingId * 16 + row % 7); };
        for (uint16_t i = 0; i < kLines; ++i)
            if (i != c.missingRow)
                line(pingLine(pingId, i, kBeams, fillOf(i)));
        rx.onPingTail(pingTail(pingId).data(), -1, true);
        PingBuffer* done = nullptr;
        ASSERT_TRUE(fullQueue.tryPop(done));
        // Marks one slot: an image built from the slots shows it, one taken
        // from the rows does not.
        done->lines[7].data[0] = kSlotMark;

        console::VqfTargetImage converter(library);
        VQF::GLogTargetImage image;
        image.mainImage.pixels.assign(std::size_t(kBeams) * c.earlierRows, kBefore);
        ASSERT_TRUE(converter.fromPing(image, done));
        const auto& pixels = image.mainImage.pixels;
        ASSERT_EQ(pixels.size(), std::size_t(kBeams) * kLines);
        EXPECT_EQ(pixels[kBeams * 7], c.fromRows ? fillOf(7) : kSlotMark);
        // The missing row shows what its slot holds from an earlier ping of
        // this buffer; the comparison with the slots below covers it.
        for (std::size_t row = 0; row < kLines; ++row) {
            if (static_cast<int>(row) == c.missingRow)
                continue;
            const uint8_t expected = row < kKept ? fillOf(row) : row < c.earlierRows ? kBefore : 0;
            ASSERT_EQ(pixels[kBeams * row + 1], expected) << "row " << row;
        }

        // The slots alone, over the same earlier image (the rows are taken once at most).
        done->lines[7].data[0] = fillOf(7);
        VQF::GLogTargetImage fromSlots;
        fromSlots.mainImage.pixels.assign(std::size_t(kBeams) * c.earlierRows, kBefore);
        ASSERT_TRUE(converter.fromPing(fromSlots, done));
        image.mainImage.pixels[kBeams * 7] = fillOf(7);
        EXPECT_EQ(image.mainImage.pixels, fromSlots.mainImage.pixels);
        freeQueue.push(done);
        ++pingId;
    }
}

TEST_F(RxBufferTest, HeadWaitsTenAttemptsForAFreeBufferThenIsDropped)
{
    PingBuffer* buffer = nullptr;
    while (freeQueue.tryPop(buffer))
        fullQueue.push(buffer);
    rx.onPingHead(pingHead({}).data(), -1);
    EXPECT_EQ(pauses, LmrRxBuffer::kHeadAttempts);
    EXPECT_EQ(paused, std::chrono::milliseconds(100));
    EXPECT_EQ(fullQueue.size(), kPool);
    for (auto& pooled : pool)
        EXPECT_EQ(pooled->headsReceived, 0);
}

TEST_F(RxBufferTest, LineIndexAndLengthAreCheckedBeforeStoring)
{
    rx.onPingHead(pingHead({}).data(), -1);
    PingBuffer& buffer = *front();

    line(pingLine(1, 2499, 8, 0x55));
    EXPECT_EQ(buffer.lines[2499].data[7], 0x55);

    line(pingLine(1, 2500, 8, 0x66));   // counted, not stored
    EXPECT_EQ(buffer.linesReceived, 2);

    // A line word of 0xFFFF announces 2,044 bytes; the 2,045th stays as it was.
    rx.onPingLine(pingLine(1, 3, 2048, 0x77, 0, 0xFFFF).data(), 2048, true);
    EXPECT_EQ(buffer.lines[3].data[2043], 0x77);
    EXPECT_EQ(buffer.lines[3].data[2044], 0);

    // A record shorter than its line word announces is copied only as far as it goes.
    const Record shortLine = pingLine(1, 4, 8, 0x88, 0, (64 << 7) | 4);
    rx.onPingLine(shortLine.data(), 8, true);
    EXPECT_EQ(buffer.lines[4].data[7], 0x88);
    EXPECT_EQ(buffer.lines[4].data[8], 0);

    // Another ping's line is ignored, and so is a line without a length.
    line(pingLine(9, 5, 8, 0x99));
    rx.onPingLine(pingLine(1, 6, 8, 0x99).data(), -1, true);
    EXPECT_EQ(buffer.lines[5].data[0], 0);
    EXPECT_EQ(buffer.lines[6].data[0], 0);
    EXPECT_EQ(buffer.linesReceived, 4);
}

TEST_F(RxBufferTest, ShortRecordsAreDropped)
{
    const Record head = pingHead({});
    rx.onPingHead(head.data(), 47);
    EXPECT_EQ(front()->headsReceived, 0);
    rx.onPingHead(head.data(), 48);
    rx.onPingTail(pingTail(1).data(), 35, true);
    EXPECT_EQ(fullQueue.size(), 0u);
}

TEST_F(RxBufferTest, LostLineAverageCoversTheLastTwentyFivePings)
{
    HeadFields fields;
    fields.endLine = 100;
    // One ping that lost half its lines, then 25 whole ones.
    for (int ping = 0; ping < 26; ++ping) {
        fields.pingId = static_cast<uint8_t>(ping + 1);
        rx.onPingHead(pingHead(fields).data(), -1);
        rx.onPingTail(pingTail(fields.pingId, ping == 0 ? 50 : 0).data(), -1, true);
        if (ping == 0) {
            EXPECT_DOUBLE_EQ(rx.lostLineAverage(), 50.0);
        } else if (ping == 1) {
            EXPECT_DOUBLE_EQ(rx.lostLineAverage(), 25.0);
        }
        PingBuffer* done = nullptr;
        ASSERT_TRUE(fullQueue.tryPop(done));
        freeQueue.push(done);
    }
    EXPECT_DOUBLE_EQ(rx.lostLineAverage(), 0.0);
    EXPECT_EQ(+status.record().lostLinePercent, 0);
    EXPECT_EQ(rx.tailsCounted(), 26);
}

// The pings handed on tell by their ids which never came: one whose head
// found no free buffer, one whose tail never came, one that lost lines, and
// one that came with its zoom child only after the next began.
TEST_F(RxBufferTest, PingsNotHandedOnWholeAreCountedLost)
{
    HeadFields fields;
    const auto whole = [&](uint8_t id, uint32_t lostLines = 0) {
        fields.pingId = id;
        rx.onPingHead(pingHead(fields).data(), -1);
        for (uint16_t i = 0; i < 4; ++i)
            line(pingLine(id, i, 8, 1));
        rx.onPingTail(pingTail(id, lostLines).data(), -1, true);
        PingBuffer* done = nullptr;
        ASSERT_TRUE(fullQueue.tryPop(done)) << "ping " << int(id);
        freeQueue.push(done);
    };
    whole(1);
    whole(2);
    EXPECT_EQ(rx.lostPings(), 0u);

    // Ping 3 finds every buffer taken: its records are dropped.
    std::vector<PingBuffer*> taken;
    PingBuffer* buffer = nullptr;
    while (freeQueue.tryPop(buffer))
        taken.push_back(buffer);
    fields.pingId = 3;
    rx.onPingHead(pingHead(fields).data(), -1);
    rx.onPingTail(pingTail(3).data(), -1, true);
    for (PingBuffer* b : taken)
        freeQueue.push(b);
    // Ping 4's tail never comes; ping 5 starts on the same buffer.
    fields.pingId = 4;
    rx.onPingHead(pingHead(fields).data(), -1);
    line(pingLine(4, 0, 8, 1));
    whole(5);
    EXPECT_EQ(rx.lostPings(), 2u);

    // Ping 6 is handed on with two lines that never arrived.
    whole(6, 2);
    EXPECT_EQ(rx.lostPings(), 3u);
    whole(7);
    EXPECT_EQ(rx.lostPings(), 3u);

    // Restarted (the device took no pings for a while): the gap to 40 is not counted.
    rx.restartLossCount();
    whole(40);
    whole(42);
    EXPECT_EQ(rx.lostPings(), 4u);
}

TEST_F(RxBufferTest, HeadWithoutLinesDoesNotPoisonTheAverage)
{
    HeadFields fields;
    fields.endLine = 0;
    rx.onPingHead(pingHead(fields).data(), -1);
    rx.onPingTail(pingTail(1, 5).data(), -1, true);
    EXPECT_DOUBLE_EQ(rx.lostLineAverage(), 0.0);
}

TEST_F(RxBufferTest, PingWaitsForItsZoomChild)
{
    rx.onPingHead(pingHead({}).data(), -1);
    rx.onSecondaryPingHead(secondaryHead(1, 0, 3, 0, 3).data(), -1);
    line(pingLine(1, 0, 4, 1, 0), false);
    PingBuffer* child = front()->child(0, false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->state, PingBuffer::ReceivingLines);

    rx.onPingTail(pingTail(1).data(), -1, true);
    EXPECT_EQ(fullQueue.size(), 0u);

    rx.onPingTail(pingTail(1).data(), -1, false);
    EXPECT_EQ(fullQueue.size(), 1u);
    EXPECT_EQ(completions, 1);
}

// The back end marks its next buffer as expecting a ping after each
// configuration it sends, whenever that falls between a ping's streams.
TEST_F(RxBufferTest, AConfigurationSentBetweenAPingsStreamsLosesNeitherStream)
{
    enum class ResetAt { BeforeZoom, AfterZoomHead, AfterZoomTail, AfterMainHead, AfterMainLines };
    for (const ResetAt at : {ResetAt::BeforeZoom, ResetAt::AfterZoomHead, ResetAt::AfterZoomTail,
                             ResetAt::AfterMainHead, ResetAt::AfterMainLines}) {
        const auto resetIf = [&](ResetAt here) {
            if (here == at)
                rx.resetPings(true);
        };
        const std::size_t queued = fullQueue.size();
        resetIf(ResetAt::BeforeZoom);
        // The zoom stream first, then the main stream, as the sonar may send them.
        rx.onSecondaryPingHead(secondaryHead(1, 0, 3, 0, 3).data(), -1);
        resetIf(ResetAt::AfterZoomHead);
        line(pingLine(1, 0, 4, 1, 0), false);
        rx.onPingTail(pingTail(1).data(), -1, false);
        resetIf(ResetAt::AfterZoomTail);
        rx.onPingHead(pingHead({}).data(), -1);
        resetIf(ResetAt::AfterMainHead);
        line(pingLine(1, 0, 4, 1, 0));
        resetIf(ResetAt::AfterMainLines);
        rx.onPingTail(pingTail(1).data(), -1, true);
        ASSERT_EQ(fullQueue.size(), queued + 1) << "reset at " << int(at);
        PingBuffer* done = nullptr;
        ASSERT_TRUE(fullQueue.tryPop(done));
        EXPECT_NE(done->child(0, false), nullptr) << "reset at " << int(at);
        // The consumer hands the buffer back, as the back end does.
        done->clearChildren();
        freeQueue.push(done);
    }
}

TEST_F(RxBufferTest, SecondaryRecordsWithoutAChildOrWithAnotherSubIndexAreIgnored)
{
    rx.onPingHead(pingHead({}).data(), -1);
    line(pingLine(1, 0, 4, 1, 0), false);
    Record other = secondaryHead(1, 0, 3, 0, 3);
    putU16(other, 8, static_cast<uint16_t>((1 << 11) | 1));
    rx.onSecondaryPingHead(other.data(), -1);
    EXPECT_FALSE(front()->hasChild());
    EXPECT_EQ(front()->linesReceived, 0);
}

TEST_F(RxBufferTest, SpeedOfSoundComesFromHeadsThatGiveIt)
{
    HeadFields fields;
    fields.speedTenths = 14925;
    rx.onPingHead(pingHead(fields).data(), -1);
    EXPECT_FLOAT_EQ(rx.measuredSpeedOfSound(), 1492.5f);
    fields.speedTenths = 0;
    rx.onPingHead(pingHead(fields).data(), -1);
    EXPECT_FLOAT_EQ(rx.measuredSpeedOfSound(), 1492.5f);

    status.update(statusRecord(0, 39).data());
    fields.speedTenths = 15100;
    rx.onPingHead(pingHead(fields).data(), -1);
    EXPECT_FLOAT_EQ(rx.measuredSpeedOfSound(), 1492.5f);
}

TEST_F(RxBufferTest, BeamCountFollowsModelAndFirmware)
{
    struct Case {
        uint8_t type;
        uint16_t version;
        uint8_t headByte9;
        uint16_t beams;
    };
    const Case cases[] = {
        {29, 0x1000, 0, 512}, {40, 0x1000, 0, 512}, {28, 0x1403, 0, 512}, {28, 0x1402, 0, 256},
        {33, 0x1503, 0, 512}, {33, 0x1502, 0, 256}, {49, 0x1000, 1, 80},  {49, 0x1000, 0, 128},
        {39, 0x1000, 1, 128}, {3, 0x1403, 0, 256},
    };
    for (const Case& c : cases) {
        status.update(statusRecord(0, c.type, c.version).data());
        HeadFields fields;
        fields.byte9 = c.headByte9;
        rx.onPingHead(pingHead(fields).data(), -1);
        EXPECT_EQ(rx.beamCount(), c.beams) << "type " << int(c.type) << " version " << std::hex << c.version;
    }
}

TEST(PingBufferTest, StatesAndChildren)
{
    PingBuffer buffer;
    EXPECT_EQ(buffer.head[0], 0x41);
    EXPECT_EQ(buffer.lines[2499].header[0], 0x42);
    EXPECT_EQ(buffer.child(1, true), nullptr);
    EXPECT_EQ(buffer.child(0, false), nullptr);
    PingBuffer* child = buffer.child(0, true);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(buffer.child(0, true), child);

    buffer.setState(2, PingBuffer::Complete, 0);
    child->state = PingBuffer::HeadReceived;
    EXPECT_FALSE(buffer.isComplete());
    child->state = PingBuffer::Complete;
    EXPECT_TRUE(buffer.isComplete());
    EXPECT_EQ(child->state, PingBuffer::Idle);

    buffer.setState(0, PingBuffer::Expecting);
    EXPECT_EQ(child->state, PingBuffer::Idle);
    buffer.clearChildren();
    EXPECT_FALSE(buffer.hasChild());
}

} // namespace
} // namespace lumoratest
