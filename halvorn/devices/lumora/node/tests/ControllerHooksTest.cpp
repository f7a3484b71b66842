// What the device controller tells the imaging sonars: a renamed position or
// heading source, a generic node that joined, the serial-port list and its
// numbers, and in the minified modes the attached compass on the sonar's
// second auxiliary port.
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/outputs/LumoraDataOutputs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace gui;
using devicestest::ScopedRunMode;

namespace controllerhooks {

constexpr ushort kSonarId = 9;

// Gives each test its own controller. The member initialiser builds it before the constructor body
// registers the families, so devices can be added only from the test body on.
class LumoraControllerHooks : public ::testing::Test {
protected:
    LumoraControllerHooks() { registerFrameworkFamilies(); }
    ~LumoraControllerHooks() override
    {
        // Reset by hand because members would otherwise be destroyed after this body, when the
        // families are already cleared.
        controller.reset();
        clearDeviceFamilies();
    }
    // Joins a sonar as a connecting node would and returns a bare pointer, which stays valid only
    // while the controller keeps the device. It is null when no such device is listed or it is not
    // the sonar model.
    DeviceLumora* addSonar(ushort node = 100, int type = 15)
    {
        controller->OnConnectNode(node, EDeviceTypeID(type), kSonarId, 0, 0);
        return dynamic_cast<DeviceLumora*>(controller->findDevice(type, kSonarId).get());
    }
    DeviceBasePtr addDevice(int type, const QString& label)
    {
        // A copy, taken before the add, because the new device is recognised as the one entry that
        // was not in the list earlier.
        const std::vector<DeviceBasePtr> before = controller->deviceList().devices();
        controller->OnAddDevice(EDeviceTypeID(type));
        for (const DeviceBasePtr& device : controller->deviceList().devices())
            if (std::find(before.begin(), before.end(), device) == before.end()) {
                device->setLabel(label);
                return device;
            }
        return {};
    }

    std::unique_ptr<DeviceController> controller = std::make_unique<DeviceController>();
};

} // namespace controllerhooks

using namespace controllerhooks;

// The GPS is added before the sonar and the compass after it, so both directions of the hook that
// connects label changes are exercised.
TEST_F(LumoraControllerHooks, ARenamedSourceStaysTheSonarsSourceWhicheverCameFirst)
{
    const DeviceBasePtr gps = addDevice(34, "GPS - Bow");
    ASSERT_TRUE(gps);
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    const DeviceBasePtr compass = addDevice(33, "Compass - Mast");
    ASSERT_TRUE(compass);
    // Sources are chosen by the part of the label after the dash: "GPS - Bow" is picked as "Bow".
    sonar->onSetGpsSource("Bow");
    sonar->onSetHeadingSource("Mast");

    gps->setLabel("GPS - Stern");
    compass->setLabel("Compass - Keel");
    EXPECT_EQ(sonar->gpsSource(), "Stern");
    EXPECT_EQ(sonar->headingSource(), "Keel");
    // A device the sonar does not follow changes nothing by its rename.
    compass->setLabel("Compass - Keel 2");
    gps->setLabel("GPS - Stern 2");
    // The second rename is followed too, which shows that the first one left the new name,
    // "Stern", as the one to match.
    EXPECT_EQ(sonar->gpsSource(), "Stern 2");
    EXPECT_EQ(sonar->headingSource(), "Keel 2");
}

TEST_F(LumoraControllerHooks, AGenericNodeThatJoinsIsListenedTo)
{
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    QSignalSpy attach(sonar, &DeviceLumora::attachToNode);
    controller->OnNotifyGenericNodeConnect(77);
    // 255 is the status id that means "not bound", so only 77 may lead to an attach signal.
    controller->OnNotifyGenericNodeConnect(255);
    ASSERT_EQ(attach.count(), 1);
    EXPECT_EQ(attach.at(0).at(0).value<rdx::UInt16>(), 77);
}

TEST_F(LumoraControllerHooks, ThePortListDefaultsTheAuxPortsAndTheReportedPortNumberNamesTheSonarsPort)
{
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    QSignalSpy serial(sonar, &DeviceLumora::serialConfigChanged);
    QSignalSpy routing(sonar, &DeviceLumora::setRemV4Config);
    rdx::CommPortEntry port;
    port.name = "/dev/ttyUSB4";
    // The name ends in 4 but the number is 3, so the name expected at the end can only come from
    // this list entry, not from the number itself.
    port.portNumber = 3;
    controller->onUpdateComPortsOnDevices({port});
    EXPECT_EQ(sonar->serialPorts(), (QStringList {"<None>", "/dev/ttyUSB4"}));
    EXPECT_EQ(sonar->auxConfig(0).name(), "<None>");
    EXPECT_EQ(sonar->auxConfig(1).name(), "<None>");
    EXPECT_EQ(serial.count(), 1) << "the first list of a serial sonar sends its serial configuration";
    EXPECT_EQ(routing.count(), 1) << "the routing is applied again";
    controller->onUpdateComPortsOnDevices({port});
    // Sending the same list again repeats the routing but not the serial configuration.
    EXPECT_EQ(serial.count(), 1);
    EXPECT_EQ(routing.count(), 2);

    // The sonar says it is on RS232 at port 3.
    unsigned char b[232] = {};
    b[5] = 31;
    std::memcpy(b + 6, &kSonarId, 2);
    // Gives 0x0803, with the port number in the low bits. It is copied in bytewise because offset
    // 129 is odd and a direct 16-bit write would be misaligned.
    const std::uint16_t link = 0x0800 | 3;
    std::memcpy(b + 129, &link, 2);
    VQF::LumoraStatusRecord record;
    std::memcpy(static_cast<void*>(&record), b, sizeof b);
    sonar->onSetLumoraStatus(record);
    EXPECT_EQ(sonar->connectionPort(), "/dev/ttyUSB4");
}

TEST_F(LumoraControllerHooks, AnUnlistedPortNumberNamesNone)
{
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    unsigned char b[232] = {};
    b[5] = 31;
    std::memcpy(b + 6, &kSonarId, 2);
    // Port 5 with no port list handed over, so the look-up by number finds no name. The result is
    // the plain word "None", not the "<None>" entry of the port list.
    const std::uint16_t link = 0x0C00 | 5;
    std::memcpy(b + 129, &link, 2);
    VQF::LumoraStatusRecord record;
    std::memcpy(static_cast<void*>(&record), b, sizeof b);
    sonar->onSetLumoraStatus(record);
    EXPECT_EQ(sonar->connectionPort(), "None");
}

// The joined compass decides the outcome: the auxiliary node then only switches a property of the
// sonar on and off.
TEST_F(LumoraControllerHooks, InTheMinifiedModesTheAttachedCompassComesOnlineOnTheSecondAuxNode)
{
    ScopedRunMode surface(app::RunMode::surface, true);
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    // The sonar's own compass joins under the sonar's id.
    controller->OnConnectNode(101, EDeviceTypeID(33), kSonarId, 0, 0);
    ASSERT_TRUE(sonar->compassAttached());
    // Created after both joins, so the count of two below covers just the connect and the
    // disconnect of the auxiliary node.
    QSignalSpy keys(sonar, &DeviceBase::propertyChanged);
    controller->OnConnectAuxNode(111, kSonarId);
    EXPECT_EQ(controller->countDevicesOfType(39), 0) << "no auxiliary compass is made for it";
    controller->OnDisconnectAuxNode(111, kSonarId);
    ASSERT_EQ(keys.count(), 2);
    // Argument 0 is the property key and argument 1 its value: 76 turns true on connect, and the
    // second signal carries false.
    EXPECT_EQ(keys.at(0).at(0).toInt(), 76);
    EXPECT_EQ(keys.at(0).at(1), QVariant(true));
    EXPECT_EQ(keys.at(1).at(1), QVariant(false));
}

// The counterpart of the test above: same run mode and same node 111, but no compass joined under
// the sonar's id, so a device of type 39 is made.
TEST_F(LumoraControllerHooks, WithoutTheAttachedCompassTheSecondAuxNodeBringsAnAuxiliaryCompass)
{
    ScopedRunMode surface(app::RunMode::surface, true);
    DeviceLumora* sonar = addSonar();
    ASSERT_NE(sonar, nullptr);
    ASSERT_FALSE(sonar->compassAttached());
    controller->OnConnectAuxNode(111, kSonarId);
    EXPECT_EQ(controller->countDevicesOfType(39), 1);
}
