// The scan for an attitude sensor on a compass's own line, on the back end's
// time moved by the test: the sensor is asked there; any bytes from the line
// answer the scan, and a sensor silent for the whole limit, or a line that
// cannot be opened, is reported not found, once, as the calibration state
// "sensor not found" in a compass record of the device.

#include "GenericBench.h"

#include "Echowright/DecodedItems.h"
#include "vqf/SensorDataRecords.h"

#include <chrono>
#include <cstring>
#include <string>

using namespace console;
using generictest::SeenBlock;

namespace {

constexpr int32_t kCompassType = 17;   // custom device kind 1
constexpr uint32_t kCompassKind = 1;
constexpr uint32_t kDeviceId = 4;
constexpr uint32_t kNotFoundWord = 0x200 | 0x800000;

// The compass node's scan block: the port name in 24 bytes, then the baud rate.
struct ScanBlock {
    char portName[24] = {};
    int32_t baudRate = 0;
};

class AhrsScan : public generictest::GenericBench {
protected:
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(addDevice(kCompassType, kCompassKind, 0, kDeviceId, "COM7"));
        ASSERT_NE(device->ports().at(0).connection, nullptr);
    }

    uint32_t scan(const char* port)
    {
        ScanBlock block;
        std::strncpy(block.portName, port, sizeof(block.portName) - 1);
        block.baudRate = 9600;
        echowright::PointerConfig record{};
        record.header.size = sizeof(block);
        record.header.kind = echowright::ConfigPortName;
        record.header.node = static_cast<uint8_t>(deviceNode);
        record.pointer = &block;
        return device->setProperty(3, sizeof(record), &record);
    }

    // The status words of the compass records the device published.
    std::vector<uint32_t> compassWords() const
    {
        std::vector<uint32_t> words;
        for (const SeenBlock& block : log.ofType(MsgV4Data)) {
            if (block.dataKind != 2 || block.data.size() != sizeof(VQF::CompassDataRecord))
                continue;
            VQF::CompassDataRecord record;
            std::memcpy(&record, block.data.data(), sizeof(record));
            words.push_back(record.statusFlags);
        }
        return words;
    }
};

TEST_F(AhrsScan, ASensorSilentForTheWholeLimitIsReportedNotFoundOnce)
{
    ASSERT_EQ(scan("COM7"), 0u);
    // '@', four hex digits of the length, then the packet: message type at 5.
    const std::vector<uint8_t> asked = line.readFromSlave(5 + 8, std::chrono::seconds(5));
    ASSERT_GE(asked.size(), 13u);
    EXPECT_EQ(asked[0], '@');
    EXPECT_EQ(asked[5 + 5], 19) << "the sensor asked for its information";
    EXPECT_TRUE(device->awaitingScanAnswer());

    time.advance(ScanAnswerWatch::kAnswerLimit - std::chrono::milliseconds(1));
    device->process();
    EXPECT_TRUE(device->awaitingScanAnswer());
    EXPECT_TRUE(compassWords().empty());

    time.advance(std::chrono::milliseconds(1));
    device->process();
    EXPECT_FALSE(device->awaitingScanAnswer());
    ASSERT_EQ(compassWords(), std::vector<uint32_t>{kNotFoundWord});
    const SeenBlock notFound = log.ofType(MsgV4Data).back();
    EXPECT_EQ(static_cast<uint16_t>(notFound.header.nodeId), deviceNode) << "as the device itself";

    time.advance(ScanAnswerWatch::kAnswerLimit);
    device->process();
    EXPECT_EQ(compassWords().size(), 1u) << "reported once";
}

TEST_F(AhrsScan, AnyBytesFromTheLineAnswerTheScan)
{
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"its information", "$PHVAI,Wrenlet,SN1,2.1.0,511*00\r\n"},
        {"a heading sentence", "$HEHDT,12.5,T\r\n"},
        {"bytes no form takes", "\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        ASSERT_EQ(scan("COM7"), 0u);
        ASSERT_TRUE(device->awaitingScanAnswer());
        line.writeToSlave(std::vector<uint8_t>(c.answer.begin(), c.answer.end()));
        ASSERT_TRUE(testsupport::eventually([&] { return !device->awaitingScanAnswer(); }));
        time.advance(ScanAnswerWatch::kAnswerLimit);
        device->process();
        for (const uint32_t word : compassWords())
            EXPECT_NE(word, kNotFoundWord);
    }
}

// A scan on a port the back end does not list cannot look for the sensor:
// rather than leave it waiting, the next cycle reports it not found, without
// waiting out the limit.
TEST_F(AhrsScan, AScanWhoseLineCannotBeOpenedReportsTheSensorNotFoundAtTheNextCycle)
{
    for (const char* port : {"COM0", "Hub E"}) {
        SCOPED_TRACE(port);
        log.clear();
        EXPECT_NE(scan(port), 0u);
        device->process();
        EXPECT_EQ(compassWords(), std::vector<uint32_t>{kNotFoundWord});
        EXPECT_FALSE(device->awaitingScanAnswer());
        device->process();
        EXPECT_EQ(compassWords().size(), 1u);
    }
}

} // namespace
