// Split-sector pings: the two half pings are joined and handed on only
// after both tails.
#include "NetworkFixture.h"
#include "PingBuilders.h"

namespace lmr::test {
namespace {

constexpr uint16_t Id = 0x1234;
constexpr uint16_t HalfBeams = 16;

class LmrSectorPing : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        startWithHandler(1);
        sonar = network->GetSonar(Id);
        sonar->SetHeadType(29);   // high frequency: the wide sector comes as two halves
        ASSERT_TRUE(sonar->IsSplitSector());
        clearRecords();
    }
    static void clearRecords()
    {
        recorder().clear();
        recorder().setMessageCopyLength(8);
    }

    void sendHalf(uint8_t pingId, uint16_t row, bool withHead = true)
    {
        HeadFields head;
        head.pingId = pingId;
        head.pingWordHigh = static_cast<uint16_t>(0x0100 | (row << 9));
        head.beams = HalfBeams;
        if (withHead)
            deliver(pingHead(head));
        for (uint16_t i = 0; i < 10; ++i) {
            auto line = pingLine(Id, pingId, i, HalfBeams);
            for (uint16_t b = 0; b < HalfBeams; ++b)
                line[16 + b] = static_cast<uint8_t>(sampleOf(i, b) + (row == 3 ? 100 : 0));
            deliver(line);
        }
        deliver(pingTail(Id, pingId));
    }

    void expectJoinedPing(uint8_t firstPingId)
    {
        const auto calls = recorder().calls();
        ASSERT_EQ(calls.size(), 12u);
        EXPECT_EQ(calls.front().type, handler::PingHead);
        EXPECT_EQ(calls.back().type, handler::PingTail);
        const auto& head = calls.front().bytes;
        EXPECT_EQ(head[8], firstPingId);
        EXPECT_EQ(readU16(head.data(), 28), 2 * HalfBeams);
        EXPECT_EQ((readU16(head.data(), 8) >> 9) & 3, 0) << "row bits cleared";
        for (uint16_t i = 0; i < 10; ++i) {
            const auto& line = calls[1 + i];
            ASSERT_EQ(line.type, handler::PingLine);
            ASSERT_GE(line.bytes.size(), 16u + 2 * HalfBeams);
            EXPECT_EQ(readU16(line.bytes.data(), 10), i);
            EXPECT_EQ(readU16(line.bytes.data(), 14) >> 7, 2 * HalfBeams / 4);
            for (uint16_t b = 0; b < HalfBeams; ++b) {
                EXPECT_EQ(line.bytes[16 + b], sampleOf(i, b));
                EXPECT_EQ(line.bytes[16 + HalfBeams + b], static_cast<uint8_t>(sampleOf(i, b) + 100));
            }
        }
        const auto& tail = calls.back().bytes;
        EXPECT_EQ(tail[0], 0x61);
        EXPECT_EQ(readU32(tail.data(), 28), 0u);
    }

    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrSectorPing, HalvesAreJoinedAfterTheSecondTail)
{
    sendHalf(5, 1);
    EXPECT_TRUE(recorder().calls().empty()) << "the first half waits for the second";
    sendHalf(6, 3);
    expectJoinedPing(5);
}

TEST_F(LmrSectorPing, LostSecondHeadIsRebuiltAsTheOtherHalf)
{
    sendHalf(5, 1);
    sendHalf(6, 3, false);
    expectJoinedPing(5);
}

TEST_F(LmrSectorPing, ContinuationWithoutFirstHalfIsNotDelivered)
{
    sendHalf(6, 3);
    EXPECT_TRUE(recorder().calls().empty());
}

TEST(LmrSectorPingBuffer, UnknownTypesAreRefusedAndOutOfRangeLinesIgnored)
{
    LmrSectorPingBuffer buffer;
    std::vector<int32_t> delivered;
    buffer.setHost([&](int32_t type, int32_t, const uint8_t*, size_t) { delivered.push_back(type); });
    const auto head = pingHead(HeadFields{1, 4, static_cast<uint16_t>(0x0100 | (1 << 9))});
    EXPECT_FALSE(buffer.Store(2, head.data(), head.size(), 0, 0));
    EXPECT_FALSE(buffer.Store(7, head.data(), head.size(), 0, 0));
    EXPECT_TRUE(buffer.Store(0, head.data(), head.size(), 0, 0));
    auto line = pingLine(1, 4, 2500, 16);
    EXPECT_TRUE(buffer.Store(1, line.data(), line.size(), 0, 0));
    auto foreign = pingLine(1, 9, 3, 16);
    EXPECT_TRUE(buffer.Store(1, foreign.data(), foreign.size(), 0, 0));
    buffer.Release(false);
    EXPECT_EQ(delivered, (std::vector<int32_t>{0, 10})) << "no line was stored";
}

TEST(LmrSectorPingBuffer, ContinuationDataIsCutAtTheSlotSize)
{
    LmrSectorPingBuffer buffer;
    std::vector<std::vector<uint8_t>> lines;
    buffer.setHost([&](int32_t type, int32_t, const uint8_t* record, size_t bytes) {
        if (type == 1)
            lines.emplace_back(record, record + bytes);
    });
    const auto first = pingHead(HeadFields{1, 4, static_cast<uint16_t>(0x0100 | (1 << 9))});
    const auto second = pingHead(HeadFields{1, 5, static_cast<uint16_t>(0x0100 | (3 << 9))});
    buffer.Store(0, first.data(), first.size(), 0, 0);
    const auto wide = pingLine(1, 4, 0, 1600);
    buffer.Store(1, wide.data(), wide.size(), 0, 0);
    buffer.Store(0, second.data(), second.size(), 0, 0);
    const auto more = pingLine(1, 5, 0, 1600);
    buffer.Store(1, more.data(), more.size(), 0, 0);
    buffer.Release(false);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 16u + 0x1FF * 4) << "the host may read the header and every sample the length word counts";
    EXPECT_EQ(readU16(lines[0].data(), 14) >> 7, 0x1FF) << "as many samples as the length word can count";
    EXPECT_EQ(lines[0][16 + 1600], sampleOf(0, 0)) << "the continuation starts after the first part";
}

} // namespace
} // namespace lmr::test
