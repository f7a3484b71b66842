// The geometry worker on its own thread, driven by a fake sonar.
#include "GeometryTestSupport.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lmr::test {
namespace {

using testsupport::eventually;

// Supplies the worker with device values and counts its calls. The members are atomic because the
// test changes and reads them while the worker thread runs.
class FakeHost : public IGeometryWorkerHost {
public:
    explicit FakeHost(IModifierImageCalculator& calculator) : m_calculator(calculator) {}
    int32_t deviceState() const override
    {
        // A pass of the worker reads the device state, so this count tells the tests that one has
        // begun.
        ++stateReads;
        return state;
    }
    int32_t modelCode() const override { return model; }
    uint16_t deviceId() const override { return id; }
    uint16_t pingMode() const override { return mode; }
    double headSampleRate() const override { return ProfilerSampleRate; }
    void SendPingConfig() override { ++configSends; }
    bool runCurrentModelUploads() override
    {
        ++currentUploads;
        return uploadsDone;
    }
    bool runSerialLinkBeamUpload() override
    {
        ++serialUploads;
        return uploadsDone;
    }
    IModifierImageCalculator& modifierCalculator() override { return m_calculator; }

    // The defaults describe a profiler with the link up and a usable device id; tests change what
    // they need.
    std::atomic<int32_t> state{4};
    std::atomic<int32_t> model{3};
    std::atomic<uint16_t> id{5};
    std::atomic<uint16_t> mode{0};
    std::atomic<bool> uploadsDone{false};
    mutable std::atomic<int> stateReads{0};
    std::atomic<int> configSends{0};
    std::atomic<int> currentUploads{0};
    std::atomic<int> serialUploads{0};

private:
    IModifierImageCalculator& m_calculator;
};

// Answers every block as the sonar would, from the worker's own send.
class AcknowledgingOwner : public RecordingOwner {
public:
    // Records first and acknowledges second. The acknowledgement re-enters the geometry on the
    // worker's thread before Send returns, and it also wakes the worker for the next block.
    void Send(const uint8_t* message, uint32_t length) override
    {
        RecordingOwner::Send(message, length);
        // Without a geometry this is a plain recorder, and transfers wait for answers.
        if (!geometry)
            return;
        // Byte 8 is the table block number. Modifier blocks use bytes 8 and 9, and the last-block
        // bit is sent back with the number.
        if (message[0] == 0xC0 || message[0] == 0xC1)
            geometry->onRangeTableAck(message[0] == 0xC0 ? RangeTable::A : RangeTable::B, message[8]);
        else if (message[0] == '<')
            geometry->onModifierAck(static_cast<uint16_t>(message[8] | (message[9] << 8)));
    }
    COTFMutex* geometry = nullptr;
};

class GeometryWorker : public ::testing::Test {
protected:
    void start()
    {
        worker = std::thread([this] { geometry.runWorkerCycle(host); });
        // Waits for the cycle to be running, so that a later stop or wake does not race with the
        // thread's start.
        ASSERT_TRUE(eventually([this] { return geometry.workerRunning(); }));
    }
    void TearDown() override
    {
        // The thread uses the members below, so it has to end before they are destroyed. Tests
        // that joined it themselves are covered by the joinable check.
        geometry.stop();
        if (worker.joinable())
            worker.join();
    }
    // Wakes the worker and waits until it has looked at the device state.
    void wakeAndWaitForPass()
    {
        // Read before waking, or a quick pass could be missed and the wait would run out.
        const int before = host.stateReads;
        geometry.wake();
        ASSERT_TRUE(eventually([&] { return host.stateReads > before; }));
    }

    FixedImageCalculator calculator{patternImage(3000)};
    FakeHost host{calculator};
    AcknowledgingOwner owner;
    COTFMutex geometry{&owner, GeometryTimings{5}};
    std::thread worker;
};

TEST_F(GeometryWorker, StopEndsTheWorker)
{
    start();
    geometry.stop();
    worker.join();
    EXPECT_FALSE(geometry.workerRunning());
    EXPECT_EQ(host.stateReads, 0) << "time-outs alone never start a pass";
}

TEST_F(GeometryWorker, NothingRunsUntilTheLinkIsUp)
{
    host.model = 28;
    host.mode = 1;
    // Uploads done and a ping mode set: a pass that got beyond the link check would send the
    // configuration at once.
    host.uploadsDone = true;
    host.state = 3;
    start();
    // The pass in state 3 must have read the state before it changes to 4.
    wakeAndWaitForPass();
    host.state = 4;
    geometry.wake();
    ASSERT_TRUE(eventually([this] { return host.configSends == 1; }));
    EXPECT_EQ(host.currentUploads, 1) << "the pass in state 3 did nothing";
}

// Ids 0 and 1 both count as no device id for this model, and the worker leaves without starting an
// upload.
TEST_F(GeometryWorker, CurrentModelWithoutDeviceIdEndsTheWorker)
{
    for (uint16_t id : {uint16_t{0}, uint16_t{1}}) {
        host.model = 40;
        host.id = id;
        geometry.clearStop();
        start();
        geometry.wake();
        worker.join();   // ends by itself
        EXPECT_FALSE(geometry.workerRunning()) << id;
        EXPECT_EQ(host.currentUploads, 0) << id;
    }
}

TEST_F(GeometryWorker, OtherModelsKeepRunningWithoutDeviceId)
{
    host.id = 0;
    start();
    wakeAndWaitForPass();
    // A second pass shows that the cycle survived the first one with id 0.
    wakeAndWaitForPass();
    EXPECT_TRUE(geometry.workerRunning());
}

TEST_F(GeometryWorker, AProfilerUploadsModifiersAndBothTablesBlockByBlock)
{
    // Turns on the automatic answers, which carry the transfers through without further calls from
    // the test.
    owner.geometry = &geometry;
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    geometry.setBeamSpacing(3, 0, -0.5, 0.5, 0);
    LmrPingConfig config = profilerConfig(5000);
    geometry.applyPingConfiguration(config);
    // Armed before the worker starts: arming while a pass is under way may let
    // the tables go before the modifier, and the order below would be chance.
    geometry.armTransfers(0);   // every acknowledgement wakes the worker again
    start();
    // The tables are complete but not in use, since no configuration is applied after they finish.
    ASSERT_TRUE(eventually([this] { return geometry.transferStates() == TransferStates{3, 3, 3, false}; }));
    const auto sent = owner.sent();
    // The 3000-byte image needs 3 blocks (1024, 1024 and 952 bytes) and each table needs 4. They
    // go out as modifier, table A, table B.
    ASSERT_EQ(sent.size(), 3u + 4u + 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i][0], '<');
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[3 + i][0], 0xC0);
        EXPECT_EQ(sent[3 + i][8], i);
        EXPECT_EQ(sent[7 + i][0], 0xC1);
        EXPECT_EQ(sent[7 + i][8], i);
    }
    EXPECT_EQ(calculator.calls, 1);
}

struct PassCase {
    int32_t model;
    bool uploadsDone;
    uint16_t pingMode;
    bool configSent;
};

// The fixture itself takes no parameter, so the parameter interface is added beside it.
class GeometryWorkerPass : public GeometryWorker, public ::testing::WithParamInterface<PassCase> {};

// One pass for a model whose uploads another component runs: the
// configuration follows only finished uploads and a ping mode that asks.
TEST_P(GeometryWorkerPass, ConfigurationFollowsFinishedUploads)
{
    const PassCase c = GetParam();
    host.model = c.model;
    host.uploadsDone = c.uploadsDone;
    host.mode = c.pingMode;
    start();
    geometry.wake();
    // These models have their uploads run over the serial link; the others in the list use the
    // current-model upload.
    const bool serial = c.model == 31 || c.model == 32 || c.model == 39 || c.model == 49;
    std::atomic<int>& uploads = serial ? host.serialUploads : host.currentUploads;
    // The upload is counted before the configuration could follow, so the configuration count is
    // read only after the worker has been joined.
    ASSERT_TRUE(eventually([&] { return uploads == 1; }));
    geometry.stop();   // seen only after the pass has ended
    worker.join();
    EXPECT_EQ(host.configSends, c.configSent ? 1 : 0);
    EXPECT_EQ(serial ? host.currentUploads.load() : host.serialUploads.load(), 0);
    EXPECT_EQ(owner.count(), 0u);
}

// Finished uploads with mode 0 send nothing, and neither does mode 2 with unfinished uploads; the
// configuration goes out for 41 and 31, where both conditions hold.
INSTANTIATE_TEST_SUITE_P(Cases, GeometryWorkerPass,
                         ::testing::Values(PassCase{29, false, 0, false}, PassCase{29, true, 0, false},
                                           PassCase{30, false, 2, false}, PassCase{41, true, 2, true},
                                           PassCase{31, true, 1, true}, PassCase{49, false, 1, false},
                                           PassCase{39, true, 0, false}));

} // namespace
} // namespace lmr::test
