// Compass, altimeter and depth sensors added the way the GUI adds them, their
// sentences written to a pseudo-terminal, their configuration blocks sent as
// property 3 through the client interface: each reading arrives on the bus as
// a data block of the sensor's data kind carrying its record.

#include "GenericBench.h"
#include "NmeaTestLines.h"

#include "console/ClientApi.h"

#include "Echowright/DecodedItems.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <cstring>
#include <functional>
#include <ostream>

using namespace console;
using echowrighttest::badChecksum;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using generictest::SeenBlock;

namespace {

constexpr uint32_t kDeviceId = 12;

template <typename Config>
std::vector<uint8_t> blockOf(const Config& config)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&config);
    return {bytes, bytes + sizeof(Config)};
}

std::vector<uint8_t> depthConfig(bool verify, const char* name)
{
    Processor::DepthConfig config;
    std::memset(&config, 0, sizeof(config));
    config.messageSelection = Processor::DepthMsgDbs;
    config.verifyChecksum = verify;
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    return blockOf(config);
}

std::vector<uint8_t> compassConfig(double variation, bool verify, const char* name)
{
    Processor::CompassConfig config;
    std::memset(&config, 0, sizeof(config));
    config.variation = variation;
    config.headingMsgType = Processor::HeadingMsgAuto;
    config.attitudeMsgType = 15;
    config.verifyChecksum = verify;
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    return blockOf(config);
}

// The altimeter's configuration command (node property 3 of its GUI node):
// data length, command 5, node, address of the record. The record stays
// where the command points for the whole test.
std::vector<uint8_t> altimeterCommand(bool verify, const char* name)
{
    static Processor::AltimeterConfig config;
    config.verifyChecksum = verify;
    std::strncpy(config.name, name, sizeof(config.name) - 1);
    echowright::PointerConfig command{};
    command.header.size = sizeof(config);
    command.header.kind = echowright::ConfigAltimeter;
    command.header.node = 15;
    command.pointer = &config;
    return blockOf(command);
}

template <typename T>
T recordOf(const SeenBlock& block)
{
    T record{};
    EXPECT_EQ(block.data.size(), sizeof(T));
    std::memcpy(&record, block.data.data(), std::min(sizeof(T), block.data.size()));
    return record;
}

struct SensorCase {
    const char* what;
    uint32_t processorKind;       // the open request's first field
    int32_t deviceType;           // the back-end device the status device makes of it
    std::vector<uint8_t> config;  // property 3, when not empty
    std::string refused;          // written first: must publish nothing
    std::string line;
    uint8_t dataKind;
    uint16_t dataLength;
    int nodeId;                   // -1: the device's own node
    std::function<void(const SeenBlock&)> check;
};

void PrintTo(const SensorCase& c, std::ostream* out) { *out << c.what; }

const SensorCase kCases[] = {
    {"DepthSensor", 7, 16, depthConfig(true, "Keel gauge"), badChecksum("SDDBS,,f,9.0,M,,F"),
     sentence("SDDBS,39.4,f,12.0,M,6.6,F"), 0x0A, 96, 227,
     [](const SeenBlock& block) {
         const auto record = recordOf<VQF::DepthDataRecord>(block);
         EXPECT_EQ(record.tag, 227);
         EXPECT_DOUBLE_EQ(record.depthM, 12.0);
         EXPECT_EQ(record.valid, 1);
         EXPECT_STREQ(record.name, "Keel gauge");
     }},
    {"Compass", 1, 17, compassConfig(-2.5, true, "Bow compass"), badChecksum("HCHDM,10.0,M"),
     sentence("HCHDM,100.0,M"), 2, 112, -1,
     [](const SeenBlock& block) {
         const auto record = recordOf<VQF::CompassDataRecord>(block);
         EXPECT_DOUBLE_EQ(record.heading, 97.5);
         EXPECT_EQ(record.statusFlags, VQF::CompassDataRecord::HeadingValid);
         EXPECT_STREQ(record.sourceName, "Bow compass");
     }},
    {"Altimeter", 3, 15, altimeterCommand(true, "Altimeter"), "$SDDBT,,f,3.1,M,,F\r\n",
     sentence("KADBT,,f,3.25,M,,F"), 9, 72, -1,
     [](const SeenBlock& block) {
         const auto record = recordOf<VQF::AltimeterDataRecord>(block);
         EXPECT_DOUBLE_EQ(record.altitudeM, 3.25);
         EXPECT_DOUBLE_EQ(record.rangeM, 3.25);
         EXPECT_EQ(record.valid, 1);
         EXPECT_STREQ(record.sourceName, "Altimeter");
     }},
};

class GenericSensorFormats : public generictest::GenericBench, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(GenericSensorFormats, ReadingsFromTheLineReachTheBusAsTheSensorsRecords)
{
    const SensorCase& c = GetParam();
    ASSERT_TRUE(addDevice(c.deviceType, c.processorKind, 0, kDeviceId, "COM7"));
    ASSERT_NE(device->processorHandle(), 0u);
    if (!c.config.empty()) {
        EXPECT_EQ(setProperty(clients.front()->get(), deviceNode, 3, static_cast<uint32_t>(c.config.size()),
                              c.config.data()),
                  0u);
    }
    // Noise and a sentence the sensor must refuse come first; the good one
    // after them is the first and only reading.
    line.writeToSlave(bytesOf(std::string("\x01\xFEnoise\r\n") + c.refused + c.line));
    ASSERT_TRUE(testsupport::eventually([&] { return !log.ofType(MsgV4Data).empty(); }));
    const auto blocks = log.ofType(MsgV4Data);
    ASSERT_EQ(blocks.size(), 1u);
    const SeenBlock& block = blocks[0];
    EXPECT_EQ(block.node, deviceNode);
    EXPECT_EQ(block.dataKind, c.dataKind);
    EXPECT_EQ(block.dataLength, c.dataLength);
    EXPECT_EQ(int(uint16_t(block.header.nodeId)), c.nodeId < 0 ? int(deviceNode) : c.nodeId);
    EXPECT_EQ(block.header.deviceClass, 99);
    EXPECT_EQ(uint16_t(block.header.deviceId), kDeviceId);
    c.check(block);
}

INSTANTIATE_TEST_SUITE_P(Sensors, GenericSensorFormats, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SensorCase>& info) { return std::string(info.param.what); });

} // namespace
