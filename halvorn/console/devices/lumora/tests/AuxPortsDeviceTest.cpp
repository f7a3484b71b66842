// The imaging sonar's aux serial ports as the device drives them: property
// 15 opens a local port through the sonar library (waiting for the
// serial-port list when there is none yet), going offline closes it, and a
// sensor on port 1 that reports standby turns the ping configuration into
// stay-alives.

#include "DeviceHarness.h"

#include "console/DeviceController.h"
#include "console/StatusWords.h"
#include "console/tests/FreshController.h"
#include "console/tests/ManualTime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumoratest {
namespace {

using console::LumoraAuxConfig;
namespace status = console::status;

// 801 in decimal, which is how the id appears in the recorded calls below.
constexpr uint16_t kId = 0x0321;

// Counts the calls of one name since the recording was last cleared, whatever their arguments.
int count(const RecordingLibrary& lib, const std::string& name)
{
    const auto names = lib.names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

LumoraAuxConfig auxConfig(uint8_t port, bool networked, const std::string& name = "")
{
    LumoraAuxConfig config;
    config.port = port;
    config.enabled = 1;
    config.networked = networked ? 1 : 0;
    config.setName(name);
    config.baud = 19200;
    config.processorType = 1;   // NMEA
    return config;
}

// Runs a device against a recording library, so the tests check which library calls are made, with
// which arguments and in which order. The device is entered in the controller's node table, where
// its aux devices are looked up too.
class LumoraAuxPortsTest : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        library.beamAngles.assign(16, 0.1f);
        device = std::make_shared<CapturingDevice>(kId, library);
        console::DevicePtr listed = device;
        ASSERT_TRUE(console::CommonDevice::addToNodeTable(listed));
    }
    void TearDown() override
    {
        // The table entry goes before the test's own pointer and before the base class tears the
        // controller down.
        console::DevicePtr listed = device;
        console::CommonDevice::removeFromNodeTable(listed);
        device.reset();
        FreshController::TearDown();
    }
    // Replaces the controller's view of the serial ports with a single entry. The device is not
    // called from here; a waiting port is only tried again at its onResume.
    static void listPorts(const std::string& name, uint16_t number)
    {
        rdx::CommPortEntry entry;
        entry.name = name;
        entry.portNumber = number;
        console::DeviceController::instance().handleLumoraStatus(0, {entry});
    }
    // An item the sensor's processor decoded: type 21 carries the standby flag in bit 7 of byte 84.
    static void reportStandby(console::LumoraAux& aux, bool standby)
    {
        std::vector<uint8_t> item(112, 0);
        item[84] = standby ? 0x80 : 0x00;
        aux.onMessage(0, 21, static_cast<int32_t>(item.size()), item.data());
    }

    consoletest::ManualTime time;
    // Declared before the device that is constructed with it, so it is destroyed after the device.
    RecordingLibrary library;
    std::shared_ptr<CapturingDevice> device;
};

// Follows one local port through its life: configured without a list, retried in vain, opened once
// the name has a number, left alone while open, and closed after the device goes offline.
TEST_F(LumoraAuxPortsTest, ALocalSensorWaitsForTheSerialPortListThenOpensOnceAndClosesOffline)
{
    // The configuration is accepted although the port cannot be opened yet; auxPending tells the
    // two apart.
    ASSERT_EQ(device->set(15, auxConfig(0, false, "COM3")), status::Ok);
    EXPECT_TRUE(device->auxPending());
    EXPECT_EQ(count(library, "initComPort"), 0) << "no port number to open it by yet";

    device->onResume();
    EXPECT_EQ(count(library, "initComPort"), 0) << "still no list";

    listPorts("COM3", 3);
    device->onResume();
    EXPECT_FALSE(device->auxPending());
    // After the id come the number listed for COM3, the configured baud rate, route 0, forward 1
    // and link 0. For aux port 1 the test below expects the same call with link 1.
    EXPECT_EQ(library.last("initComPort"), "initComPort(801,3,19200,0,1,0)");
    EXPECT_EQ(library.last("sendSerialConfig"), "sendSerialConfig(801,0,19200,1)");
    EXPECT_TRUE(device->auxPorts().sonarPortOpen(0));
    const auto aux = device->auxPorts().device(0);
    ASSERT_TRUE(aux);
    // Aux port 0 appears as device type 33 and port 1 as 34.
    EXPECT_EQ(aux->getDeviceType(), 33);
    EXPECT_NE(console::DeviceController::instance().nodeTable().indexOf(aux.get()), console::kNoNode);

    device->onResume();
    EXPECT_EQ(count(library, "initComPort"), 1) << "an open port is not opened again";

    // Going offline closes the sonar's ports at the next tick.
    const uint8_t offline = 0;
    // Setting the property only records the wish; the close is expected after process has run.
    ASSERT_EQ(device->set(0, offline), status::Ok);
    device->process();
    // Zeros after the id close the port through the same call that opened it.
    EXPECT_EQ(library.last("initComPort"), "initComPort(801,0,0,0,0,0)");
    EXPECT_FALSE(device->auxPorts().sonarPortOpen(0));
}

// Covers the two cases that never wait: data carried inside the sonar protocol need no local port,
// and a local port whose name is already listed has its number at hand.
TEST_F(LumoraAuxPortsTest, ANetworkedSensorNeedsNoListAndAListedLocalPortOpensAtOnce)
{
    ASSERT_EQ(device->set(15, auxConfig(0, true)), status::Ok);
    EXPECT_FALSE(device->auxPending());
    EXPECT_EQ(count(library, "initComPort"), 0) << "its data travel inside the sonar protocol";
    const auto networked = device->auxPorts().device(0);
    ASSERT_TRUE(networked);
    EXPECT_EQ(networked->getDeviceType(), 33);
    EXPECT_NE(networked->processorHandle(), 0u) << "its sensor is decoded here";

    listPorts("COM3", 3);
    ASSERT_EQ(device->set(15, auxConfig(1, false, "COM3")), status::Ok);
    EXPECT_FALSE(device->auxPending());
    EXPECT_EQ(library.last("initComPort"), "initComPort(801,3,19200,0,1,1)");
    EXPECT_TRUE(device->auxPorts().sonarPortOpen(1));
    const auto local = device->auxPorts().device(1);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->getDeviceType(), 34);
}

// Separates two kinds of bad input: a port beyond 0 and 1 or a null pointer is reported as
// unusable, while a wrong size returns Ok and has no effect on the aux ports.
TEST_F(LumoraAuxPortsTest, ABadAuxConfigurationIsRefusedAndAWrongSizeIgnored)
{
    const LumoraAuxConfig thirdPort = auxConfig(2, true);
    EXPECT_EQ(device->set(15, thirdPort), status::UnusableData);
    EXPECT_EQ(device->setProperty(15, sizeof(LumoraAuxConfig), nullptr), status::UnusableData);
    // Taken after the refused calls, so the difference below belongs to the short write alone: it
    // still counts as one change, though no aux device comes of it.
    const int32_t before = device->changeCount();
    EXPECT_EQ(device->set(15, auxConfig(0, true), sizeof(LumoraAuxConfig) - 1), status::Ok);
    EXPECT_EQ(device->changeCount(), before + 1);
    EXPECT_FALSE(device->auxPorts().device(0));
    EXPECT_FALSE(device->auxPorts().device(2));
}

// Goes through standby in three steps: entering it, staying in it and leaving it, with one
// pacePing for each.
TEST_F(LumoraAuxPortsTest, WhileTheSensorOnPortOneIsInStandbyOnlyStayAlivesGoOut)
{
    ASSERT_EQ(device->set(15, auxConfig(1, true)), status::Ok);
    const auto aux = device->auxPorts().device(1);
    ASSERT_TRUE(aux);

    reportStandby(*aux, true);
    // Cleared after the report, so the list compared below holds only what pacePing itself calls.
    library.clear();
    device->pacePing(true);
    // The whole list is compared, so an extra call or another order fails too; the power setting
    // must be stored before the configuration is sent.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"getPowerManagement", "setPowerManagement", "sendPingConfig",
                                                          "sendStayAlive"}))
        << "entering standby powers the sonar down once";
    library.clear();
    device->pacePing(true);
    // The power-down is not repeated on the second ping; a stay-alive is all that remains.
    EXPECT_EQ(library.names(), std::vector<std::string>{"sendStayAlive"});

    reportStandby(*aux, false);
    library.clear();
    device->pacePing(true);
    // setPingToDefaults stands for the full sequence, as it is absent from both standby lists
    // above.
    EXPECT_EQ(count(library, "setPingToDefaults"), 1) << "out of standby the whole configuration goes again";
    EXPECT_EQ(count(library, "sendPingConfig"), 1);
}

} // namespace
} // namespace lumoratest
