// Detection records from the sonar simulator through the sonar network over
// loopback: a lost part asked for again and filled in, a record lost for
// good passed over after six requests, a part of another size starting its
// record again, a profiler's overdue record, the sonar's restart answered
// with its configuration, and the roll correction's callbacks. The
// network's clock stands still: the tests run the time-out job themselves.
#include "support/Eventually.h"

#include "detection/DetectionWire.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "wire/ByteOrder.h"

#include "sonarsim/DetectionRecords.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using sonarsim::DetectionGap;
using sonarsim::DetectionRecord;
using testsupport::eventually;

constexpr uint16_t SimulatedId = 0x2468;
constexpr auto Patience = 30s;

class StillClock final : public LmrClock {
public:
    int64_t nowNs() const override { return 1'000'000'000'000; }
};

// The detection records the host's handler receives.
class DetectionRecorder {
public:
    static DetectionRecorder& instance()
    {
        static DetectionRecorder recorder;
        return recorder;
    }
    static void handler(int32_t type, int32_t length, void* data)
    {
        if (type != handler::DetectionData || length < 0 || !data)
            return;
        const auto* bytes = static_cast<const uint8_t*>(data);
        auto& self = instance();
        std::lock_guard<std::mutex> lock(self.m_mutex);
        self.m_records.emplace_back(bytes, bytes + detection::record::sizeFor(static_cast<uint32_t>(length)));
        self.m_changed.notify_all();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, Patience, [&] { return m_records.size() >= count; });
    }
    std::vector<std::vector<uint8_t>> records()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    std::vector<uint32_t> sequences()
    {
        std::vector<uint32_t> out;
        for (const auto& r : records())
            out.push_back(readU32(r.data(), detection::record::PingNumberOffset));
        return out;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<uint8_t>> m_records;
};

DetectionRecord recordOf(uint32_t sequence, uint32_t beams = 256, bool ring = true)
{
    DetectionRecord r;
    r.sonarId = SimulatedId;
    r.sequence = sequence;
    r.ringMode = ring;
    r.pingTimeMicroseconds = 1000000ull * sequence;
    for (uint32_t i = 0; i < beams; ++i)
        r.beams.push_back({sequence * 1000 + i, static_cast<uint16_t>(i * 7 + sequence), static_cast<uint8_t>(i)});
    return r;
}

class LmrDetectionScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        DetectionRecorder::instance().clear();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar simulated;
        simulated.id = SimulatedId;
        simulated.modelCode = 0;
        config.sonars.push_back(simulated);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        sender = std::make_unique<sonarsim::DetectionSender>(*simulator, SimulatedId);
        LmrPlatform platform = LmrPlatform::system();
        platform.clock = std::make_shared<StillClock>();
        network = std::make_unique<CLumoraNetwork>(platform);
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(5);
        sonar = network->GetSonar(SimulatedId);
        // Commands go to the simulator on loopback, never to a default address.
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        sonar->TxToAltIPAddress(1);
        network->SetHandlerFunction(&DetectionRecorder::handler);
    }

    void TearDown() override
    {
        sonar.reset();
        network.reset();
        sender.reset();
        simulator->stop();
        DetectionRecorder::instance().clear();
    }

    void send(uint32_t sequence, DetectionGap gap = DetectionGap::None) { sender->send(recordOf(sequence), gap); }
    static DetectionRecorder& recorder() { return DetectionRecorder::instance(); }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<sonarsim::DetectionSender> sender;
    std::unique_ptr<CLumoraNetwork> network;
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrDetectionScenario, LostPartIsAskedForAndTheRecordsArriveInOrder)
{
    send(1);
    send(2);
    send(3, DetectionGap::Intensities);
    send(4);
    ASSERT_TRUE(recorder().waitFor(4));
    EXPECT_EQ(recorder().sequences(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(sender->reRequests(), std::vector<uint32_t>{3});

    const auto third = recorder().records()[2];
    const DetectionRecord expected = recordOf(3);
    for (uint32_t i = 0; i < 256; i += 51) {
        const uint8_t* e = third.data() + detection::record::HeaderSize + 8 * size_t{i};
        EXPECT_EQ(readU32(e, 0), expected.beams[i].position);
        EXPECT_EQ(readU16(e, 4), expected.beams[i].intensity);
        EXPECT_EQ(e[6], expected.beams[i].extra);
    }
}

TEST_F(LmrDetectionScenario, RecordLostForGoodIsPassedOverAfterSixRequests)
{
    send(1);
    send(2);
    send(3, DetectionGap::Both);
    sender->forget(3);
    for (uint32_t s = 4; s <= 10; ++s)
        send(s);
    ASSERT_TRUE(recorder().waitFor(9));
    EXPECT_EQ(recorder().sequences(), (std::vector<uint32_t>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(sender->waitForReRequests(6, Patience));
    const auto asked = sender->reRequests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 3u), 6);
}

TEST_F(LmrDetectionScenario, LowerSequenceSendsTheConfigurationAgain)
{
    const auto networkConfig = sonarsim::ofTypeAndId(0x31, SimulatedId);
    send(50);
    send(51);
    ASSERT_TRUE(recorder().waitFor(2));
    EXPECT_TRUE(simulator->received(networkConfig).empty());
    send(5);
    ASSERT_TRUE(recorder().waitFor(3));
    EXPECT_EQ(recorder().sequences(), (std::vector<uint32_t>{50, 51, 5}));
    ASSERT_TRUE(simulator->waitForCount(networkConfig, 1, Patience));
    send(6);
    ASSERT_TRUE(recorder().waitFor(4));
    EXPECT_EQ(simulator->received(networkConfig).size(), 1u);
}

TEST_F(LmrDetectionScenario, PartOfAnotherSizeStartsTheRecordAgain)
{
    sender->send(recordOf(1, 256, false), DetectionGap::Intensities);
    sender->send(recordOf(1, 128, false), DetectionGap::Positions);
    // Only a whole record of one size comes through.
    sender->send(recordOf(1, 128, false), DetectionGap::Positions);
    sender->send(recordOf(1, 128, false), DetectionGap::Intensities);
    ASSERT_TRUE(recorder().waitFor(1));
    const auto records = recorder().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), detection::record::sizeFor(128));
}

TEST_F(LmrDetectionScenario, OverdueProfilerRecordIsAskedForOnce)
{
    // A profiler's single record whose 'R' part never comes by itself.
    sender->send(recordOf(1, 256, false), DetectionGap::Intensities);
    sonar->profileTimingCounter() = 25;
    for (int call = 0; call < 3; ++call)
        sonar->CheckTransferTimeout();
    ASSERT_TRUE(recorder().waitFor(1));
    EXPECT_EQ(recorder().sequences(), std::vector<uint32_t>{1});
    EXPECT_EQ(sender->reRequests(), std::vector<uint32_t>{1});
    EXPECT_EQ(sonar->profileTimingCounter(), 0);
    sonar->CheckTransferTimeout();
    EXPECT_EQ(sender->reRequests().size(), 1u);
}

void rollOfTwoDegrees(double, uint16_t, float* roll) { *roll = 2.0f; }
void sectorOfSixtyDegrees(uint16_t, float* first, float* second)
{
    *first = -30.0f;
    *second = 30.0f;
}

TEST_F(LmrDetectionScenario, RollCorrectionNeedsBothCallbacks)
{
    const struct {
        const char* name;
        LmrRollSyncFunction roll;
        LmrSectorAngleSyncFunction sector;
        bool corrected;
    } cases[] = {
        {"no callbacks", nullptr, nullptr, false},
        {"roll only", &rollOfTwoDegrees, nullptr, false},
        {"sector only", nullptr, &sectorOfSixtyDegrees, false},
        {"both", &rollOfTwoDegrees, &sectorOfSixtyDegrees, true},
    };
    network->setActiveRollCorrection(1);
    uint32_t sequence = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network->setRollSyncFunction(c.roll);
        network->setSectorAngleSyncFunction(c.sector);
        recorder().clear();
        send(sequence++);
        ASSERT_TRUE(recorder().waitFor(1));
        const auto record = recorder().records()[0];
        const uint32_t flags = readU32(record.data(), detection::record::FlagsOffset);
        EXPECT_EQ((flags & detection::record::RollCorrectedFlag) != 0, c.corrected);
        int markers = 0;
        for (uint32_t i = 0; i < 256; ++i)
            markers += record[detection::record::HeaderSize + 8 * size_t{i} + 7] != 0;
        EXPECT_EQ(markers, c.corrected ? 2 : 0);
    }
    network->setRollSyncFunction(nullptr);
    network->setSectorAngleSyncFunction(nullptr);
    network->setActiveRollCorrection(0);
}

} // namespace
} // namespace lmr::test
