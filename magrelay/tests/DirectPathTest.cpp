// The direct bridge on the scripted kit: scan, record, stop, process, write.

#include "FakeKit.h"
#include "Magrelay/Magrelay.h"
#include "RecordingHost.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace magrelay;
using magrelaytest::RecordingHost;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// The number comes back as eight hex digits in the log's name, HVN_0380ABCD.mtb.
const kit::DeviceId Sensor = fake::makeDeviceId(0x0380ABCDull);
const std::string Port = "/dev/ttyUSB3";

// Scripts one working sensor that every step accepts, so each test changes only the part it wants
// to fail. The script must be changed before the bridge call that reads it. Bridges are locals of
// the tests and so are gone before the fixture's kit and host.
class DirectPath : public ::testing::Test {
protected:
    DirectPath() : documents(std::make_unique<testsupport::ScopedEnv>("XDG_DOCUMENTS_DIR", temp.path()))
    {
        // At least one of the two flags has to be true for the bridge to accept the device; with
        // both false it is refused.
        kit.script.sensors[Port] = fake::SensorOnPort{Sensor, false, true, 0};
        kit.script.devicesInLog = {Sensor};
        kit.script.scanFinds = {Sensor};
        // Short limits, because some tests script a notification that never comes and must sit
        // through the whole wait.
        kit.limits.scan = std::chrono::milliseconds(200);
        kit.limits.processing = std::chrono::milliseconds(200);
    }
    std::string calibrationFolder() const { return temp.path() + "/Halvorn/Calibration/"; }
    std::unique_ptr<Magrelay> makeBridge() { return std::make_unique<Magrelay>(&host); }
    // Brings the bridge to the state writeResultsToSensor needs: device found, log recorded and
    // closed. It returns void because the ASSERT macros leave by a plain return; that ends only
    // this helper, not the calling test.
    void record(Magrelay& bridge)
    {
        ASSERT_EQ(bridge.scanForDevice(Port.c_str(), 115200), 1u);
        ASSERT_TRUE(bridge.startCalibration());
        ASSERT_TRUE(bridge.stopCalibration());
    }

    // Declared first because the constructor builds the environment value from its path; it is
    // also destroyed last, after that value has been put back.
    testsupport::TempDir temp;
    std::unique_ptr<testsupport::ScopedEnv> documents;
    fake::FakeKit kit;
    RecordingHost host;
};

TEST_F(DirectPath, AFullRunRecordsInTheCalibrationFolderAndWritesTheResult)
{
    auto bridge = makeBridge();
    EXPECT_FALSE(bridge->isInCalibration());
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    ASSERT_EQ(kit.callsNamed("control.scanPort").size(), 1u);
    // The line rate is passed twice, at positions 1 and 3, and both must follow the rate asked
    // for.
    EXPECT_EQ(kit.callsNamed("control.scanPort")[0].args, (Args{Port, "115200", "36", "115200", "100", "0"}));
    EXPECT_EQ(kit.callsNamed("control.openPort")[0].args, (Args{Port, "115200"}));
    EXPECT_EQ(kit.callsNamed("control.setOutputConfiguration")[0].args,
              (Args{fake::hex(Sensor.id), "0x1020@0", "0x1060@0", "0xC020@100", "0x2010@10", "0xE020@0"}));

    ASSERT_TRUE(bridge->startCalibration());
    EXPECT_TRUE(bridge->isInCalibration());
    const std::string log = calibrationFolder() + "HVN_0380ABCD.mtb";
    EXPECT_EQ(kit.createdLogs(), std::vector<std::string>{log});
    EXPECT_TRUE(fs::is_regular_file(log));

    kit::DataPacket packet;
    packet.quaternion = kit::Quaternion{1, 0, 0, 0};
    ASSERT_TRUE(kit.emitDeviceLiveData(Sensor, packet));
    // A packet with no values makes no record, so the two packets sent leave one.
    ASSERT_TRUE(kit.emitDeviceLiveData(Sensor, kit::DataPacket{}));
    ASSERT_EQ(host.records().size(), 1u);
    EXPECT_EQ(host.records()[0].deviceNumber, 0x0380ABCDu);
    EXPECT_EQ(host.records()[0].size, 104);
    EXPECT_DOUBLE_EQ(host.records()[0].values.quaternion[0], 1.0);

    ASSERT_TRUE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->isInCalibration());
    // back() is the configuration sent by the stop; the one checked above, at index 0, was sent by
    // the scan.
    EXPECT_EQ(kit.callsNamed("control.setOutputConfiguration").back().args, (Args{fake::hex(Sensor.id), "0x2030@10"}));
    EXPECT_TRUE(kit.openPorts().empty());

    ASSERT_TRUE(bridge->writeResultsToSensor());
    EXPECT_EQ(kit.callsNamed("mapper.scanMfmDevice")[0].args, (Args{Port, "115200", "36"}));
    EXPECT_EQ(kit.callsNamed("mapper.loadInputFile")[0].args, Args{log});
    EXPECT_EQ(kit.callsNamed("mapper.writeResultToMt").size(), 1u);
    // The mapper is reset after the write, whether it succeeds or, as DirectWriteFailure checks,
    // fails.
    EXPECT_EQ(kit.callNames().back(), "mapper.reset");

    // The mapper's live data of the device it processed reach the host, every packet.
    kit::DataPacket euler;
    // The record swaps the first two angles, so {3, 2, 1} puts 2 at index 0.
    euler.euler = kit::EulerAngles{3.0, 2.0, 1.0};
    // Device 0x55 is not the one processed and adds nothing. The next call carries three packets,
    // the middle one empty, and adds two records: 1 + 2 = 3. Unlike the relayed bridge, this one
    // skips no notifications.
    ASSERT_TRUE(kit.emitLiveData({fake::makeDeviceId(0x55)}, {euler}));
    ASSERT_TRUE(kit.emitLiveData({Sensor}, {euler, kit::DataPacket{}, euler}));
    ASSERT_EQ(host.records().size(), 3u);
    EXPECT_DOUBLE_EQ(host.records()[2].values.pitchRollYaw[0], 2.0);
}

// The rate handed to scanForDevice and the rate the kit must then see.
struct BaudCase {
    int asked;
    int used;
};

class DirectBaud : public DirectPath, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(DirectBaud, OnlyTheLineRatesOfTheListAreUsedAsGiven)
{
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), GetParam().asked), 1u);
    const auto scans = kit.callsNamed("control.scanPort");
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].args[1], std::to_string(GetParam().used));
    EXPECT_EQ(scans[0].args[3], std::to_string(GetParam().used));
}

// A rate outside the list becomes 57600, whether too low (4800), zero, negative or too high
// (1000000). Each such case still finds the sensor: an odd rate is replaced, not refused.
INSTANTIATE_TEST_SUITE_P(Rates, DirectBaud,
                         ::testing::Values(BaudCase{4800, 57600}, BaudCase{0, 57600}, BaudCase{-9600, 57600},
                                           BaudCase{9600, 9600}, BaudCase{230400, 230400},
                                           BaudCase{921600, 921600}, BaudCase{1000000, 57600}));

TEST_F(DirectPath, APipeIsOpenedWithoutAScan)
{
    const std::string pipe = temp.path() + "/sensor-pipe";
    kit.script.sensors[pipe] = fake::SensorOnPort{Sensor, true, false, 0};
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(pipe.c_str(), 460800), 1u);
    EXPECT_TRUE(kit.callsNamed("control.scanPort").empty());
    // The rate is still handed over on opening, even though no scan used it.
    EXPECT_EQ(kit.callsNamed("control.openPort")[0].args, (Args{pipe, "460800"}));
}

TEST_F(DirectPath, ADeviceThatIsNeitherKindIsRefusedAndItsPortClosed)
{
    kit.script.sensors[Port] = fake::SensorOnPort{Sensor, false, false, 0};
    auto bridge = makeBridge();
    EXPECT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 0u);
    // One opening only: a device of the wrong kind is a final answer and isn't tried again, unlike
    // a failed opening.
    EXPECT_EQ(kit.callsNamed("control.openPort").size(), 1u);
    EXPECT_TRUE(kit.callsNamed("control.setOutputConfiguration").empty());
    EXPECT_TRUE(kit.openPorts().empty());
    EXPECT_FALSE(bridge->startCalibration());
}

// How many times the kit fails each step before it succeeds, with the result and the number of
// openings that must follow.
struct RetryCase {
    const char* name;
    int openFailures;
    int gotoConfigFailures;
    unsigned int result;
    size_t opens;
};

class DirectRetry : public DirectPath, public ::testing::WithParamInterface<RetryCase> {};

// One first attempt plus ten more makes eleven. Ten failures therefore still end in success on the
// 11th attempt, and eleven use up all attempts.
TEST_P(DirectRetry, OpeningAndConfigurationAreTriedUpToTenMoreTimes)
{
    kit.script.openFailures = GetParam().openFailures;
    kit.script.gotoConfigFailures = GetParam().gotoConfigFailures;
    auto bridge = makeBridge();
    EXPECT_EQ(bridge->scanForDevice(Port.c_str(), 115200), GetParam().result);
    EXPECT_EQ(kit.callsNamed("control.openPort").size(), GetParam().opens);
    // Giving up must not leave the port open, which matters for ConfigNever, where the opening
    // itself succeeded.
    if (GetParam().result == 0) {
        EXPECT_TRUE(kit.openPorts().empty());
    }
}

// The config cases expect a single opening: the configuration is retried on the port already open,
// not by opening it again.
INSTANTIATE_TEST_SUITE_P(Attempts, DirectRetry,
                         ::testing::Values(RetryCase{"OpenOnTheLastAttempt", 10, 0, 1, 11},
                                           RetryCase{"OpenNever", 11, 0, 0, 11},
                                           RetryCase{"ConfigOnTheLastAttempt", 0, 10, 1, 1},
                                           RetryCase{"ConfigNever", 0, 11, 0, 1}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST_F(DirectPath, AScanThatFindsNothingOpensNothing)
{
    auto bridge = makeBridge();
    EXPECT_EQ(bridge->scanForDevice("/dev/ttyUSB9", 115200), 0u);
    EXPECT_TRUE(kit.callsNamed("control.openPort").empty());
    EXPECT_FALSE(bridge->startCalibration());
}

TEST_F(DirectPath, APortNameLongerThanTheKitsLimitNeverReachesIt)
{
    // The 4 letters of "pipe" and MaxPortNameLength - 4 more make a name of exactly the limit; one
    // further letter goes over it. Both names have a sensor scripted, so a refusal of the longer
    // one can't come from an empty port.
    const std::string longest = "pipe" + std::string(kit::MaxPortNameLength - 4, 'p');
    const std::string tooLong = longest + "p";
    kit.script.sensors[longest] = fake::SensorOnPort{Sensor, false, true, 0};
    kit.script.sensors[tooLong] = fake::SensorOnPort{Sensor, false, true, 0};
    auto bridge = makeBridge();
    EXPECT_EQ(bridge->scanForDevice(tooLong.c_str(), 115200), 0u);
    EXPECT_EQ(bridge->scanForDevice("", 115200), 0u);
    EXPECT_EQ(bridge->scanForDevice(nullptr, 115200), 0u);
    // Checked before the accepted name is tried, since that one does open a port.
    EXPECT_TRUE(kit.callsNamed("control.openPort").empty());
    EXPECT_EQ(bridge->scanForDevice(longest.c_str(), 115200), 1u);
    EXPECT_EQ(kit.callsNamed("control.openPort").size(), 1u);
}

TEST_F(DirectPath, TakenNamesMoveTheLogToTheNextNumber)
{
    fs::create_directories(calibrationFolder());
    std::ofstream(calibrationFolder() + "HVN_0380ABCD.mtb") << "earlier";
    // A folder takes a name just as a file does. With the plain name and _1 both taken, the log
    // becomes _2, and the earlier recording isn't overwritten.
    fs::create_directory(calibrationFolder() + "HVN_0380ABCD_1.mtb");
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    ASSERT_TRUE(bridge->startCalibration());
    EXPECT_EQ(kit.createdLogs(), std::vector<std::string>{calibrationFolder() + "HVN_0380ABCD_2.mtb"});
}

TEST_F(DirectPath, StartWithoutADeviceIsRefusedAndMakesNoFolder)
{
    auto bridge = makeBridge();
    EXPECT_FALSE(bridge->startCalibration());
    EXPECT_FALSE(bridge->isInCalibration());
    // The device is checked before the folder is made, so a refused start leaves nothing on the
    // disk.
    EXPECT_FALSE(fs::exists(temp.path() + "/Halvorn"));
    EXPECT_TRUE(kit.callsNamed("control.createLogFile").empty());
}

TEST_F(DirectPath, WithoutACalibrationFolderNothingIsRecorded)
{
    // A plain file stands where the documents folder should be, so no folder can be created
    // beneath it.
    std::ofstream(temp.path() + "/not-a-folder") << "file";
    documents.reset();   // the fixture's value goes back before this one is set
    // Without the reset, the new object would be built first and the old one's destructor would
    // then undo its value.
    documents = std::make_unique<testsupport::ScopedEnv>("XDG_DOCUMENTS_DIR", temp.path() + "/not-a-folder");
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    EXPECT_FALSE(bridge->startCalibration());
    EXPECT_TRUE(kit.callsNamed("control.createLogFile").empty());
}

TEST_F(DirectPath, StopClearsTheFlagAndClosesThePortEvenWhenItFails)
{
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    ASSERT_TRUE(bridge->startCalibration());
    kit.script.closeLogSucceeds = false;
    EXPECT_FALSE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_TRUE(kit.openPorts().empty());
    // The failed stop has already ended the recording, so a second one finds nothing to stop and
    // is refused as well.
    EXPECT_FALSE(bridge->stopCalibration());
}

TEST_F(DirectPath, AFailedStartClosesThePort)
{
    kit.script.startRecordingSucceeds = false;
    auto bridge = makeBridge();
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    EXPECT_FALSE(bridge->startCalibration());
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_TRUE(kit.openPorts().empty());
    // The log is created before recording starts, so a failed start has to close it again.
    EXPECT_EQ(kit.callsNamed("control.closeLogFile").size(), 1u);
}

// Changes the fixture's script before the bridge is made. A plain function pointer is enough
// because the lambdas below capture nothing.
struct WriteCase {
    const char* name;
    void (*script)(fake::Script&);
};

class DirectWriteFailure : public DirectPath, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(DirectWriteFailure, FailsAndResetsTheMapper)
{
    GetParam().script(kit.script);
    auto bridge = makeBridge();
    record(*bridge);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(bridge->writeResultsToSensor());
    // Far above the two limits of 200 ms, so a slow machine passes while a wait that ignores its
    // limit fails.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    EXPECT_EQ(kit.callNames().back(), "mapper.reset");
}

// One case for each point where a write can end early, in the order of the steps: scan, loading
// the log, processing, its result, writing. In AnotherDevicesResult the processing succeeds, but
// for device 0x77 and not the recorded sensor.
INSTANTIATE_TEST_SUITE_P(
    Failures, DirectWriteFailure,
    ::testing::Values(WriteCase{"NoSensorFound", [](fake::Script& s) { s.scanFinds.clear(); }},
                      WriteCase{"ScanNeverReports", [](fake::Script& s) { s.scanResult = fake::Delivery::Never; }},
                      WriteCase{"EmptyLog", [](fake::Script& s) { s.devicesInLog.clear(); }},
                      WriteCase{"ProcessingDoesNotStart", [](fake::Script& s) { s.startProcessingResult = 0; }},
                      WriteCase{"ProcessingNeverFinishes",
                                [](fake::Script& s) { s.processingFinished = fake::Delivery::Never; }},
                      WriteCase{"ResultCode1", [](fake::Script& s) { s.processingResult = 1; }},
                      WriteCase{"AnotherDevicesResult",
                                [](fake::Script& s) { s.processedDevice = fake::makeDeviceId(0x77); }},
                      WriteCase{"WriteFails", [](fake::Script& s) { s.writeResult = 0; }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(DirectPath, ASecondWriteWaitsForItsOwnNotifications)
{
    // Code 3 is good enough for a write, while code 1 is among the failures above.
    kit.script.processingResult = 3;
    auto bridge = makeBridge();
    record(*bridge);
    ASSERT_TRUE(bridge->writeResultsToSensor());
    // The first write has already seen its processing finish. If that notification were still
    // remembered, the second write would take it for its own and write again; the count of one
    // call shows that it doesn't.
    kit.script.processingFinished = fake::Delivery::Never;
    EXPECT_FALSE(bridge->writeResultsToSensor());
    EXPECT_EQ(kit.callsNamed("mapper.writeResultToMt").size(), 1u);
}

TEST_F(DirectPath, WriteBeforeARecordingIsRefused)
{
    auto bridge = makeBridge();
    EXPECT_FALSE(bridge->writeResultsToSensor());
    // Finding a device isn't enough: a recording must exist before the mapper is even asked to
    // scan.
    ASSERT_EQ(bridge->scanForDevice(Port.c_str(), 115200), 1u);
    EXPECT_FALSE(bridge->writeResultsToSensor());
    EXPECT_TRUE(kit.callsNamed("mapper.scanMfmDevice").empty());
}

TEST_F(DirectPath, BytesFromTheHostAreIgnored)
{
    auto bridge = makeBridge();
    const size_t before = kit.calls().size();
    unsigned char bytes[] = {0xFA, 0xFF};
    bridge->onReceiveDataFromDevice(bytes, sizeof bytes);
    // A null pointer with a size of 100 must not be read, and neither call may reach the kit.
    bridge->onReceiveDataFromDevice(nullptr, 100);
    EXPECT_EQ(kit.calls().size(), before);
}

} // namespace
