// The controller turning announcements into bound models, ports, auxiliary
// devices and the pseudo-devices.
#include "NodeChangeDevice.h"
#include "TestFamilies.h"
#include "ScopedRunMode.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "gui/ClientNode.h"

#include "console/ConsoleMessages.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

using namespace gui;
using namespace devicestest;

namespace {

// Calls the controller's slots directly, as announcements from its node would, and checks which
// models are listed and on which node each one sits. connect() plays an announcement, nodeOf()
// reads back the node bound to a model, and the two spies tell a new binding from a repeated one.
// families is declared before the controller, so it is built first and destroyed last. Tests that
// need the message path as well put a DeviceControllerNode in front of the controller.
class Controller : public ::testing::Test {
protected:
    RegisteredFamilies families;
    DeviceController controller;
    QSignalSpy added { &controller, &DeviceController::clientNodeAdded };
    QSignalSpy removed { &controller, &DeviceController::clientNodeRemoved };

    void connect(ushort node, int type, ushort id, uchar port = 0, ushort sector = 0)
    {
        controller.OnConnectNode(node, EDeviceTypeID(type), id, port, sector);
    }
    // 0 means that no client node is bound to the model. A device that was disconnected still has
    // one, with the node ID 0xFFFF, so the two cases can be told apart.
    rdx::UInt16 nodeOf(const DeviceBasePtr& d) const
    {
        const ClientNodePtr node = controller.getClientNode(d);
        return node ? node->nodeID() : 0;
    }
};

// One row of the port table. A row with spare set is left out of the lists offered to devices, and
// one with busy set is also listed among the second ports.
rdx::CommPortEntry port(const char* name, std::uint16_t number, std::uint8_t busy = 0, std::uint8_t spare = 0)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    entry.busy = busy;
    entry.spare = spare;
    return entry;
}

} // namespace

TEST_F(Controller, AnAnnouncedSonarBindsItsListedModelOnceAndMovesWithItsNode)
{
    const DeviceBasePtr listed = controller.addDevice(14, false);
    listed->setDeviceID(7);
    connect(100, 11, 7);   // another imaging type with the same ID is the same sonar
    ASSERT_EQ(controller.deviceList().devices().size(), 1u);
    EXPECT_EQ(nodeOf(listed), 100);
    EXPECT_EQ(added.size(), 1);
    // The same announcement again changes nothing. From another node, 101, it costs one removal
    // and one more addition, on the same model.
    connect(100, 11, 7);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(removed.size(), 0);
    connect(101, 11, 7);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(added.size(), 2);
    EXPECT_EQ(nodeOf(listed), 101);
}

TEST_F(Controller, AnUnknownSonarIsCreatedWithTheAnnouncedId)
{
    connect(100, 41, 7);
    const DeviceBasePtr d = controller.findDevice(41, 7);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->typeId(), 41);
    EXPECT_EQ(nodeOf(d), 100);
    // The list still holds only the sonar made above, so type 0 left no empty entry behind.
    connect(102, 0, 9);   // a type nothing builds
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);
}

TEST_F(Controller, DisplayBroadcastLetsTheProjectSonarWithIdOneTakeTheFirstReport)
{
    ScopedRunMode broadcast(app::RunMode::displayBroadcast, true);
    const DeviceBasePtr listed = controller.addDevice(11, false);
    // The premise of the test: it is the model with ID 1 that takes over the announced ID 23, so
    // no second sonar is listed.
    ASSERT_EQ(listed->getDeviceID(), 1u);
    connect(100, 11, 23);
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);
    EXPECT_EQ(listed->getDeviceID(), 23u);
    EXPECT_EQ(nodeOf(listed), 100);
}

TEST_F(Controller, ASerialSonarTakesOverTheUnassignedModelWhenItsPortIsKnown)
{
    controller.onUpdateComPortsOnDevices({port("/dev/ttyS2", 3)});
    const DeviceBasePtr listed = controller.addDevice(15, false);
    ASSERT_EQ(listed->getDeviceID(), 0xFFFFu);
    // The last argument, 3, is a port number looked up in the table given above. It is found, so
    // the model whose ID is 0xFFFF becomes number 31.
    connect(100, 15, 31, 3);
    EXPECT_EQ(listed->getDeviceID(), 31u);
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);

    const DeviceBasePtr other = controller.addDevice(56, false);
    // Set by hand, so that this model is as unassigned as the first one was and only the unknown
    // port 4 makes the difference. The list then holds the first model, this one and the new one.
    other->setDeviceID(0xFFFF);
    connect(101, 56, 32, 4);   // no entry numbered 4: a new model
    EXPECT_EQ(other->getDeviceID(), 0xFFFFu);
    EXPECT_EQ(controller.deviceList().devices().size(), 3u);
}

// A vehicle's panel greys the ports the port table marks busy: the vehicle
// the program makes asks the controller for them.
TEST_F(Controller, AVehicleKnowsThePortsTheTableMarksBusy)
{
    controller.onUpdateComPortsOnDevices({port("/dev/ttyS2", 3, 1), port("/dev/ttyS3", 4)});
    const auto vehicle = std::dynamic_pointer_cast<DeviceVehicle>(controller.addDevice(DeviceVehicle::kTypeVlbv, false));
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(vehicle->portsInUse(), QStringList{QStringLiteral("/dev/ttyS2")});
    // A new table replaces the old one: /dev/ttyS2 is no longer in it and has to drop out of the
    // vehicle's busy ports.
    controller.onUpdateComPortsOnDevices({port("/dev/ttyS3", 4, 1)});
    EXPECT_EQ(vehicle->portsInUse(), QStringList{QStringLiteral("/dev/ttyS3")});
}

TEST_F(Controller, ASlaveHeadBringsItsGroup)
{
    // Head 12 in sector 2 brings a group with ID 11, beside the model of the head itself.
    connect(100, 50, 12, 0, 2);
    const DeviceBasePtr group = controller.findDevice(47, 11);
    ASSERT_TRUE(group);
    EXPECT_EQ(nodeOf(group), 0);   // the group gets no node
    EXPECT_TRUE(controller.findDevice(50, 12));
}

TEST_F(Controller, DuringReplayOnlyNavigationNodesConnect)
{
    controller.OnReplayModeChanged(true);
    // The compass is ignored during replay, while the type 24 node below gets its device. The
    // second navigation device finds the chart already there, so the count stays at 1.
    connect(30, 33, 1);
    EXPECT_TRUE(controller.deviceList().devices().empty());
    connect(90, 24, 90);
    EXPECT_TRUE(controller.findDevice(24, 90));
    EXPECT_EQ(controller.countDevicesOfType(48), 1);   // a navigation device brings a chart
    connect(91, 24, 91);
    EXPECT_EQ(controller.countDevicesOfType(48), 1);
}

TEST_F(Controller, ADisconnectedDeviceStaysListedNotAliveOnNoNode)
{
    connect(30, 33, 4);
    const DeviceBasePtr compass = controller.findDevice(33, 4);
    ASSERT_TRUE(compass);
    // Set alive first, so that the false below is the disconnect's doing and not the initial
    // state.
    compass->getStatus().onSetAlive(true);
    controller.OnDisconnectNode(EDeviceTypeID(33), 4);
    EXPECT_TRUE(controller.deviceList().contains(compass));
    EXPECT_FALSE(compass->getStatus().isAlive());
    EXPECT_EQ(nodeOf(compass), 0xFFFF);
    EXPECT_EQ(removed.size(), 1);
}

TEST_F(Controller, PortListStartsWithNoneAndSortsWithoutCase)
{
    QSignalSpy ports(&controller, &DeviceController::portsUpdated);
    controller.onUpdateComPortsOnDevices({});
    EXPECT_EQ(controller.comPorts(), QStringList {"<None>"});
    const DeviceBasePtr compass = controller.addDevice(33, false);
    // Four rows, three offered: hub has spare set and is left out, yet findPortNumber() still
    // finds it by name. c is busy and appears in both lists. The compass was added after the empty
    // table, so its list can only come from this update.
    controller.onUpdateComPortsOnDevices(
        {port("b", 2), port("A", 1), port("hub", 9, 0, 1), port("c", 3, 1, 0)});
    EXPECT_EQ(controller.comPorts(), (QStringList {"<None>", "A", "b", "c"}));
    EXPECT_EQ(controller.secondPorts(), QStringList {"c"});
    EXPECT_EQ(static_cast<TestSensor*>(compass.get())->portList(), controller.comPorts());
    // One signal for each of the two tables, the empty one included.
    ASSERT_EQ(ports.size(), 2);
    std::uint16_t number = 0;
    EXPECT_TRUE(controller.findPortNumber("hub", number));
    EXPECT_EQ(number, 9);
    std::string name;
    EXPECT_FALSE(controller.findPortEntry(7, name));
}

TEST_F(Controller, AnUnreachableSonarNetworkWarnsAndTheSonarsAreNoLongerOffered)
{
    // Availability is shared by all catalogues: the one made further down sees what the message
    // changed. The destructor resets it even when an ASSERT leaves the test early; without it,
    // later tests in this process would find the sonars disabled.
    struct Reoffer {
        ~Reoffer() { DeviceCatalogue::resetLumoraAvailability(); }
    } reoffer;
    DeviceControllerNode node(&controller);
    node.attach();
    QSignalSpy warnings(&controller, &DeviceController::showWarning);
    const char header[21] = {};
    // The message enters at the node and the warning is expected from the controller, so the
    // connection between the two is tested as well.
    node.onMessage(255, console::MsgSonarNetworkUnavailable, sizeof(header), header);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0][0].toString(), "Lumora Network Unavailable");
    const DeviceCatalogue catalogue;
    EXPECT_EQ(catalogue.findType(11).enabled(), 0);
    EXPECT_EQ(catalogue.findType(64).enabled(), 0);
    // The contrast: type 7 is still offered, so not the whole catalogue was switched off.
    EXPECT_EQ(catalogue.findType(7).enabled(), 1);
}

TEST_F(Controller, AnAuxiliaryDeviceSavedWithAnUnknownParentTypeIsReusedForItsParent)
{
    const DeviceBasePtr sonar = controller.addDevice(11, false);
    const DeviceBasePtr saved = controller.addDevice(39, false);
    boost::property_tree::ptree settings;
    settings.put("parent_id", sonar->getDeviceID());
    // The sonar is of type 11, so the saved type does not match it; the parent's ID and the port
    // index are what is left to find it by.
    settings.put("parent_device_type", 66);
    settings.put("port_index", 1);
    saved->loadSettings(settings);
    controller.OnConnectAuxNode(111, ushort(sonar->getDeviceID()));
    EXPECT_EQ(controller.findNodeDevice(sonar, 1), saved);
    EXPECT_EQ(controller.countDevicesOfType(39), 1);
    // A value the lookup has to overwrite: 1 afterwards shows that findAuxParent() wrote the port.
    unsigned port = 9;
    EXPECT_EQ(controller.findAuxParent(saved, port), sonar);
    EXPECT_EQ(port, 1u);
    // A new one is made and labelled after its parent when none is free.
    const DeviceBasePtr second = controller.addDevice(11, false);
    controller.addAuxDevice(second, 39, 1);
    const DeviceBasePtr made = controller.findNodeDevice(second, 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->label(), QString("Compass (%1) (Lumora R100 (%2))").arg(made->getDeviceID()).arg(second->getDeviceID()));
}

TEST_F(Controller, PseudoDevicesAreCreatedOnDemandAndBoundOnlyWhenAdded)
{
    controller.onSetAnnotateDeviceConnectionPort("/dev/ttyS1");
    const DeviceBasePtr annotate = controller.deviceList().findDevice(51, 1);
    ASSERT_TRUE(annotate);
    EXPECT_FALSE(controller.getClientNode(annotate));
    EXPECT_EQ(static_cast<DeviceAnnotate*>(annotate.get())->settings().port, "/dev/ttyS1");
    // Adding reuses the device made above, gives it the new port and speed, and binds it to node
    // 255; until then it had no client node.
    controller.onAddAnnotateDevice("/dev/ttyS2", 19200);
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);
    EXPECT_EQ(nodeOf(annotate), 255);
    QSignalSpy settings(&controller, &DeviceController::sendAnnotateDeviceSettings);
    controller.onRequestAnnotateDeviceSettings();
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings[0][0].toString(), "/dev/ttyS2");
    EXPECT_EQ(settings[0][1].toInt(), 19200);
    controller.onRemoveAnnotateDevice();
    EXPECT_TRUE(controller.deviceList().devices().empty());
    EXPECT_EQ(removed.size(), 1);
}

TEST_F(Controller, ReplayEmptiesTheListUnlessDevicesAreKept)
{
    controller.addDevice(33, false);
    controller.OnReplayModeChanged(true);
    EXPECT_TRUE(controller.deviceList().devices().empty());
    controller.OnReplayModeChanged(false);
    // Replay was left above and is entered again with the source in place. The compass added in
    // between stays listed, but can no longer be controlled.
    controller.setKeepDevicesForPlaybackSource([] { return true; });
    const DeviceBasePtr kept = controller.addDevice(33, false);
    controller.OnReplayModeChanged(true);
    EXPECT_TRUE(controller.deviceList().contains(kept));
    EXPECT_FALSE(kept->canControl());
    EXPECT_FALSE(controller.liveData());
}

TEST_F(Controller, AScanningSonarThatMovesNodeIsAskedOnce)
{
    DeviceFamily scanning;
    scanning.makeDevice = [](const DeviceType& r) { return std::make_shared<NodeChangeDevice>(r); };
    // Registered before the devices are added, so that both are built as NodeChangeDevice; the
    // static_casts below rely on it.
    registerDeviceFamily({8, 32}, scanning);
    const DeviceBasePtr sonar = controller.addDevice(8, false);
    sonar->setDeviceID(3);
    const DeviceBasePtr bathy = controller.addDevice(32, false);
    bathy->setDeviceID(3);
    // The change names the old node 3 and the new node 5 but no type, so both devices with ID 3
    // are asked.
    controller.onSetV4DeviceNodeChange(3, 5);
    EXPECT_EQ(static_cast<NodeChangeDevice*>(sonar.get())->requests, std::vector<rdx::UInt16> {5});
    EXPECT_EQ(static_cast<NodeChangeDevice*>(bathy.get())->requests, std::vector<rdx::UInt16> {5});
    // Not when a device of that kind already has the new node as its ID.
    controller.onSetV4DeviceNodeChange(3, 3);
    EXPECT_EQ(static_cast<NodeChangeDevice*>(sonar.get())->requests.size(), 1u);
}
