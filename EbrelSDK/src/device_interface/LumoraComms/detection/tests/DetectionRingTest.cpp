// The detection ring against a recording host: records put together from
// their two parts in either order, gaps asked for again and filled, parts
// that do not belong, the sonar's restart and the profiler's time-out.
#include "detection/DetectionReception.h"
#include "wire/ByteOrder.h"

#include "sonarsim/DetectionRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace lmr::detection {
namespace {

using sonarsim::DetectionRecord;
namespace rec = record;

struct RecordingHost : IDetectionHost {
    void onDetectionToggles(bool table, bool modifier) override { toggles.push_back({table, modifier}); }
    void resendConfiguration() override { ++resends; }
    void sendReRequest(uint32_t sequence) override { reRequests.push_back(sequence); }
    void awaitedRecordComplete() override { profileTiming = 0; }
    bool rollInputs(double, uint16_t, RollInputs& inputs) override
    {
        if (!roll)
            return false;
        inputs = *roll;
        return true;
    }
    void report(const uint8_t* record, uint32_t count) override
    {
        reported.emplace_back(record, record + rec::sizeFor(count));
    }
    void forwardToSurvey(const uint8_t* record, uint32_t count, const survey::ConvertedTime&) override
    {
        surveyed.emplace_back(record, record + rec::sizeFor(count));
    }

    std::vector<uint32_t> reportedSequences() const
    {
        std::vector<uint32_t> out;
        for (const auto& r : reported)
            out.push_back(readU32(r.data(), rec::PingNumberOffset));
        return out;
    }

    std::vector<std::pair<bool, bool>> toggles;
    int resends = 0;
    std::vector<uint32_t> reRequests;
    std::atomic<uint16_t> profileTiming{0};
    std::optional<RollInputs> roll;
    std::vector<std::vector<uint8_t>> reported;
    std::vector<std::vector<uint8_t>> surveyed;
};

DetectionRecord recordOf(uint32_t sequence, size_t beams = 4, bool ring = true)
{
    DetectionRecord r;
    r.sonarId = 0x1234;
    r.sequence = sequence;
    r.ringMode = ring;
    r.word8 = 0xA1B2C3D4;
    r.pingTimeMicroseconds = 5000000 + sequence;
    r.firstLine = 10;
    r.lastLine = 900;
    for (size_t i = 0; i < beams; ++i)
        r.beams.push_back({static_cast<uint32_t>(0x010203 * (i + 1)) & 0xFFFFFF, static_cast<uint16_t>(1000 + i),
                           static_cast<uint8_t>(0x40 + i)});
    return r;
}

class DetectionRingTest : public ::testing::Test {
protected:
    void positions(const DetectionRecord& r, bool again = false)
    {
        const auto m = sonarsim::positionsMessage(r, again);
        ASSERT_TRUE(reception.onMessage(m.data(), m.size()));
    }
    void intensities(const DetectionRecord& r, bool again = false)
    {
        const auto m = sonarsim::intensitiesMessage(r, again);
        ASSERT_TRUE(reception.onMessage(m.data(), m.size()));
    }
    void both(uint32_t sequence, bool again = false)
    {
        positions(recordOf(sequence), again);
        intensities(recordOf(sequence), again);
    }

    RecordingHost host;
    DetectionReception reception{host};
};

TEST_F(DetectionRingTest, SingleRecordIsDeliveredWhenItsSecondPartArrivesInEitherOrder)
{
    for (const bool positionsFirst : {true, false}) {
        SCOPED_TRACE(positionsFirst ? "P then R" : "R then P");
        RecordingHost h;
        DetectionReception r{h};
        const DetectionRecord in = recordOf(positionsFirst ? 7 : 8, 3, false);
        const auto p = sonarsim::positionsMessage(in);
        const auto i = sonarsim::intensitiesMessage(in);
        const auto& first = positionsFirst ? p : i;
        const auto& second = positionsFirst ? i : p;
        r.onMessage(first.data(), first.size());
        EXPECT_TRUE(h.reported.empty());
        r.onMessage(second.data(), second.size());
        ASSERT_EQ(h.reported.size(), 1u);
        const auto& out = h.reported[0];
        ASSERT_EQ(out.size(), rec::sizeFor(3));
        EXPECT_EQ(0, std::memcmp(out.data(), p.data(), 40)) << "header bytes of 'P' are carried";
        for (size_t b = 0; b < 3; ++b) {
            const uint8_t* e = out.data() + rec::HeaderSize + 8 * b;
            EXPECT_EQ(readU32(e, 0), in.beams[b].position);
            EXPECT_EQ(readU16(e, 4), in.beams[b].intensity);
            EXPECT_EQ(e[6], in.beams[b].extra);
            EXPECT_EQ(e[7], 0);
        }
        EXPECT_EQ(h.surveyed.size(), 1u);
        EXPECT_TRUE(h.reRequests.empty());
    }
}

TEST_F(DetectionRingTest, PartWithAnotherEntryCountStartsTheSlotAgain)
{
    positions(recordOf(5, 256, false));
    intensities(recordOf(5, 128, false));
    EXPECT_TRUE(host.reported.empty());
    // The 'P' part was lost with the reset: a second 'R' completes nothing.
    intensities(recordOf(5, 128, false));
    EXPECT_TRUE(host.reported.empty());
    positions(recordOf(5, 128, false));
    EXPECT_EQ(host.reportedSequences(), std::vector<uint32_t>{5});
}

TEST_F(DetectionRingTest, GapIsAskedForAndFilledInOrder)
{
    both(10);
    both(11);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{10, 11}));
    EXPECT_TRUE(host.reRequests.empty());

    both(13);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{10, 11})) << "13 waits for 12";
    EXPECT_EQ(host.reRequests, std::vector<uint32_t>{12});

    // The half of a later record waits behind 12 as well.
    positions(recordOf(14));
    both(12, true);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{10, 11, 12, 13}));
    intensities(recordOf(14));
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(host.resends, 0);
}

TEST_F(DetectionRingTest, GapIsGivenUpAfterSixRequests)
{
    both(10);
    both(11);
    both(13);
    for (uint32_t s = 14; s <= 18; ++s)
        positions(recordOf(s));
    EXPECT_EQ(std::count(host.reRequests.begin(), host.reRequests.end(), 12u), 6);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{10, 11, 13})) << "12 passed over";
    both(19);
    EXPECT_EQ(std::count(host.reRequests.begin(), host.reRequests.end(), 12u), 6);
    EXPECT_EQ(host.resends, 0);
}

TEST_F(DetectionRingTest, SentAgainPartOfNoWaitingSlotIsDropped)
{
    both(20);
    both(21);
    const DetectionRing before = reception.ringSnapshot();
    both(3, true);
    both(40, true);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{20, 21}));
    const DetectionRing after = reception.ringSnapshot();
    for (size_t i = 0; i < DetectionRing::SlotCount; ++i)
        EXPECT_EQ(after.slot(i).sequence(), before.slot(i).sequence());
    EXPECT_EQ(after.lastSequence(), 21u) << "sent-again parts do not move the last sequence";
}

TEST_F(DetectionRingTest, LowerSequenceMeansRestartAndSendsTheConfigurationOnce)
{
    both(30);
    both(31);
    EXPECT_EQ(host.resends, 0);
    both(2);
    EXPECT_EQ(host.resends, 1) << "the second part of 2 is not below 2";
    both(3);
    EXPECT_EQ(host.resends, 1);
    EXPECT_EQ(host.reportedSequences(), (std::vector<uint32_t>{30, 31, 2, 3}));
}

TEST_F(DetectionRingTest, TogglesOfEveryPartArePassedOn)
{
    DetectionRecord r = recordOf(1);
    r.flags = sonarsim::detection::TableLoadToggle;
    positions(r);
    r.flags = sonarsim::detection::ModifierLoadToggle;
    intensities(r);
    EXPECT_EQ(host.toggles, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

TEST_F(DetectionRingTest, MalformedMessagesAreRefused)
{
    const auto p = sonarsim::positionsMessage(recordOf(1));
    const auto r = sonarsim::intensitiesMessage(recordOf(1));
    const auto huge = sonarsim::positionsMessage(recordOf(1, MaximumEntries + 1));
    const struct {
        const char* name;
        const uint8_t* data;
        size_t length;
    } cases[] = {
        {"'P' shorter than its header", p.data(), PositionsHeaderSize - 1},
        {"'R' shorter than its header", r.data(), IntensitiesHeaderSize - 1},
        {"more entries than any sonar has", huge.data(), huge.size()},
        {"empty", p.data(), 0},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(reception.onMessage(c.data, c.length)) << c.name;
    EXPECT_TRUE(host.reported.empty());
    EXPECT_TRUE(host.toggles.empty());
}

TEST_F(DetectionRingTest, ProfilerTimeoutAsksOnceWhenTheCounterRunsOut)
{
    std::atomic<uint16_t> counter{45};
    positions(recordOf(9, 4, false));
    std::vector<uint16_t> seen;
    for (int call = 1; call <= 5; ++call) {
        reception.checkTransferTimeout(counter);
        seen.push_back(counter);
        EXPECT_EQ(host.reRequests.empty(), call < 5) << "call " << call;
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{35, 25, 15, 5, 0}));
    EXPECT_EQ(host.reRequests, std::vector<uint32_t>{9});
    reception.checkTransferTimeout(counter);
    EXPECT_EQ(host.reRequests.size(), 1u);
}

TEST_F(DetectionRingTest, ProfilerTimeoutAsksForTheNextSequenceWhenNothingArrived)
{
    std::atomic<uint16_t> counter{10};
    reception.checkTransferTimeout(counter);
    EXPECT_EQ(host.reRequests, std::vector<uint32_t>{1});
}

TEST_F(DetectionRingTest, RecordCompletedInTimeStopsTheTimeout)
{
    host.profileTiming = 45;
    both(4);   // ring mode does not wait for a profiler's record
    EXPECT_EQ(host.profileTiming, 45);
    positions(recordOf(9, 4, false));
    intensities(recordOf(9, 4, false));
    EXPECT_EQ(host.profileTiming, 0);
    for (int call = 0; call < 6; ++call)
        reception.checkTransferTimeout(host.profileTiming);
    EXPECT_TRUE(host.reRequests.empty());
}

} // namespace
} // namespace lmr::detection
