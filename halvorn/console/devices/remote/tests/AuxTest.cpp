// Aux ports of an imaging sonar: unpacking the sonar library's records
// (never past their end), and an aux device decoding a sensor behind the
// sonar and handing its items to the forwarder.

#include "FreshController.h"
#include "NmeaTestLines.h"

#include "console/devices/generic/V4DataMessage.h"
#include "console/devices/remote/AuxRecord.h"
#include "console/devices/remote/LumoraAux.h"
#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace console;

namespace {

// Builds a record of headerSize zero bytes followed by body. The layout byte sits at index 8, so
// it is written only if the header reaches that far.
std::vector<uint8_t> record(uint8_t first, uint8_t format, uint8_t layout, const std::vector<uint8_t>& body,
                            size_t headerSize)
{
    std::vector<uint8_t> r(headerSize + body.size(), 0);
    r[0] = first;
    r[1] = format;
    if (headerSize > 8)
        r[8] = layout;
    std::copy(body.begin(), body.end(), r.begin() + std::ptrdiff_t(headerSize));
    return r;
}

// Format 1 has a 12-byte header and 8-byte entries with the data byte at offset 3: in the 16-byte
// body 'a' is at 3 and 'b' at 11. With 11 body bytes the second entry is incomplete, so only 'a'
// comes out. Format 2 has a 10-byte header, and its layout byte selects plain bytes (0x04), 8-byte
// entries with the data at offset 7 (0x01), or 2-byte entries with the data first (0x00). An
// incomplete last entry is dropped there too, such as the lone 'o'.
TEST(AuxRecords, EachFormatGivesItsBytesAndNeverReadsPastTheRecord)
{
    const std::vector<uint8_t> eightByteEntries{0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 'b', 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        std::vector<uint8_t> bytes;
        bool secondPort;
    } cases[] = {
        {"format 1", record('X', 1, 0, eightByteEntries, 12), {'a', 'b'}, false},
        {"format 1, last entry cut short", record('X', 1, 0, {0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0}, 12), {'a'}, false},
        {"format 1, header only", record('X', 1, 0, {}, 12), {}, false},
        {"format 1, shorter than its header", std::vector<uint8_t>{'X', 1, 0, 0}, {}, false},
        {"format 2, plain bytes, port 0", record('H', 2, 0x04, {'x', 'y', 'z'}, 10), {'x', 'y', 'z'}, false},
        {"format 2, plain bytes, port 1", record('S', 2, 0x04, {'x'}, 10), {'x'}, true},
        {"format 2, 8-byte entries", record('H', 2, 0x01, {0, 0, 0, 0, 0, 0, 0, 'q', 1, 2, 3}, 10), {'q'}, false},
        {"format 2, 2-byte entries", record('H', 2, 0x00, {'m', 0, 'n', 0, 'o'}, 10), {'m', 'n'}, false},
        {"format 2, header only", record('H', 2, 0x04, {}, 10), {}, false},
        {"format 2, too short for its layout byte", std::vector<uint8_t>{'H', 2, 0, 0, 0}, {}, false},
        {"unknown format", record('H', 7, 0x04, {'x'}, 10), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so that a read past the record is caught.
        const std::vector<uint8_t> exact(c.data);
        const AuxPayload payload = unpackAuxRecord(exact.data(), static_cast<uint32_t>(exact.size()));
        EXPECT_EQ(payload.bytes, c.bytes);
        // The port is compared only when bytes came out; for an empty payload the test leaves
        // secondPort open.
        if (!c.bytes.empty()) {
            EXPECT_EQ(payload.secondPort, c.secondPort);
        }
    }
}

TEST(AuxRecords, PayloadIsLimited)
{
    // The 6000 plain bytes exceed the limit, so the payload is cut to exactly kAuxPayloadLimit
    // instead of the record being refused.
    const auto big = record('H', 2, 0x04, std::vector<uint8_t>(6000, 'z'), 10);
    EXPECT_EQ(unpackAuxRecord(big.data(), static_cast<uint32_t>(big.size())).bytes.size(), kAuxPayloadLimit);
}

// Stands for the RemV4 device's data input: keeps the V4 data items handed to it.
class Forwarder : public CommonDevice {
public:
    Forwarder() : CommonDevice(9, 12, 0) {}
    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getProperty(uint32_t, uint32_t, void*) override { return 0; }
    void onMessage(uint32_t, uint32_t, int32_t, const uint8_t*) override {}
    void onSonarData(uint32_t, uint32_t type, uint32_t, uint32_t length, const uint8_t* data) override
    {
        // Anything but a complete V4 data message is ignored, so items counts data items alone.
        if (type != 9 || length != sizeof(V4DataMessage))
            return;
        // Copied out because the byte pointer carries no promise of alignment for the struct.
        V4DataMessage block;
        std::memcpy(&block, data, sizeof(block));
        std::lock_guard<std::mutex> lock(mutex);
        // Keeps the dataLength bytes in use, not the whole fixed block, so a test can compare an
        // item's size with that of its record.
        items.emplace_back(block.data, block.data + block.dataLength);
    }
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> items;
};

// An aux device of sonar 7 that reports to a local forwarder. aux is declared after the forwarder
// and configs, so it is destroyed before the objects it points to.
class AuxDevice : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        SonarSerialCalls calls;
        // Only sendSerialConfig is replaced. initComPort stays an empty std::function, which
        // throws when called, so a test that needs it must set it first.
        calls.sendSerialConfig = [this](uint32_t id, uint32_t port, uint32_t baud, uint32_t flags) {
            configs.push_back({id, port, baud, flags});
            return 1u;
        };
        aux = LumoraAux::create(&forwarder, 7, 33, calls);
        ASSERT_TRUE(aux);
        PortConfig port;
        port.kind = 0;   // NMEA text: its items carry the string kind they were decoded with
        port.deviceId = 11;
        ASSERT_EQ(aux->setProperty(0, sizeof(port), &port), 0u);
        // Property 0 must have produced a processor by now; the sentences fed later are decoded by
        // it.
        ASSERT_NE(aux->processorHandle(), 0u);
    }
    void TearDown() override
    {
        aux.reset();
        FreshController::TearDown();
    }
    // Wraps the sentence as the sonar would deliver it: format 2, plain bytes, first port, with
    // the text starting at byte 10.
    void feedSentence(const std::string& body)
    {
        const auto text = echowrighttest::bytesOf(echowrighttest::sentence(body));
        const auto r = record('H', 2, 0x04, text, 10);
        aux->onAuxRecord(static_cast<uint32_t>(r.size()), r.data());
    }
    size_t forwarded()
    {
        std::lock_guard<std::mutex> lock(forwarder.mutex);
        return forwarder.items.size();
    }

    struct ConfigCall {
        uint32_t id, port, baud, flags;
    };
    std::vector<ConfigCall> configs;
    Forwarder forwarder;
    std::shared_ptr<LumoraAux> aux;
};

TEST_F(AuxDevice, ASensorBehindTheSonarReachesTheForwarder)
{
    LumoraAuxConfig config;
    config.port = 0;
    config.enabled = 1;
    config.networked = 1;
    config.baud = 4800;
    aux->applyConfig(config);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].id, 7u);
    EXPECT_EQ(configs[0].baud, 4800u);
    EXPECT_EQ(configs[0].flags, 1u) << "value 0 sets the flag";
    EXPECT_TRUE(aux->available());

    feedSentence("HEHDT,45.0,T");
    // There is no wait, so the item has to be with the forwarder by the time onAuxRecord returns.
    ASSERT_EQ(forwarded(), 1u);
    // The port's NMEA text processor decodes the heading into a compass record.
    ASSERT_EQ(forwarder.items[0].size(), sizeof(VQF::CompassDataRecord));
    VQF::CompassDataRecord heading;
    std::memcpy(&heading, forwarder.items[0].data(), sizeof heading);
    EXPECT_DOUBLE_EQ(heading.heading, 45.0);
    // Only the heading bit is compared, so other status bits may be set.
    EXPECT_EQ(heading.statusFlags & VQF::CompassDataRecord::HeadingValid, VQF::CompassDataRecord::HeadingValid);
}

// Setting property 0 again replaces the text kind chosen in SetUp with the compass kind. The
// record is then read by raw offsets, which pins its layout independently of the struct: 112
// bytes, heading at 0, flags at 84.
TEST_F(AuxDevice, ACompassOnTheAuxPortForwardsCompassRecords)
{
    PortConfig port;
    port.kind = 1;   // compass
    port.deviceId = 11;
    ASSERT_EQ(aux->setProperty(0, sizeof(port), &port), 0u);
    LumoraAuxConfig config;
    config.port = 0;
    config.enabled = 1;
    config.networked = 1;
    aux->applyConfig(config);

    feedSentence("HEHDT,45.0,T");
    ASSERT_EQ(forwarded(), 1u);
    const std::vector<uint8_t> record = forwarder.items[0];
    ASSERT_EQ(record.size(), 112u);
    double heading = 0;
    uint32_t flags = 0;
    std::memcpy(&heading, record.data(), sizeof(heading));
    std::memcpy(&flags, record.data() + 84, sizeof(flags));
    EXPECT_DOUBLE_EQ(heading, 45.0);
    // Compared as a whole: a sentence with nothing but a heading may set no other flag.
    EXPECT_EQ(flags, 1u) << "heading present";
}

// An unavailable device drops sensor data but still takes settings: property 5 reads back as
// written, and a new baud rate is sent on.
TEST_F(AuxDevice, AnUnnamedLocalPortLeavesTheDeviceUnavailable)
{
    LumoraAuxConfig config;
    config.port = 1;
    config.enabled = 1;
    config.networked = 0;
    config.setName("<None>");
    aux->applyConfig(config);
    EXPECT_FALSE(aux->available());
    feedSentence("HEHDT,45.0,T");
    EXPECT_EQ(forwarded(), 0u);

    const uint8_t on = 1;
    ASSERT_EQ(aux->setProperty(5, 1, &on), 0u);
    uint8_t read = 0;
    ASSERT_EQ(aux->getProperty(5, 1, &read), 0u);
    EXPECT_EQ(read, 1);
    const uint32_t baud = 38400;
    ASSERT_EQ(aux->setProperty(2, sizeof(baud), &baud), 0u);
    // Property 2 carries only the rate; the port number sent with it comes from the configuration
    // applied above.
    EXPECT_EQ(configs.back().baud, 38400u);
    EXPECT_EQ(configs.back().port, 1u);
    // The value has the same form that property 5 accepted, so it is the id 6 that is refused.
    EXPECT_EQ(aux->setProperty(6, 1, &on), 0x40000003u);
}

} // namespace
