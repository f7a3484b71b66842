// A host program's view: it knows the bridge only from its own declarations
// and reaches every operation through the virtual slots. A slot out of order
// would land a call in another operation and fail the checks here.

#include "FakeKit.h"
#include "ForeignDeclarations.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

// 13 doubles of 8 bytes make 104, the size the bridge passes with each record. With padding or
// another layout the copy in onOrientationData would be skipped.
static_assert(sizeof(XsensOrientationRecord) == 104, "13 doubles");

namespace {

const magrelay::kit::DeviceId Sensor = magrelay::fake::makeDeviceId(0x0380ABCDull);

// Keeps what arrives under one mutex, since the relayed bridge reports from its own thread and the
// kit's notifications may come from another. Its fields are public, so a test must take the mutex
// itself while a bridge may still call.
class ForeignHost : public IMfmXsens {
public:
    void onOrientationData(unsigned int deviceNumber, const void* record, int size) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        numbers.push_back(deviceNumber);
        sizes.push_back(size);
        // Stays all zero if the size is wrong, so the value checks fail rather than read past the
        // record.
        XsensOrientationRecord copy{};
        if (size == static_cast<int>(sizeof copy))
            std::memcpy(&copy, record, sizeof copy);
        records.push_back(copy);
    }
    void sendDataToDevice(const unsigned char* data, unsigned int size) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.emplace_back(data, data + size);
    }
    void onXsensState(XSENS_STATES state, XSENS_ERROR error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        states.emplace_back(state, error);
        changed.notify_all();
    }
    // Looks only at the latest report, so it suits states in which the run rests, such as logging,
    // or ends. A state the run passes straight through could be replaced before the waiting thread
    // looks.
    bool waitFor(XSENS_STATES state)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return !states.empty() && states.back().first == state;
        });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<unsigned int> numbers;
    std::vector<int> sizes;
    std::vector<XsensOrientationRecord> records;
    std::vector<std::vector<unsigned char>> sent;
    std::vector<std::pair<int, int>> states;
};

TEST(ForeignHost, ReachesTheRelayedBridgeThroughEverySlot)
{
    magrelay::fake::FakeKit kit;
    kit.script.scanFinds = {Sensor};
    ForeignHost host;
    // The object's size comes from the foreign declarations but its constructor from the library,
    // so those declarations must be at least as large as the real class.
    IXsens* bridge = new HalvornMagrelay(&host);

    // Succeeds without reporting a state: the list checked at the end begins with the start
    // request.
    EXPECT_EQ(bridge->scanForDevice("/dev/ttyS0", 9600), 1u);
    EXPECT_FALSE(bridge->isInCalibration());
    // Neither a stop nor a write is accepted before the run has started, and neither leaves a
    // report.
    EXPECT_FALSE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->writeResultsToSensor());
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitFor(XSENS_LOGGING));
    EXPECT_TRUE(bridge->isInCalibration());

    const std::vector<uint8_t> request = {0xFA, 0xFF, 0x30, 0x00, 0xD1};
    // Channel 1 is the one relayed to the host; the host's answer then takes the opposite way,
    // back into the kit.
    ASSERT_TRUE(kit.emitTransmissionRequest(1, request));
    unsigned char answer[] = {0xFA, 0xFF, 0x31, 0x00, 0xD0};
    bridge->onReceiveDataFromDevice(answer, sizeof answer);
    EXPECT_EQ(kit.received(), std::vector<uint8_t>(std::begin(answer), std::end(answer)));

    magrelay::kit::DataPacket packet;
    packet.euler = magrelay::kit::EulerAngles{4.0, 5.0, 6.0};
    packet.quaternion = magrelay::kit::Quaternion{0.5, 0.5, -0.5, 0.5};
    packet.calibratedMagneticField = magrelay::kit::Vector3{7.0, 8.0, 9.0};
    // The first five notifications are skipped and the sixth is delivered, which gives the single
    // record checked below.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(kit.emitLiveData({Sensor}, {packet}));

    // Asked while still logging, so the run goes through 6, 9, 11 and 12 and never reports 7,
    // stopped.
    ASSERT_TRUE(bridge->writeResultsToSensor());
    ASSERT_TRUE(host.waitFor(XSENS_WRITE_DONE));
    // Deleted before the mutex is taken, because a report made meanwhile would block in
    // onXsensState.
    delete bridge;

    std::lock_guard<std::mutex> lock(host.mutex);
    EXPECT_EQ(host.states, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {9, 0}, {11, 0}, {12, 0}}));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], std::vector<unsigned char>(request.begin(), request.end()));
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.numbers[0], 0x0380ABCDu);
    EXPECT_EQ(host.sizes[0], 104);
    // The angles {4, 5, 6} appear twice: with the first two swapped at 0 to 2, then as given at 3
    // to 5. The quaternion fills 6 to 9 and the magnetic field 10 to 12.
    const double expected[13] = {5.0, 4.0, 6.0, 4.0, 5.0, 6.0, 0.5, 0.5, -0.5, 0.5, 7.0, 8.0, 9.0};
    for (int i = 0; i < 13; ++i)
        EXPECT_DOUBLE_EQ(host.records[0].value[i], expected[i]) << "index " << i;
}

TEST(ForeignHost, ReachesTheDirectBridgeThroughEverySlot)
{
    testsupport::TempDir documents;
    testsupport::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.path());
    magrelay::fake::FakeKit kit;
    // The two flags are the other way round from the DirectPath fixture, so the second accepted
    // kind of device is covered here.
    kit.script.sensors["/dev/ttyUSB0"] = magrelay::fake::SensorOnPort{Sensor, true, false, 0};
    kit.script.scanFinds = {Sensor};
    kit.script.devicesInLog = {Sensor};
    ForeignHost host;
    IXsens* bridge = new Magrelay(&host);

    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_FALSE(bridge->stopCalibration());
    EXPECT_EQ(bridge->scanForDevice("/dev/ttyUSB1", 9600), 0u);
    EXPECT_EQ(bridge->scanForDevice("/dev/ttyUSB0", 9600), 1u);
    ASSERT_TRUE(bridge->startCalibration());
    EXPECT_TRUE(bridge->isInCalibration());
    magrelay::kit::DataPacket packet;
    packet.euler = magrelay::kit::EulerAngles{1.0, 2.0, 3.0};
    ASSERT_TRUE(kit.emitDeviceLiveData(Sensor, packet));
    unsigned char ignored[] = {1};
    bridge->onReceiveDataFromDevice(ignored, 1);
    ASSERT_TRUE(bridge->stopCalibration());
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_TRUE(bridge->writeResultsToSensor());
    delete bridge;

    // The direct bridge reports no states and asks the host to send nothing; orientation records
    // are all the host gets from it.
    EXPECT_TRUE(host.states.empty());
    EXPECT_TRUE(host.sent.empty());
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.sizes[0], 104);
    // From the angles {1, 2, 3}: index 0 holds the second one because of the swap, index 3 the
    // first as given.
    EXPECT_DOUBLE_EQ(host.records[0].value[0], 2.0);
    EXPECT_DOUBLE_EQ(host.records[0].value[3], 1.0);
    EXPECT_TRUE(kit.received().empty());
}

} // namespace
