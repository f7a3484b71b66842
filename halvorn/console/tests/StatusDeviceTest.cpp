/*
 * Tests the status device from two sides. The MainPort tests own a bare device whose callback
 * records each main-port call, so the effect of writing property 3 can be read directly. The
 * StatusNode tests take the device from the running controller: port lists, custom device requests
 * and client property writes go in, and the results are read from the node table, from stored
 * settings and from the messages a bus client logs. The controller is a singleton shared by the
 * tests, so both fixtures build on FreshController, and devices that a test places in the node
 * table by hand are taken out again.
 */
#include "BusClient.h"
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/StatusDevice.h"
#include "console/StatusWords.h"
#include "console/devices/lumora/LumoraConfig.h"
#include "console/devices/lumora/LumoraMessages.h"

#include "LumoraComms/LmrTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <future>
#include <thread>

using namespace console;
using consoletest::MessageLog;
using consoletest::TestDevice;

namespace {

// One recorded call of the main-port callback. The id counts down from 0xFFFF, and modeFlag is not
// the mode itself: mode 0 gives 1, modes 1 and 2 give 0.
struct MainPortCall {
    uint32_t id;
    uint8_t firstByte;
    uint32_t modeFlag;
    uint32_t baud;
    std::string name;
};

// Property 2 reaches the controller as well; the fixture gives it back fresh.
class MainPort : public consoletest::FreshController {
protected:
    // The callback writes to calls, which is declared after the device and so is built later and
    // destroyed earlier. That works as long as the device calls back neither while it is
    // constructed nor while it is destroyed. Returning true reports the port as accepted.
    StatusDevice device { [this](uint32_t id, uint8_t first, uint32_t flag, uint32_t baud, const std::string& name) {
        calls.push_back({id, first, flag, baud, name});
        return true;
    } };
    std::vector<MainPortCall> calls;

    // Sends a full record through property 3, the same way a client would. A failed ASSERT leaves
    // this helper but not the calling test, which then goes on to its own checks.
    void configure(uint32_t mode, const std::string& name = "/dev/ttyUSB0", uint8_t first = 3)
    {
        LumoraR140Config config;
        config.firstByte = first;
        config.mode = mode;
        config.baudRate = 921600;
        std::snprintf(config.name, sizeof config.name, "%s", name.c_str());
        ASSERT_EQ(device.setProperty(3, sizeof(config), &config), status::Ok);
    }
};

} // namespace

TEST_F(MainPort, SuccessiveConfigurationsCountDownTheSonarIdsAndWrap)
{
    // The counter runs from 0 to 14, so fifteen calls get 0xFFFF down to 0xFFF1 and the sixteenth
    // starts again at 0xFFFF.
    for (int i = 0; i < 16; ++i)
        configure(1);
    ASSERT_EQ(calls.size(), 16u);
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(calls[i].id, 0xFFFFu - i) << i;
    EXPECT_EQ(calls[15].id, 0xFFFFu);
    EXPECT_EQ(calls[0].firstByte, 3);
    EXPECT_EQ(calls[0].modeFlag, 0u);
    EXPECT_EQ(calls[0].baud, 921600u);
    EXPECT_EQ(calls[0].name, "/dev/ttyUSB0");
}

TEST_F(MainPort, ModeTableGivesFlagNameAndCounterStep)
{
    // nextId is the id expected in the row after this one. Row three, mode 2, is called with
    // 0xFFFD and leaves the counter alone, so row four gets 0xFFFD again.
    struct Case {
        uint32_t mode;
        uint32_t flag;
        const char* name;
        uint32_t nextId;
    };
    const Case cases[] = {
        {0, 1, "/dev/ttyUSB0", 0xFFFE},
        {1, 0, "/dev/ttyUSB0", 0xFFFD},
        {2, 0, "None", 0xFFFD},   // no port: the counter stays
        {1, 0, "/dev/ttyUSB0", 0xFFFC},
    };
    uint32_t expectedId = 0xFFFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        configure(c.mode);
        EXPECT_EQ(calls.back().id, expectedId);
        EXPECT_EQ(calls.back().modeFlag, c.flag);
        EXPECT_EQ(calls.back().name, c.name);
        // The stored settings hold the replaced name as well: for mode 2 they read "None" although
        // configure passed a device path.
        EXPECT_STREQ(device.mainPortConfig().name, c.name);
        expectedId = c.nextId;
    }
}

TEST_F(MainPort, ResetThroughPropertyTwoRestartsTheIds)
{
    configure(1);
    configure(1);
    // The value 5 does not end up in the counter, which reads 0 after the write. Without the reset
    // the third configuration would get 0xFFFD.
    const uint32_t reset = 5;
    ASSERT_EQ(device.setProperty(2, sizeof(reset), &reset), status::Ok);
    EXPECT_EQ(device.mainPortCounter(), 0);
    configure(1);
    EXPECT_EQ(calls.back().id, 0xFFFFu);
}

TEST_F(MainPort, WrongSizesAndNullDataDoNothing)
{
    LumoraR140Config config;
    // Ok does not mean applied here. A record one byte short and the unknown property 99 are both
    // accepted without effect, which the empty calls list shows; null data is the case that
    // returns an error.
    EXPECT_EQ(device.setProperty(3, sizeof(config) - 1, &config), status::Ok);
    EXPECT_EQ(device.setProperty(3, sizeof(config), nullptr), status::UnusableData);
    EXPECT_EQ(device.setProperty(99, 4, &config), status::Ok);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(device.getProperty(0, 12, nullptr), status::UnusableData);
    // Property 1 takes custom device requests when written but cannot be read, so even a plausible
    // size is answered with UnknownProperty.
    EXPECT_EQ(device.getProperty(1, sizeof(rdx::CommPortMapping), &config), status::UnknownProperty);
}

namespace {

// Leaves spare at its default. The status device fills it in, with 1 for a hub and 0 for an
// ordinary port.
rdx::CommPortEntry port(const std::string& name, uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

class StatusNode : public consoletest::FreshController {
protected:
    // The base class goes first, because the client and the status device both need the controller
    // it prepares. The cast gives the tests access to members that the general device interface
    // lacks.
    void SetUp() override
    {
        FreshController::SetUp();
        statusClient = std::make_unique<consoletest::BusClient>(kStatusNode, log.callback());
        ASSERT_EQ(statusClient->status(), status::Ok);
        client = statusClient->get();
        status = std::dynamic_pointer_cast<StatusDevice>(DeviceController::instance().statusDevice());
        ASSERT_TRUE(status);
    }
    // Undoes SetUp in reverse: the client leaves the bus while the controller it is registered
    // with is still up.
    void TearDown() override
    {
        statusClient.reset();
        FreshController::TearDown();
    }
    MessageLog log;
    std::unique_ptr<consoletest::BusClient> statusClient;
    IClient* client = nullptr;
    // Shares its name with the namespace status. Both work side by side, since a name in front of
    // :: is not looked up among variables, so status::Ok still means the namespace.
    std::shared_ptr<StatusDevice> status;
};

} // namespace

TEST_F(StatusNode, RepeatedPortListIsPublishedOnceWithoutDuplicatesAndHubsMarked)
{
    DeviceController& controller = DeviceController::instance();
    // Three entries with one repeated: the published list must shrink to two, in the order of
    // first appearance.
    const rdx::CommPortMapping reported {port("/dev/ttyS0", 1), port("Hub Main", 7), port("/dev/ttyS0", 1)};
    controller.handleLumoraStatus(3, reported);
    controller.handleLumoraStatus(3, reported);
    const auto seen = log.ofType(16);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().node, kStatusNode);
    ASSERT_EQ(seen.front().length, static_cast<int32_t>(sizeof(PortListMessage)));
    const CommonInterfaceHeader header = consoletest::headerAt(seen.front());
    EXPECT_EQ(+header.nodeId, kStatusNode);
    EXPECT_EQ(+header.deviceId, 255);

    // The property is handed over as a container object, not as flat bytes: sizeof(read) is the
    // size of the object itself, however many ports it holds.
    rdx::CommPortMapping read;
    ASSERT_EQ(getProperty(client, kStatusNode, 0, sizeof(read), &read), 0u);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "/dev/ttyS0");
    EXPECT_EQ(read[0].spare, 0);
    EXPECT_EQ(read[1].name, "Hub Main");
    EXPECT_EQ(read[1].spare, 1);

    // A list that differs from the last one is published again, which brings the total to two
    // messages.
    controller.handleLumoraStatus(1, {port("/dev/ttyS0", 1)});
    EXPECT_EQ(log.ofType(16).size(), 2u);
}

// A client handing a published list to a thread of its own and waiting for
// it must not find the controller's message lock still held by the publisher.
TEST_F(StatusNode, AClientWaitingForAnotherThreadThatReportsToTheControllerIsNotHeldUp)
{
    DeviceController& controller = DeviceController::instance();
    // Has three states: -1 until the callback has run, 1 if the other thread finished in time, 0
    // if the wait ran out. The -1 test in the callback lets the experiment run once, even if more
    // lists are published.
    std::atomic<int> answered {-1};
    consoletest::BusClient waiting(kStatusNode, [&](int32_t, int32_t type, int32_t, const uint8_t*) {
        if (type != 16 || answered != -1)
            return;
        // Detached: were the lock still held here, it ends once the lock is free.
        auto done = std::make_shared<std::promise<void>>();
        auto reported = done->get_future();
        // The promise is shared with the thread because the callback may give up after five
        // seconds and return while the thread is still blocked. A promise on the callback's stack
        // would be gone when the thread came to set it.
        std::thread([done, &controller] {
            std::vector<std::string> adapters {"10.0.0.1  (eth0)"};
            controller.onLumoraMessage(lmr::handler::AdapterList, 1, &adapters);
            done->set_value();
        }).detach();
        // A future taken from a promise does not block when destroyed, so after a timeout the
        // callback returns, the publisher can release its lock, and the test fails instead of
        // hanging.
        answered = reported.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? 1 : 0;
    });
    ASSERT_EQ(waiting.status(), status::Ok);
    // The result is checked right after this call with no further wait, so the callback has to run
    // before handleLumoraStatus returns.
    controller.handleLumoraStatus(1, {port("/dev/ttyS0", 1)});
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(controller.adapterList(), std::vector<std::string> {"10.0.0.1  (eth0)"});
}

// The same for a port list the sonar library reports through the
// controller's handler.
TEST_F(StatusNode, AClientWaitingForAnotherThreadWhileALibraryPortListIsPublishedIsNotHeldUp)
{
    DeviceController& controller = DeviceController::instance();
    std::atomic<int> answered {-1};
    // The same probe as in the test above, but here the publisher comes in through onLumoraMessage
    // too, so that method is entered by a second thread while the first call is still delivering.
    consoletest::BusClient waiting(kStatusNode, [&](int32_t, int32_t type, int32_t, const uint8_t*) {
        if (type != 16 || answered != -1)
            return;
        auto done = std::make_shared<std::promise<void>>();
        auto reported = done->get_future();
        std::thread([done, &controller] {
            std::vector<std::string> adapters {"10.0.0.2  (eth0)"};
            controller.onLumoraMessage(lmr::handler::AdapterList, 1, &adapters);
            done->set_value();
        }).detach();
        answered = reported.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? 1 : 0;
    });
    ASSERT_EQ(waiting.status(), status::Ok);
    rdx::CommPortMapping reported {port("/dev/ttyS1", 2)};
    controller.onLumoraMessage(lmr::handler::ComPortList, 1, &reported);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(controller.adapterList(), std::vector<std::string> {"10.0.0.2  (eth0)"});
}

// The imaging-sonar model's serial-link record, as its unbound node sends it
// to node 255, configures the main port.
TEST_F(StatusNode, TheGuisSerialLinkRecordConfiguresTheMainPort)
{
    // The controller's own device may have counted already, so the test compares with the value
    // found here instead of assuming zero.
    const uint8_t counter = status->mainPortCounter();
    // Sent as one type and stored as another: port becomes firstByte and baud becomes baudRate.
    // The two layouts have to agree in size, because property 3 ignores a record of any other
    // size.
    LumoraMainPortConfig serial;
    serial.port = 1;
    serial.mode = 0;
    serial.baud = 460800;
    std::snprintf(serial.name, sizeof serial.name, "%s", "/dev/ttyUSB3");
    ASSERT_EQ(setProperty(client, kStatusNode, 3, sizeof serial, &serial), 0u);
    const LumoraR140Config stored = status->mainPortConfig();
    EXPECT_EQ(stored.firstByte, 1);
    EXPECT_EQ(stored.mode, 0u);
    EXPECT_EQ(stored.baudRate, 460800u);
    EXPECT_STREQ(stored.name, "/dev/ttyUSB3");
    // Mode 0 names a real port and so advances the counter by one; from 14 it goes back to 0.
    EXPECT_EQ(status->mainPortCounter(), (counter + 1) % 15);

    // A name that fills its field unterminated is cut at the field's end.
    std::memset(serial.name, 'A', sizeof serial.name);
    ASSERT_EQ(setProperty(client, kStatusNode, 3, sizeof serial, &serial), 0u);
    // The last byte of the field has become the terminator, so one character of the name is lost.
    // Without it strlen would run past the field.
    EXPECT_EQ(std::strlen(status->mainPortConfig().name), sizeof serial.name - 1);
}

// The model's host address goes to node 255 as well; the status device hands
// it to the imaging sonar whose id the request carries, and to no other.
TEST_F(StatusNode, HostAddressReachesTheImagingSonarItNames)
{
    auto named = std::make_shared<TestDevice>(301, 12);
    auto other = std::make_shared<TestDevice>(300, 12);
    // The node table calls work on a DevicePtr, while named keeps the concrete type whose
    // properties() list is read below.
    DevicePtr placedNamed = named;
    DevicePtr placedOther = other;
    ASSERT_TRUE(CommonDevice::addToNodeTable(placedNamed));
    ASSERT_TRUE(CommonDevice::addToNodeTable(placedOther));

    HostAddressRequest request;
    std::snprintf(request.text, sizeof request.text, "%s", "10.0.0.5  (eth0)");
    request.value = 301;
    EXPECT_EQ(setProperty(client, kStatusNode, 58, sizeof request, &request), 0u);
    EXPECT_EQ(named->properties(), std::vector<uint32_t> {58});
    EXPECT_TRUE(other->properties().empty());

    request.value = 302;   // no such sonar
    // A request for an id that no sonar has still returns 0, so the result code says nothing about
    // delivery. The unchanged property lists are what show it went nowhere.
    EXPECT_EQ(setProperty(client, kStatusNode, 58, sizeof request, &request), 0u);
    EXPECT_EQ(named->properties(), std::vector<uint32_t> {58});
    EXPECT_TRUE(other->properties().empty());

    CommonDevice::removeFromNodeTable(placedNamed);
    CommonDevice::removeFromNodeTable(placedOther);
}

TEST_F(StatusNode, CustomDeviceWithoutAnInstalledKindIsRefused)
{
    // No factory has been installed, so nothing can build the device. The direct call reports
    // NoDevice, but the same request sent by a client returns 0; the empty slot 5 and the missing
    // type 2 notice show the refusal there.
    CustomDeviceRequest request {3, 9600, "/dev/ttyS1", 5, 2};
    EXPECT_EQ(status->addCustomDevice(request, 0, false), status::NoDevice);
    EXPECT_EQ(setProperty(client, kStatusNode, 1, sizeof(request), &request), 0u);
    EXPECT_EQ(DeviceController::instance().nodeTable().at(5), nullptr);
    EXPECT_TRUE(log.ofType(2).empty());
}

TEST_F(StatusNode, CustomDeviceIsAddedAnnouncedAndReconfiguredAsATable)
{
    // Holds every device the factory builds, so the test can count the builds and later look at
    // what the first device received.
    std::vector<std::shared_ptr<TestDevice>> made;
    DeviceFactories factories;
    factories.genericSensorDevice = [&](int32_t type, const CustomDeviceRequest& request) {
        made.push_back(std::make_shared<TestDevice>(request.deviceId & 0xFFFF, type));
        return made.back();
    };
    DeviceController::instance().setFactories(factories);

    struct Case {
        CustomDeviceRequest request;
        uint16_t node;
        int32_t type;
        uint8_t deviceClass;
    };
    // The first two devices land on the node equal to their id and are announced with class 1. The
    // last two, with ids 300 and 301, land on nodes 228 and 233 with class 99.
    const Case cases[] = {
        {{3, 9600, "/dev/ttyS1", 5, 2}, 5, 3, 1},          // family base 2: type 3 at its id
        {{0, 4800, "/dev/ttyS2", 16, 15}, 16, 5, 1},
        {{1, 4800, "/dev/ttyS3", 300, 77}, 228, 17, 99},   // kind 1 -> type 17
        {{9, 4800, "/dev/ttyS4", 301, 0}, 233, 45, 99},    // kind 9 -> type 45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.portName);
        // Emptied for each row, so the single notice found below belongs to this request and not
        // to an earlier one.
        log.clear();
        ASSERT_EQ(status->addCustomDevice(c.request, 0, false), status::Ok);
        const DevicePtr placed = DeviceController::instance().nodeTable().at(c.node);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->getDeviceType(), c.type);
        const auto seen = log.ofType(2);
        ASSERT_EQ(seen.size(), 1u);
        DeviceStatusMessage notice;
        std::memcpy(&notice, seen.front().bytes.data(), sizeof(notice));
        EXPECT_EQ(+notice.header.deviceClass, c.deviceClass);
        EXPECT_EQ(+notice.header.nodeId, c.node);
        EXPECT_EQ(+notice.header.deviceId, static_cast<uint16_t>(c.request.deviceId));
        EXPECT_EQ(notice.deviceType, c.type);
        EXPECT_EQ(notice.state, 1u);
        // One entry, property 0, means the new device was configured exactly once. The downcast is
        // valid because the factory above builds nothing but TestDevice objects.
        EXPECT_EQ(std::static_pointer_cast<TestDevice>(placed)->properties(), std::vector<uint32_t>{0});
    }
    // Asked again: the same device is reconfigured and announced once more.
    log.clear();
    const std::size_t madeBefore = made.size();
    ASSERT_EQ(status->addCustomDevice(cases[0].request, 0, false), status::Ok);
    EXPECT_EQ(made.size(), madeBefore);
    // The second 0 is the repeated configuration of the existing device. An unchanged size of made
    // shows that the factory was not asked again.
    EXPECT_EQ(made.front()->properties(), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(log.ofType(2).size(), 1u);
}

TEST_F(StatusNode, CustomDeviceThatCannotBePlacedIsNotKept)
{
    auto occupant = std::make_shared<TestDevice>(1, 3);
    DevicePtr placed = occupant;
    ASSERT_TRUE(CommonDevice::addToNodeTable(placed));
    ASSERT_EQ(occupant->ownNode(), 2);
    DeviceFactories factories;
    // Watches the refused device without keeping it alive; a shared_ptr here would hide whether
    // the status device had let go of it.
    std::weak_ptr<IDevice> refused;
    factories.genericSensorDevice = [&](int32_t type, const CustomDeviceRequest& request) {
        auto device = std::make_shared<TestDevice>(request.deviceId, type);
        refused = device;
        return device;
    };
    DeviceController::instance().setFactories(factories);
    // Type 3 with id 2 would take node 2, which is occupied.
    EXPECT_EQ(status->addCustomDevice({3, 9600, "/dev/ttyS1", 2, 2}, 0, false), status::NotPlaced);
    EXPECT_TRUE(refused.expired());
    // The device that held the node first must still be there: a refused request may not displace
    // it.
    EXPECT_EQ(DeviceController::instance().nodeTable().at(2), placed);
    CommonDevice::removeFromNodeTable(placed);
}

TEST_F(StatusNode, ResumeAddsTheHubThePortListNames)
{
    // portName is the name the hub is expected to report, which can differ from the one in the
    // list: "Hub Aux" leads to a hub on "Hub Main".
    struct Case {
        rdx::CommPortMapping ports;
        uint16_t node;
        const char* portName;
    };
    const Case cases[] = {
        {{port("Hub Main", 3), port("Hub E", 4)}, 90, "Hub Main"},
        {{port("VCX Main", 3)}, 252, "VCX Main"},
        {{port("Hub Aux", 3)}, 252, "Hub Main"},
    };
    for (const Case& c : cases) {
        DeviceFactories factories;
        // Both kinds of hub can be built in every case, so the choice between them rests on the
        // port names alone.
        factories.wayholdHub = [&](uint16_t id, bool) { return std::make_shared<TestDevice>(id, 11); };
        factories.tidewellHub = [&](uint16_t id) { return std::make_shared<TestDevice>(id, 29); };
        DeviceController::instance().setFactories(factories);
        DeviceController::instance().handleLumoraStatus(1, c.ports);
        // Resuming picks the hub from the port list reported just before, so the two calls cannot
        // change places.
        status->onResume();
        const DevicePtr hub = DeviceController::instance().nodeTable().at(c.node);
        ASSERT_NE(hub, nullptr) << c.portName;
        EXPECT_EQ(hub->getDeviceId(), 1u);
        EXPECT_EQ(std::static_pointer_cast<TestDevice>(hub)->port(), c.portName);
        // The second and third cases both use node 252, so each hub has to leave the table before
        // the next case. hub itself is const, hence the extra pointer.
        DevicePtr owned = hub;
        CommonDevice::removeFromNodeTable(owned);
    }
}
