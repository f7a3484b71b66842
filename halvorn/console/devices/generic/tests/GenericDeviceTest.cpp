// A generic sensor device added through the status device, reading NMEA
// from a pseudo-terminal: what reaches the bus, the chunk limit, enabling
// and disabling, and the silent-port watchdog.

#include "GenericBench.h"
#include "NmeaTestLines.h"

#include "Echowright/DecodedItems.h"
#include "vqf/SensorDataRecords.h"
#include "support/ScopedEnv.h"
#include "transport/LumoraHal.h"

using namespace console;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using generictest::SeenBlock;
using generictest::kLinePortNumber;

namespace {
constexpr int32_t kGenericType = 25;   // custom device kind 0
constexpr uint32_t kDeviceId = 3;

// Copies no more than the block holds; a shorter block leaves the rest of the record zero. Unlike
// itemOf it does not check the size.
double itemOfHeading(const SeenBlock& block)
{
    VQF::CompassDataRecord record{};
    std::memcpy(&record, block.data.data(), std::min(sizeof(record), block.data.size()));
    return record.heading;
}
} // namespace

namespace {

class GenericSerial : public generictest::GenericBench {
protected:
    // Asserts an open port and an existing processor, so a test that later sees no data can rule
    // out a failed setup.
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(addDevice(kGenericType, 0, 0, kDeviceId, "COM7"));
        ASSERT_EQ(device->ports().size(), 1u);
        ASSERT_NE(device->ports()[0].connection, nullptr);
        ASSERT_NE(device->processorHandle(), 0u);
    }

    // Waits until at least count data blocks are logged, then reads the log afresh, so the result
    // can hold more. On a timeout it records a failure but still returns what there is; callers
    // therefore assert the size or use at(0), which throws on an empty vector.
    std::vector<SeenBlock> waitForData(size_t count)
    {
        EXPECT_TRUE(testsupport::eventually([&] { return log.ofType(MsgV4Data).size() >= count; }))
            << log.ofType(MsgV4Data).size() << " of " << count;
        return log.ofType(MsgV4Data);
    }

    template <typename T>
    static T itemOf(const SeenBlock& block)
    {
        // A size mismatch is reported, and the copy is still bounded by the smaller of the two
        // sizes.
        T item{};
        EXPECT_EQ(block.data.size(), sizeof(T));
        std::memcpy(&item, block.data.data(), std::min(sizeof(T), block.data.size()));
        return item;
    }
};

TEST_F(GenericSerial, NmeaFromTheLineReachesTheBusAsDataBlocks)
{
    // Four sentences go out in a single write, so the decoder has to split them itself and keep
    // their order.
    line.writeToSlave(bytesOf(sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                              sentence("HEHDT,271.5,T") + sentence("YXMTW,11.5,C") +
                              sentence("GPTXT,01,01,02,SELF TEST OK")));
    const auto blocks = waitForData(4);
    // waitForData only guarantees four or more; this makes it exactly four, which also keeps the
    // loop inside expected.
    ASSERT_EQ(blocks.size(), 4u);

    // One row per sentence in the order sent: position, heading, water temperature, text. The
    // text's length of 12 is "SELF TEST OK" without a terminator.
    struct Expected {
        uint8_t kind;
        uint16_t length;
        uint16_t nodeId;
    } expected[] = {{1, 336, deviceNode}, {2, 112, 228}, {6, 192, deviceNode},
                    {0, 12, deviceNode}};
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks[i].dataKind, expected[i].kind);
        EXPECT_EQ(blocks[i].dataLength, expected[i].length);
        EXPECT_EQ(uint16_t(blocks[i].header.nodeId), expected[i].nodeId);
        EXPECT_EQ(blocks[i].header.deviceClass, 99);
        EXPECT_EQ(uint16_t(blocks[i].header.deviceId), kDeviceId);
        EXPECT_EQ(blocks[i].node, deviceNode);
    }
    const auto position = itemOf<VQF::GpsDataRecord>(blocks[0]);
    // NMEA packs degrees and minutes together: 4807.038 is 48 degrees and 7.038 minutes, about
    // 48.1173 degrees, and 01131.000 is 11 degrees and 31 minutes.
    EXPECT_NEAR(position.latitudeDeg, 48 + 7.038 / 60, 1e-9);
    EXPECT_NEAR(position.longitudeDeg, 11 + 31.0 / 60, 1e-9);
    EXPECT_EQ(position.flags, VQF::GpsDataRecord::PositionValid);
    EXPECT_DOUBLE_EQ(itemOfHeading(blocks[1]), 271.5);
    EXPECT_DOUBLE_EQ(itemOf<echowright::EnvironmentItem>(blocks[2]).waterTemperatureC, 11.5);
    EXPECT_EQ(std::string(blocks[3].data.begin(), blocks[3].data.end()), "SELF TEST OK");

    // Each publication refreshes the device's state: alive, seen by every client.
    const auto states = log.ofType(MsgDeviceStatus);
    ASSERT_FALSE(states.empty());
    DeviceStatusMessage status;
    // Works because the log keeps messages other than V4 blocks whole, so data starts with the
    // status message's own header.
    std::memcpy(&status, states.back().data.data(), sizeof(status));
    EXPECT_EQ(status.state, 1u);
    EXPECT_EQ(status.deviceType, kGenericType);
}

TEST_F(GenericSerial, MalformedSentencesPublishNothingAndTheLineGoesOn)
{
    std::string bad = sentence("HEHDT,271.5,T");
    // In a sentence that ends in CR LF, the third character from the end is the last checksum
    // digit; flipping its lowest bit makes it wrong.
    bad[bad.size() - 3] ^= 1;   // checksum off
    // After the bad checksum and an unknown sentence type, 300 characters without a line end run
    // straight into the good heading, so the decoder must find a sentence start in the middle of
    // junk. The good sentence comes last: once it is published, the ones before it have been dealt
    // with.
    line.writeToSlave(bytesOf(bad + sentence("GPZZZ,1,2") + std::string(300, 'x') + sentence("HEHDT,1.5,T")));
    const auto blocks = waitForData(1);
    ASSERT_EQ(blocks.size(), 1u);
    // The rejected sentence says 271.5, so the value tells which of the two headings was
    // published.
    EXPECT_DOUBLE_EQ(itemOfHeading(blocks[0]), 1.5);
}

TEST_F(GenericSerial, ChunksAboveTheLimitAreIgnored)
{
    const std::string heading = sentence("HEHDT,7.0,T");
    // Tries 4097 bytes first and then 4096, so the limit itself still counts as allowed. Both
    // chunks end in the same valid heading, hence a single block means that one of them was
    // dropped whole.
    for (size_t size : {generic::kChunkLimit + 1, generic::kChunkLimit}) {
        std::string chunk(size - heading.size(), '#');
        chunk += heading;
        // Called directly, so the chunk arrives in one piece, which a write to the line would not
        // guarantee.
        device->onSerialData(kLinePortNumber, reinterpret_cast<const uint8_t*>(chunk.data()),
                             static_cast<uint32_t>(chunk.size()));
    }
    const auto blocks = log.ofType(MsgV4Data);
    ASSERT_EQ(blocks.size(), 1u) << "only the 4096-byte chunk is decoded";
    EXPECT_DOUBLE_EQ(itemOfHeading(blocks[0]), 7.0);
}

TEST_F(GenericSerial, DisablingClosesThePortAndRefreshesStateInsteadOfPublishing)
{
    const uint8_t off = 0;
    ASSERT_EQ(device->setProperty(5, 1, &off), 0u);
    EXPECT_NE(device->ports()[0].connection, nullptr) << "closed by the worker, not the console thread";
    // Takes the worker's turn by hand; the close that property 5 asked for is carried out here.
    device->process();
    EXPECT_EQ(device->ports()[0].connection, nullptr);
    // Starts as 1, so the 0 checked below must have been written by getProperty.
    uint8_t enabled = 1;
    ASSERT_EQ(device->getProperty(5, 1, &enabled), 0u);
    EXPECT_EQ(enabled, 0);

    // Items decoded while disabled (fed directly: the port is closed) become state refreshes.
    log.clear();
    const auto heading = bytesOf(sentence("HEHDT,7.0,T"));
    device->onSerialData(kLinePortNumber, heading.data(), static_cast<uint32_t>(heading.size()));
    EXPECT_TRUE(log.ofType(MsgV4Data).empty());
    EXPECT_FALSE(log.ofType(MsgDeviceStatus).empty());

    const uint8_t on = 1;
    ASSERT_EQ(device->setProperty(5, 1, &on), 0u);
    device->process();
    ASSERT_NE(device->ports()[0].connection, nullptr);
    line.writeToSlave(bytesOf(sentence("HEHDT,8.0,T")));
    const auto blocks = waitForData(1);
    // The heading fed while disabled was 7.0; seeing 8.0 first shows that it was dropped and not
    // held back for later.
    EXPECT_DOUBLE_EQ(itemOfHeading(blocks.at(0)), 8.0);
}

// The window closes a sensor's port and asks for it again (a replay
// started and ended) before the worker has carried out the close: the line
// is opened exclusively, so the device lets go of it before opening it
// again, and the close still waiting does not close the line opened since.
TEST_F(GenericSerial, APortAskedForAgainBeforeItsCloseWasCarriedOutIsOpenAndReads)
{
    // Both names lead to the same line. In the second round the line is still open as COM7 from
    // the first, so the device has to release it although the new request names it differently.
    const std::string names[] = {"COM7", line.slavePath()};
    double heading = 20.0;
    for (const std::string& name : names) {
        console::CustomDeviceRequest request;
        request.kind = 0;
        request.baudRate = 115200;
        request.portName = name;
        request.deviceId = kDeviceId;
        // Sent to the device itself, property 1 gives up the port and property 0 asks for it
        // again. In addDevice, property 1 goes to the status device and adds a device instead.
        ASSERT_EQ(device->setProperty(1, sizeof(request), &request), 0u) << name;
        ASSERT_NE(device->ports()[0].connection, nullptr) << "closed by the worker, not the console thread";
        EXPECT_EQ(device->setProperty(0, sizeof(request), &request), 0u) << name << ": the line was still held";
        // The close from property 1 is still waiting at this point, and this turn is where it
        // could hit the new connection.
        device->process();
        const auto ports = device->ports();
        ASSERT_EQ(ports.size(), 1u) << name;
        ASSERT_NE(ports[0].connection, nullptr) << name << ": the close carried out after the open closed it";
        EXPECT_EQ(ports[0].name, name);
        log.clear();
        // Gives 21.0 and then 22.0, so a heading left over from the first round cannot pass in the
        // second. One decimal is enough to print both exactly.
        heading += 1.0;
        char body[32];
        std::snprintf(body, sizeof body, "HEHDT,%.1f,T", heading);
        line.writeToSlave(bytesOf(sentence(body)));
        const auto blocks = waitForData(1);
        ASSERT_FALSE(blocks.empty()) << name;
        EXPECT_DOUBLE_EQ(itemOfHeading(blocks.at(0)), heading) << name;
    }
}

// A vehicle on no port ("N/A") asked for again, as the window does when it
// loads a project afresh (after a replay) with a new node for it: every ask is
// answered with the device's node, or the new node never learns where it is
// and the records of the sensors it follows never reach it.
class GenericOnNoPort : public generictest::GenericBench {};

TEST_F(GenericOnNoPort, EveryAskIsAnsweredWithTheDevicesNode)
{
    // Kind is what the request asks for, type is what the node table is searched by: here kind 5
    // becomes type 19, as kind 0 becomes 25 for the sensor.
    constexpr uint32_t kVehicleKind = 5;
    constexpr int32_t kVehicleType = 19;
    constexpr uint32_t kVehicleId = 1;
    ASSERT_TRUE(addDevice(kVehicleType, kVehicleKind, 0xFFFF, kVehicleId, "N/A"));
    listenAt(kStatusNode);
    // Counts the logged states that name this vehicle at its node and alive. Blocks smaller than a
    // status message are skipped, since the copy would read past their end.
    const auto announcements = [&] {
        int seen = 0;
        for (const SeenBlock& block : log.ofType(MsgDeviceStatus)) {
            DeviceStatusMessage status;
            if (block.data.size() < sizeof(status))
                continue;
            std::memcpy(&status, block.data.data(), sizeof(status));
            if (status.deviceType == kVehicleType && status.header.deviceId == kVehicleId &&
                status.header.nodeId == deviceNode && status.state == 1)
                ++seen;
        }
        return seen;
    };
    for (int ask = 1; ask <= 2; ++ask) {
        SCOPED_TRACE(ask == 1 ? "asked again once" : "asked again twice");
        // Forgets earlier announcements, so each ask has to bring one of its own.
        log.clear();
        CustomDeviceRequest request;
        request.kind = kVehicleKind;
        request.baudRate = 9600;
        request.portName = "N/A";
        request.deviceId = kVehicleId;
        request.familyBase = 0xFFFF;
        ASSERT_EQ(DeviceController::instance().statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        // At least one and not exactly one: clients listen at three nodes and share the log, so an
        // announcement delivered to several of them is counted more than once.
        EXPECT_TRUE(testsupport::eventually([&] { return announcements() >= 1; }))
            << "the vehicle on no port was not announced at node " << deviceNode;
        // Asking again must find the existing device and not move it to another node.
        EXPECT_EQ(DeviceController::instance().nodeTable().findNode(kVehicleType, kVehicleId), deviceNode);
    }
}

TEST_F(GenericSerial, PropertiesRefuseWhatTheyCannotUse)
{
    // Two refusals are told apart here: 0x40000003 for property ids that cannot be used this way,
    // and 0x40000008 for a null pointer on a property that does exist.
    struct Case {
        uint32_t id;
        uint32_t status;
    } cases[] = {{9, 0x40000003}, {10, 0x40000003}, {11, 0x40000003}, {13, 0x40000003}, {40, 0x40000003}};
    const uint32_t value = 0;
    for (const Case& c : cases)
        EXPECT_EQ(device->setProperty(c.id, sizeof(value), &value), c.status) << c.id;
    EXPECT_EQ(device->setProperty(0, sizeof(PortConfig), nullptr), 0x40000008u);
    EXPECT_EQ(device->getProperty(0, 4, nullptr), 0x40000008u);
    EXPECT_EQ(device->getProperty(7, 4, const_cast<uint32_t*>(&value)), 0x40000003u);

    // Renaming port 0 to a port the list does not name clears it.
    const std::string unknown = "COM99";
    // The property takes the address of a std::string object, not its characters. The call returns
    // an error and still changes the port, so a caller cannot take the error to mean that nothing
    // happened.
    EXPECT_EQ(device->setProperty(4, sizeof(unknown), &unknown), 0x40000008u);
    EXPECT_TRUE(device->ports()[0].name.empty());

    // Reading property 0 gives the list of known ports, not the device's own, so COM7 is still in
    // it after the device's port lost its name.
    rdx::CommPortMapping list;
    ASSERT_EQ(device->getProperty(0, sizeof(list), &list), 0u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "COM7");
}

TEST_F(GenericSerial, ASilentPortIsClosedAndReopenedByTheWatchdog)
{
    device->onResume();
    void* const first = device->ports()[0].connection;
    ASSERT_NE(first, nullptr) << "a port with recent data stays as it is";

    // Moves the manual clock on without a real wait, far enough for the port to count as silent.
    time.advance(std::chrono::seconds(4));
    device->onResume();
    const auto reopened = device->ports();
    ASSERT_NE(reopened[0].connection, nullptr);
    // Exact equality is possible because the manual clock stands still between calls; a stamp from
    // before the advance would be four seconds behind.
    EXPECT_EQ(reopened[0].lastData, console::monotonicNow()) << "stamped when reopened";
    line.writeToSlave(bytesOf(sentence("HEHDT,9.0,T")));
    const auto blocks = waitForData(1);
    EXPECT_DOUBLE_EQ(itemOfHeading(blocks.at(0)), 9.0);
}

} // namespace

namespace {

// The navigation simulator's "Hub E" pipe: the device connects to it, and
// what comes through it is decoded with the Hub E string kind.
class SimulatorPipe : public generictest::GenericBench {
protected:
    void TearDown() override
    {
        // Stays null if the test stopped before the pipe was opened. The server end is closed
        // before the base class takes the device down.
        if (server)
            HAL_CloseConnection(hal, &server);
        GenericBench::TearDown();
    }
    testsupport::TempDir runtime;
    // Needs runtime, declared just above it. As a member it is set before SetUp runs and lasts
    // until the fixture is destroyed.
    testsupport::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
    void* hal = nullptr;
    void* server = nullptr;
};

TEST_F(SimulatorPipe, DataFromTheHubEPipeAreDecodedWithItsStringKind)
{
    const std::string pipeName = R"(\\.\pipe\PHANTRA2_HUB_E)";
    ASSERT_TRUE(CommonDevice::getHalHandle(&hal));
    // The test plays the simulator: it opens the pipe's server end before the device is added, so
    // that the device has something to connect to. The callbacks are empty because this end only
    // sends.
    ASSERT_EQ(HAL_OpenSerialConnection(
                  hal, pipeName.c_str(), 0, 0, 0, 0, [](uint32_t, const std::vector<uint8_t>&, uint32_t) {},
                  [](uint32_t) {}, [](uint32_t) {}, &server),
              0u);
    ASSERT_TRUE(addDevice(kGenericType, 0, 0, kDeviceId, pipeName));
    ASSERT_EQ(device->ports().size(), 1u);
    // The pipe is not in the reported port list, which names COM7 only, yet the device gives it a
    // port number.
    EXPECT_EQ(device->ports()[0].portNumber, 257);
    ASSERT_NE(device->ports()[0].connection, nullptr);

    const auto line = bytesOf(sentence("YXMTW,12.5,C"));
    // The pipe's server end accepts the device's connection on the transport's thread.
    ASSERT_TRUE(testsupport::eventually([&] {
        // Sends the sentence on every poll until a block appears, since an early one may find no
        // connection yet. Several blocks can result, so only the first is examined.
        HAL_SerialSend(hal, server, line.data(), static_cast<uint32_t>(line.size()));
        return !log.ofType(MsgV4Data).empty();
    }, std::chrono::seconds(30), std::chrono::milliseconds(50)));
    const SeenBlock temperature = log.ofType(MsgV4Data).front();
    // Has to hold before data[4] is read.
    ASSERT_EQ(temperature.data.size(), sizeof(echowright::EnvironmentItem));
    EXPECT_EQ(temperature.data[4], 5) << "string kind of the Hub E port";
}

} // namespace
