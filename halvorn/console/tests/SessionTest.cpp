// The back end on the real sonar library, fed by the sonar simulator on
// loopback (inside a private network namespace).
#include "support/Eventually.h"
#include "BusClient.h"
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/LumoraSession.h"

#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace console;
using namespace std::chrono_literals;
using consoletest::MessageLog;

namespace {

using testsupport::eventually;

// Must stay below 256. The record built by hand in the second test holds it in one byte with a
// zero high byte, and the session's handler compares byte 2 alone.
constexpr uint16_t kSonarId = 7;
constexpr uint8_t kStatusRecordType = 3;

// Stands in for the imaging-sonar family: republishes the library's status
// record as the back end's sonar status message.
class StatusEchoSonar : public console::CommonDevice {
public:
    explicit StatusEchoSonar(uint16_t id) : CommonDevice(id, 12, 1) {}
    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getProperty(uint32_t, uint32_t, void*) override { return 0; }
    // The length argument is ignored, so the copy relies on a record of this type having at least
    // kSonarStatusSize bytes. Other record types are dropped before the data is touched.
    void onMessage(uint32_t, uint32_t type, int32_t, const uint8_t* data) override
    {
        if (type != kStatusRecordType)
            return;
        markUpdated();
        // Header and record go out as one block of sizeof(message) bytes. The test expects exactly
        // header size plus record size, so a member that brings padding would break it.
        struct {
            CommonInterfaceHeader header;
            uint8_t record[sonarsim::kSonarStatusSize];
        } message;
        std::memcpy(message.record, data, sizeof(message.record));
        sendMessage(*this, message.header, MsgSonarStatus, sizeof(message), reinterpret_cast<const uint8_t*>(&message));
    }
};

sonarsim::SimulatorConfig oneSonar()
{
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    config.sonars.push_back(sonar);
    // A short interval keeps the waits brief: the two or three records a test waits for take a few
    // tenths of a second.
    config.statusInterval = 100ms;
    return config;
}

} // namespace

using Session = consoletest::FreshController;

TEST_F(Session, SimulatedSonarStatusReachesABusClientAsTheBackEndsMessage)
{
    std::atomic<int> created { 0 };
    DeviceFactories factories;
    factories.remV4LumoraDevice = [&](uint16_t id, uint32_t) {
        ++created;
        return std::make_shared<StatusEchoSonar>(id);
    };
    // The factories go in before the state changes to Standard, so the device can be made as soon
    // as the sonar is found.
    DeviceController::instance().setFactories(factories);
    MessageLog log;
    // This client is registered on the status node, yet the messages checked below carry node 100:
    // it also hears what other nodes publish.
    consoletest::BusClient client(kStatusNode, log.callback());
    ASSERT_EQ(client.status(), 0u);

    sonarsim::SonarSimulator simulator(oneSonar());
    simulator.start();
    DeviceController::instance().setState(runstate::Standard);

    // Waiting for two messages also gives meaning to the later check on created: the second record
    // must reuse the device made for the first.
    ASSERT_TRUE(eventually([&] { return log.ofType(MsgSonarStatus).size() >= 2; }));
    const auto seen = log.ofType(MsgSonarStatus);
    EXPECT_EQ(seen.front().node, 100);
    ASSERT_EQ(seen.front().bytes.size(), sizeof(CommonInterfaceHeader) + sonarsim::kSonarStatusSize);
    const CommonInterfaceHeader header = consoletest::headerAt(seen.front());
    // The unary plus yields a plain value, so the macro binds no reference to a header field and a
    // byte-sized field prints as a number.
    EXPECT_EQ(+header.deviceId, kSonarId);
    EXPECT_EQ(+header.nodeId, 100);
    EXPECT_EQ(+header.length, seen.front().bytes.size());
    const uint8_t* record = seen.front().bytes.data() + sizeof(CommonInterfaceHeader);
    EXPECT_EQ(record[0], +simulator.statusOf(kSonarId).header.type);
    // The id is stored low byte first: 7 arrives as bytes 7 and 0, and 7 | (0 << 8) gives 7.
    EXPECT_EQ(record[2] | (record[3] << 8), kSonarId);
    // One device for the sonar, announced alive once.
    EXPECT_EQ(created.load(), 1);
    const auto notices = log.ofType(MsgDeviceStatus);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().node, 100);
    EXPECT_EQ(DeviceController::instance().synchronisationList(), std::vector<uint32_t>{kSonarId});

    DeviceController::instance().setState(runstate::Stop);
    // The status node's slot may empty some time after setState returns, so the test polls for it
    // before it stops the simulator.
    ASSERT_TRUE(eventually([] { return !DeviceController::instance().nodeTable().at(kStatusNode); }));
    simulator.stop();
}

TEST_F(Session, HandlerDeliversUntilTheSessionEnds)
{
    sonarsim::SonarSimulator simulator(oneSonar());
    simulator.start();
    std::atomic<int> statusRecords { 0 };
    std::atomic<int> adapterLists { 0 };
    {
        LumoraSession session([&](int32_t type, int32_t, void* data) {
            if (type == kStatusRecordType && data && static_cast<const uint8_t*>(data)[2] == kSonarId)
                ++statusRecords;
            if (type == 38)
                ++adapterLists;
        });
        // Checked without waiting, so the list must have been delivered by the time the session's
        // constructor returned.
        EXPECT_EQ(adapterLists.load(), 1);   // reported at once on registration
        ASSERT_TRUE(eventually([&] { return statusRecords >= 2; }));
    }
    // Read after the inner scope has closed and the session's destructor has run, so from here on
    // the count must stand still.
    const int atEnd = statusRecords;
    const auto sentAtEnd = simulator.statusSentCount();
    // Neither the library nor a late caller of the handler reaches the released session.
    uint8_t record[4] = {kStatusRecordType, 0, kSonarId, 0};
    // The record has the type and id that the lambda counts, so a call that still got through
    // would raise statusRecords.
    onLumoraHandler(kStatusRecordType, sizeof(record), record);
    // Three more records sent by the simulator give the library real traffic to deliver; without
    // them an unchanged count would prove little.
    ASSERT_TRUE(eventually([&] { return simulator.statusSentCount() >= sentAtEnd + 3; }));
    EXPECT_EQ(statusRecords.load(), atEnd);
    simulator.stop();
}
