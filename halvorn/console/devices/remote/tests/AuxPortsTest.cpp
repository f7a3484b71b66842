// The aux ports of one sonar: configurations open the sensor either through
// the sonar's protocol (an aux device with its processor) or on a local
// serial port of the sonar library, and aux data records create devices
// only for records that look like an aux sensor's.

#include "FreshController.h"

#include "console/DeviceController.h"
#include "console/devices/remote/LumoraAuxPorts.h"

#include <gtest/gtest.h>

using namespace console;

namespace {

// One recorded initComPort call. makePorts fills it by position and five of the six fields share a
// type, so changing the field order would still compile and mix up the recorded values.
struct InitCall {
    uint32_t id;
    int32_t portNumber;
    uint32_t baud;
    uint32_t route;
    uint32_t forward;
    uint32_t link;
};

// Runs LumoraAuxPorts against a fake initComPort that records its arguments and returns
// initResult. ports is the last member, so it is destroyed before the records its callbacks write
// to.
class AuxPorts : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        ports = makePorts();
    }
    std::unique_ptr<LumoraAuxPorts> makePorts()
    {
        SonarSerialCalls calls;
        // The callback captures the fixture, not a copy of initResult, so a test can make later
        // calls fail without building the ports again.
        calls.initComPort = [this](uint32_t id, int32_t number, uint32_t baud, uint32_t route, uint32_t forward,
                                   uint32_t link) {
            inits.push_back({id, number, baud, route, forward, link});
            return initResult;
        };
        calls.sendSerialConfig = [](uint32_t, uint32_t, uint32_t, uint32_t) { return 1u; };
        return std::make_unique<LumoraAuxPorts>(7, [] { return uint16_t(5); }, calls);
    }
    void TearDown() override
    {
        // The ports go while the controller prepared by SetUp is still in place.
        ports.reset();
        FreshController::TearDown();
    }
    static LumoraAuxConfig config(uint8_t port, bool enabled, bool networked, uint32_t processorType = 1)
    {
        LumoraAuxConfig c;
        c.port = port;
        c.enabled = enabled;
        c.networked = networked;
        c.baud = 19200;
        c.processorType = processorType;
        return c;
    }
    static rdx::CommPortMapping serialList()
    {
        // COM3 is the only name in the list, so any other name has no port number to be found.
        rdx::CommPortEntry entry;
        entry.name = "COM3";
        entry.portNumber = 3;
        return {entry};
    }

    std::vector<InitCall> inits;
    uint32_t initResult = 1;
    std::unique_ptr<LumoraAuxPorts> ports;
};

TEST_F(AuxPorts, ANetworkedSensorGetsAnAuxDeviceWithItsProcessor)
{
    ports->configure(config(0, true, true, 1), serialList());
    const auto aux = ports->device(0);
    ASSERT_TRUE(aux);
    EXPECT_EQ(aux->getDeviceType(), 33);
    EXPECT_EQ(aux->getDeviceId(), 7u);
    EXPECT_NE(DeviceController::instance().nodeTable().indexOf(aux.get()), kNoNode);
    EXPECT_EQ(aux->processorType(), 1u);
    EXPECT_TRUE(aux->available());
    EXPECT_TRUE(inits.empty()) << "no local port of the sonar";

    ports->configure(config(0, true, true, 3), serialList());
    // aux still holds the first device, so its address cannot be reused; equal pointers prove that
    // the device was kept.
    EXPECT_EQ(ports->device(0), aux) << "the same device, reconfigured";
    EXPECT_EQ(aux->processorType(), 3u);
    EXPECT_TRUE(ports->device(1) == nullptr);
    ports->configure(config(2, true, true), serialList());   // no such port
    // Port 2 must not be mapped onto the second port either.
    EXPECT_TRUE(ports->device(1) == nullptr);
}

TEST_F(AuxPorts, ALocalSensorOpensTheSonarsPortAndClosesItWhenDisabled)
{
    LumoraAuxConfig local = config(1, true, false);
    local.setName("COM3");
    ports->configure(local, serialList());
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].id, 7u);
    EXPECT_EQ(inits[0].portNumber, 3);
    EXPECT_EQ(inits[0].baud, 19200u);
    EXPECT_EQ(inits[0].forward, 1u);
    EXPECT_EQ(inits[0].link, 1u);
    EXPECT_TRUE(ports->sonarPortOpen(1));

    LumoraAuxConfig unknown = local;
    unknown.setName("COM9");
    ports->configure(unknown, serialList());
    // The port is still open from the step before, and the new configuration reaches the library
    // all the same, with -1 for the number.
    EXPECT_EQ(inits.back().portNumber, -1) << "a name the list does not know";

    initResult = 0;   // a failed close leaves the port marked open
    ports->configure(config(1, false, false), serialList());
    // Closing goes through initComPort too, with port number 0.
    EXPECT_EQ(inits.back().portNumber, 0);
    EXPECT_TRUE(ports->sonarPortOpen(1));
    initResult = 1;
    // The port is still marked open after the failed close, so closePorts tries again; this time
    // the call returns 1 and the mark goes.
    ports->closePorts();
    EXPECT_FALSE(ports->sonarPortOpen(1));
}

// In these records byte 0 names the port ('H' first, 'S' second), byte 1 the format, byte 7 the
// device byte and byte 8 the layout; data starts at byte 10. The threshold cases are 11 bytes
// long, ten of header and one of data: 0xFF there creates nothing, 0x41 creates a device.
TEST_F(AuxPorts, OnlyRecordsThatLookLikeASensorCreateADevice)
{
    CommonDevice* const noForwarder = nullptr;
    struct Case {
        const char* name;
        uint32_t sonarType;
        std::vector<uint8_t> record;
        bool creates;
    } cases[] = {
        {"second port of a type-31 sonar", 31, {'S', 2, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 'x'}, true},
        {"first port of a type-31 sonar", 31, {'H', 2, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 'x'}, false},
        {"type 28 with its device byte", 28, {'H', 2, 0, 0, 0, 0, 0, 4, 0x04, 0, 0, 'x'}, true},
        {"type 28 without it", 28, {'H', 2, 0, 0, 0, 0, 0, 3, 0x04, 0, 0, 'x'}, false},
        {"at the threshold with an empty marker", 31, {'S', 2, 0, 0, 0, 0, 0, 0, 0x04, 0, 0xFF}, false},
        {"at the threshold with data", 31, {'S', 2, 0, 0, 0, 0, 0, 0, 0x04, 0, 0x41}, true},
        {"format 1", 31, {'S', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x'}, false},
        {"too short", 31, {'S', 2, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old ports release their device before the controller is reset. Without a fresh
        // start, a device from one case would make the next one seem to create it.
        ports.reset();
        DeviceController::instance().restoreInitialState();   // no aux device left from the case before
        ports = makePorts();
        ports->onSerialData(noForwarder, static_cast<uint32_t>(c.record.size()), c.record.data(), c.sonarType);
        const auto created = ports->device(c.record[0] == 'H' ? 0 : 1);
        EXPECT_EQ(created != nullptr, c.creates);
        if (created) {
            // A device created by a record has type 34 on either port, while the one configured on
            // port 0 in the first test has type 33.
            EXPECT_EQ(created->getDeviceType(), 34);
            EXPECT_EQ(created->processorType(), 1u);
        }
    }
}

} // namespace
