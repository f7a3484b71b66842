// A session of the simulated sonar (on loopback, in a private network
// namespace) recorded by the running back end into a log set and replayed
// from the set's description as bus messages.
#include "RecorderTestSupport.h"

#include "BusClient.h"
#include "FreshController.h"

#include "console/ClientApi.h"
#include "console/CommonDevice.h"
#include "console/DeviceController.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"

#include "sonarsim/SonarSimulator.h"
#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace console;
using namespace std::chrono_literals;
using testsupport::eventually;

namespace {

// Runs the whole back end through the shared DeviceController against a simulated sonar and
// follows status records through it. The simulator's records reach StatusSonar, which wraps each
// one in a status message and puts it on the bus; LiveStatus keeps the bytes as the reference,
// while the log set recorder writes them. The test then stops the recording, replays the set from
// its description and looks up every replayed record in the live list. Delivery runs beside the
// test, so each stage is awaited before the next begins.
constexpr uint16_t kSonarId = 9;
constexpr uint32_t kLibraryStatusRecord = 3;

// Stands in for the imaging-sonar family: republishes the library's status
// record as the back end's sonar status message, the record in its status part.
class StatusSonar : public CommonDevice {
public:
    explicit StatusSonar(uint16_t id) : CommonDevice(id, 12, 1) {}
    void process() override {}
    // Parameters and properties are accepted with 0 and ignored; the two getters leave the
    // caller's buffer as it was.
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getProperty(uint32_t, uint32_t, void*) override { return 0; }
    void onMessage(uint32_t, uint32_t type, int32_t, const uint8_t* data) override
    {
        if (type != kLibraryStatusRecord || !data)
            return;
        markUpdated();
        VQF::LumoraSonarStatusMessage message;
        // Only the status part is filled; the header keeps its constructed values up to the send.
        // LiveStatus and the replay comparison cut out the same offset and size, so all three deal
        // with the same bytes.
        std::memcpy(reinterpret_cast<uint8_t*>(&message) + rectest::kStatusRecordOffset, data, sonarsim::kSonarStatusSize);
        sendMessage(*this, reinterpret_cast<CommonInterfaceHeader&>(message.header), MsgSonarStatus, message.size(),
                    reinterpret_cast<const uint8_t*>(&message));
    }
};

// The status part of every sonar status message seen live.
class LiveStatus {
public:
    // The callback holds a bare pointer to this object, so the object must outlive the client that
    // uses it. In the test it is declared before the client and is therefore destroyed after it.
    ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            if (type != MsgSonarStatus || length != int32_t(sizeof(VQF::LumoraSonarStatusMessage)) || !data)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_records.emplace_back(data + rectest::kStatusRecordOffset,
                                   data + rectest::kStatusRecordOffset + sonarsim::kSonarStatusSize);
        };
    }
    // Returns a snapshot copied under the lock, so the caller can walk it while messages still
    // arrive. Iterators from two calls belong to different vectors and must not be mixed.
    std::vector<std::vector<uint8_t>> records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_records;
};

} // namespace

using SonarSessionRecording = consoletest::FreshController;

TEST_F(SonarSessionRecording, TheSimulatedSonarsStatusIsRecordedIntoALogSetAndReplayed)
{
    DeviceFactories factories;
    // Set before the change to Standard, so that the factory is in place when the back end starts
    // running.
    factories.remV4LumoraDevice = [](uint16_t id, uint32_t) { return std::make_shared<StatusSonar>(id); };
    DeviceController::instance().setFactories(factories);
    LiveStatus live;
    consoletest::BusClient broadcast(kStatusNode, live.callback());
    ASSERT_EQ(broadcast.status(), 0u);
    rectest::RecorderListener seen;
    consoletest::BusClient logSet(kLogSetRecorderNode, seen.callback());
    ASSERT_EQ(logSet.status(), 0u);

    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    config.sonars.push_back(sonar);
    config.statusInterval = 50ms;
    sonarsim::SonarSimulator simulator(config);
    simulator.start();
    DeviceController::instance().setState(runstate::Standard);
    ASSERT_TRUE(eventually([&] { return !live.records().empty(); }));

    rectest::ScratchFolder folder;
    // The cast gives null if the node holds another kind of device, which the next line catches
    // before writing() and state() are used.
    auto recorder = std::dynamic_pointer_cast<HalvornLogger>(DeviceController::instance().nodeTable().at(kLogSetRecorderNode));
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorders::recordLogSet(logSet.get(), folder.path("session"), {}), 0u);
    // The worker starts the recording on its next pass; eight statuses after it writes.
    ASSERT_TRUE(eventually([&] { return recorder->writing(); }));
    // Counted only once the recorder is writing, so statuses that came earlier do not pass for
    // recorded ones. At one status per 50 ms, eight more take about 400 ms.
    const size_t atStart = live.records().size();
    ASSERT_TRUE(eventually([&] { return live.records().size() >= atStart + 8; }));
    ASSERT_EQ(recorders::stopLogSet(logSet.get()), 0u);
    ASSERT_TRUE(eventually([&] { return seen.count(MsgFilesFinished) == 1; }));
    const auto recordedLive = live.records();
    const std::string description = seen.ofType(MsgFilesFinished)[0].text;

    ASSERT_EQ(recorders::replayFile(logSet.get(), description), 0u);
    ASSERT_TRUE(eventually([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        // The empty check has to come first, because back() on an empty vector is undefined.
        // Progress 100 alone is not enough: the records received must also equal the total of the
        // latest list.
        return !lists.empty() && lists.back().progress == 100 && seen.count(MsgRecordedV4Data) == lists.back().total;
    })) << "replayed " << seen.count(MsgRecordedV4Data) << " of "
        << (seen.count(MsgReplayFileList) ? seen.ofType(MsgReplayFileList).back().total : 0u) << "; state "
        << recorder->state() << "; errors " << seen.count(MsgRecorderError) << " "
        << (seen.count(MsgRecorderError) ? seen.ofType(MsgRecorderError).back().text : std::string()) << "; replay open "
        << (seen.count(MsgReplayConfiguration) ? "asked" : "not asked");
    EXPECT_GE(seen.count(MsgRecordedV4Data), 4u);
    // Every replayed status is one seen live, in the order they came, numbered from 0.
    const auto replayed = seen.ofType(MsgRecordedV4Data);
    // The search resumes behind the last match, so gaps pass but a swap fails. With A B C D live,
    // a replay of B D matches at 1 and 3; for D B the search for B would start after D and find
    // nothing.
    auto from = recordedLive.begin();
    for (size_t i = 0; i < replayed.size(); ++i) {
        EXPECT_EQ(replayed[i].number, i);
        const auto at = replayed[i].bytes.begin() + rectest::kStatusRecordOffset;
        const std::vector<uint8_t> record(at, at + sonarsim::kSonarStatusSize);
        from = std::find(from, recordedLive.end(), record);
        ASSERT_NE(from, recordedLive.end()) << "replayed status " << i << " was not seen live, or out of order";
        ++from;
        EXPECT_EQ(+replayed[i].header.deviceId, kSonarId);
    }

    DeviceController::instance().setState(runstate::Stop);
    // The back end is given time to drop its status node before the simulator goes away, so the
    // sonar outlasts its consumer.
    ASSERT_TRUE(eventually([] { return !DeviceController::instance().nodeTable().at(kStatusNode); }));
    simulator.stop();
}
