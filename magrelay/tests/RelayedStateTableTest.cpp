// The relayed bridge's run, step by step, on the scripted kit.

#include "FakeKit.h"
#include "Magrelay/HalvornMagrelay.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace magrelay;
using magrelaytest::RecordingHost;
using magrelaytest::Report;
using Reports = std::vector<Report>;

const kit::DeviceId Sensor = fake::makeDeviceId(0x0380ABCDull);
const kit::DeviceId OtherSensor = fake::makeDeviceId(0x03805555ull);

const Reports UpToLogging = {{1, 0}, {2, 0}, {4, 0}, {5, 0}};

Reports concat(Reports head, const Reports& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class RelayedRun : public ::testing::Test {
protected:
    RelayedRun() { kit.script.scanFinds = {Sensor}; }

    void create() { bridge = std::make_unique<HalvornMagrelay>(&host); }
    // Starts a run and waits until the mapper records.
    void startLogging()
    {
        create();
        ASSERT_TRUE(bridge->startCalibration());
        ASSERT_TRUE(host.waitForReport({5, 0})) << "reports so far: " << host.reports().size();
    }
    // The reports of the whole object's life: the worker is joined first.
    Reports finalReports()
    {
        bridge.reset();
        return host.reports();
    }

    fake::FakeKit kit;
    RecordingHost host;
    std::unique_ptr<HalvornMagrelay> bridge;
};

TEST_F(RelayedRun, AStoppedRunReportsEveryStepAndLeavesTheBridgeReadyForTheNext)
{
    startLogging();
    EXPECT_TRUE(bridge->isInCalibration());
    ASSERT_TRUE(bridge->stopCalibration());
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_EQ(host.reports(), concat(UpToLogging, {{6, 0}, {7, 0}}));

    const auto scans = kit.callsNamed("mapper.scanMfmDeviceOnCustomChannel");
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].args, (std::vector<std::string>{"1", "3000", "1"}));
    const auto logging = kit.callsNamed("mapper.startLogging");
    ASSERT_EQ(logging.size(), 1u);
    EXPECT_EQ(logging[0].args, (std::vector<std::string>{fake::hex(Sensor.id), "logfile.mtb"}));
    EXPECT_EQ(kit.callsNamed("mapper.stopLogging").size(), 1u);
    EXPECT_TRUE(kit.callsNamed("mapper.startProcessing").empty());

    // The next run waits for its own scan: this one's result is held back.
    kit.script.scanResult = fake::Delivery::WhenReleased;
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitForReport({2, 0}, 2));
    EXPECT_EQ(kit.callsNamed("mapper.scanMfmDeviceOnCustomChannel").size(), 2u);
    EXPECT_EQ(host.reports().size(), 8u) << "a step of the new run was taken on the old run's scan";
    ASSERT_TRUE(kit.release());
    ASSERT_TRUE(host.waitForReport({5, 0}, 2));
    EXPECT_EQ(finalReports(), concat(concat(UpToLogging, {{6, 0}, {7, 0}}), UpToLogging));
}

TEST_F(RelayedRun, TheWritePathProcessesAndWritesIntoTheSensor)
{
    startLogging();
    ASSERT_TRUE(bridge->writeResultsToSensor());
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_EQ(finalReports(), concat(UpToLogging, {{6, 0}, {9, 0}, {11, 0}, {12, 0}}));
    const std::vector<std::string> device{fake::hex(Sensor.id)};
    ASSERT_EQ(kit.callsNamed("mapper.startProcessing").size(), 1u);
    EXPECT_EQ(kit.callsNamed("mapper.startProcessing")[0].args, device);
    ASSERT_EQ(kit.callsNamed("mapper.writeResultToMt").size(), 1u);
    EXPECT_EQ(kit.callsNamed("mapper.writeResultToMt")[0].args, device);
}

TEST_F(RelayedRun, NoSensorOnTheChannelEndsTheRunIdle)
{
    kit.script.scanFinds.clear();
    create();
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_TRUE(kit.callsNamed("mapper.startLogging").empty());
    EXPECT_EQ(finalReports(), (Reports{{1, 0}, {2, 0}, {2, 1}}));
}

struct Outcome {
    const char* name;
    void (*script)(fake::Script&);
    Reports tail;   // after (1,0) (2,0) (4,0), and (5,0) unless logging fails
};

const Outcome Outcomes[] = {
    {"LoggingRefused", [](fake::Script& s) { s.loggingCode = 7; }, {{4, 2}}},
    {"ProcessingDoesNotStart", [](fake::Script& s) { s.startProcessingResult = 0; }, {{6, 0}, {9, 3}}},
    {"FinishedForAnotherDevice", [](fake::Script& s) { s.processedDevice = OtherSensor; },
     {{6, 0}, {9, 0}, {10, 3}}},
    {"ResultCode0", [](fake::Script& s) { s.processingResult = 0; }, {{6, 0}, {9, 0}, {10, 3}}},
    {"ResultCode1", [](fake::Script& s) { s.processingResult = 1; }, {{6, 0}, {9, 0}, {10, 3}}},
    {"ResultCode4", [](fake::Script& s) { s.processingResult = 4; }, {{6, 0}, {9, 0}, {10, 3}}},
    {"ResultCode3", [](fake::Script& s) { s.processingResult = 3; }, {{6, 0}, {9, 0}, {11, 0}, {12, 0}}},
    {"WriteFails", [](fake::Script& s) { s.writeResult = 0; }, {{6, 0}, {9, 0}, {11, 0}, {12, 4}}},
};

class RelayedOutcome : public RelayedRun, public ::testing::WithParamInterface<Outcome> {};

TEST_P(RelayedOutcome, EndsWithTheReportsOfItsOutcome)
{
    GetParam().script(kit.script);
    create();
    ASSERT_TRUE(bridge->startCalibration());
    const Reports expected = concat({{1, 0}, {2, 0}, {4, 0}}, GetParam().tail);
    if (GetParam().tail.front() != Report{4, 2}) {
        ASSERT_TRUE(host.waitForReport({5, 0}));
        ASSERT_TRUE(bridge->writeResultsToSensor());
    }
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_FALSE(bridge->isInCalibration());
    const Reports reports = finalReports();
    if (GetParam().tail.front() == Report{4, 2})
        EXPECT_EQ(reports, expected);
    else
        EXPECT_EQ(reports, concat(UpToLogging, GetParam().tail));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RelayedOutcome, ::testing::ValuesIn(Outcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return info.param.name; });

TEST_F(RelayedRun, StartDuringARunIsRefusedWithoutAReport)
{
    startLogging();
    const size_t before = host.reports().size();
    EXPECT_FALSE(bridge->startCalibration());
    EXPECT_EQ(host.reports().size(), before);
    EXPECT_TRUE(bridge->isInCalibration());
}

TEST_F(RelayedRun, StopAndWriteOutsideLoggingAreRefusedAndChangeNothing)
{
    create();
    EXPECT_FALSE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->writeResultsToSensor());
    EXPECT_FALSE(bridge->isInCalibration());

    // Held in scanning: the scan result never comes.
    kit.script.scanResult = fake::Delivery::Never;
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitForReport({2, 0}));
    EXPECT_FALSE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->writeResultsToSensor());
    EXPECT_TRUE(bridge->isInCalibration());
    EXPECT_TRUE(kit.callsNamed("mapper.stopLogging").empty());
    EXPECT_EQ(finalReports(), (Reports{{1, 0}, {2, 0}}));
}

TEST_F(RelayedRun, BytesWhileIdleNeverReachTheMapper)
{
    create();
    unsigned char early[] = {1, 2, 3};
    bridge->onReceiveDataFromDevice(early, sizeof early);
    EXPECT_TRUE(kit.callsNamed("mapper.transmissionReceived").empty());

    kit.script.scanResult = fake::Delivery::Never;
    ASSERT_TRUE(bridge->startCalibration());
    unsigned char answer[] = {0xFA, 0xFF, 0x31, 0x00, 0xD0};
    bridge->onReceiveDataFromDevice(answer, sizeof answer);
    EXPECT_EQ(kit.received(), std::vector<uint8_t>(std::begin(answer), std::end(answer)));
    const auto calls = kit.callsNamed("mapper.transmissionReceived");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"1", "5"}));
}

TEST_F(RelayedRun, OneLiveDataNotificationInSixReachesTheHost)
{
    startLogging();
    kit::DataPacket packet;
    packet.euler = kit::EulerAngles{10.0, -20.0, 30.0};
    packet.calibratedMagneticField = kit::Vector3{0.1, 0.2, 0.3};
    // Notifications for another device do not count.
    ASSERT_TRUE(kit.emitLiveData({OtherSensor}, {packet}));
    std::vector<size_t> seen;
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(kit.emitLiveData({OtherSensor, Sensor}, {packet}));
        seen.push_back(host.records().size());
    }
    EXPECT_EQ(seen, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}));
    const auto records = host.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].deviceNumber, 0x0380ABCDu);
    EXPECT_EQ(records[0].size, 104);
    const XsensOrientationRecord& r = records[0].values;
    EXPECT_DOUBLE_EQ(r.pitchRollYaw[0], -20.0);
    EXPECT_DOUBLE_EQ(r.pitchRollYaw[1], 10.0);
    EXPECT_DOUBLE_EQ(r.pitchRollYaw[2], 30.0);
    EXPECT_DOUBLE_EQ(r.rollPitchYaw[0], 10.0);
    EXPECT_DOUBLE_EQ(r.rollPitchYaw[1], -20.0);
    EXPECT_DOUBLE_EQ(r.rollPitchYaw[2], 30.0);
    EXPECT_DOUBLE_EQ(r.magneticField[2], 0.3);
}

TEST_F(RelayedRun, OnlyChannelOneTransmissionsReachTheHost)
{
    create();
    const std::vector<uint8_t> bytes = {0xFA, 0xFF, 0x00, 0x00, 0x01};
    ASSERT_TRUE(kit.emitTransmissionRequest(2, bytes));
    EXPECT_TRUE(host.sent().empty());
    ASSERT_TRUE(kit.emitTransmissionRequest(1, bytes));
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.sent()[0], std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

TEST_F(RelayedRun, AFreshBridgeIsIdleAndItsScanDoesNothing)
{
    create();
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_EQ(bridge->scanForDevice("/dev/ttyUSB0", 115200), 1u);
    EXPECT_EQ(bridge->scanForDevice(nullptr, -1), 1u);
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_EQ(finalReports(), Reports{});
    EXPECT_TRUE(kit.callsNamed("mapper.scanMfmDeviceOnCustomChannel").empty());
}

TEST_F(RelayedRun, WithoutAHostAStartIsRefused)
{
    HalvornMagrelay hostless(nullptr);
    EXPECT_FALSE(hostless.startCalibration());
    EXPECT_FALSE(hostless.isInCalibration());
}

} // namespace
