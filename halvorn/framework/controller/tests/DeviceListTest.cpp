// The device list: order, groups, removal with auxiliary devices, disabling.
#include "TestFamilies.h"

#include "framework/controller/DeviceController.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gui;
using namespace devicestest;

namespace {

// Exercises the device list through the controller that owns it: its order, its groups, and what
// leaves together with a device. list refers into controller and so has to be declared after it.
// Auxiliary devices are made by the controller and read back by their port, because the link
// between a sonar and its port belongs to the controller; the tests then act on the list and watch
// its signals.
class List : public ::testing::Test {
protected:
    RegisteredFamilies families;
    DeviceController controller;
    DeviceList& list = controller.deviceList();

    std::vector<int> ids()
    {
        std::vector<int> result;
        for (const DeviceBasePtr& d : controller.deviceList().devices())
            result.push_back(int(d->getDeviceID()));
        return result;
    }
    DeviceBasePtr auxOn(const DeviceBasePtr& sonar, int type, unsigned port)
    {
        controller.addAuxDevice(sonar, type, port);
        return controller.findNodeDevice(sonar, port);
    }
};

} // namespace

TEST_F(List, SortsBySortGroupTypeNameAndId)
{
    const DeviceBasePtr c2 = list.addDevice(33, false);
    c2->setDeviceID(2);
    const DeviceBasePtr c1 = list.addDevice(33, false);
    c1->setDeviceID(1);
    // Added last and expected first: the three devices go in as compass 2, compass 1, sonar and
    // have to come out reversed.
    const DeviceBasePtr sonar = list.addDevice(11, false);   // sort group 1, before the compasses (2)
    const auto devices = list.devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0], sonar);
    EXPECT_EQ(devices[1], c1);
    EXPECT_EQ(devices[2], c2);
    EXPECT_EQ(list.countOfType(33), 2);
    // Two compasses listed: each one's name carries its ID.
    EXPECT_EQ(c1->displayName(false), "Compass - 1");
}

TEST_F(List, ASlaveHeadAddedBeforeItsGroupBecomesAMemberWhenTheGroupArrives)
{
    const DeviceBasePtr slave = list.addDevice(50, false);
    const DeviceBasePtr group = list.addDevice(47, false);
    auto* holder = dynamic_cast<DeviceLumoraGroup*>(group.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->members().contains(slave));
    list.addDevice(33, false);   // every addition visits the pairs again: still one member
    EXPECT_EQ(holder->members().members().size(), 1u);
    // Leaving the list has to end the membership too, or the group would go on holding a device
    // that is no longer listed.
    list.removeDevice(slave);
    EXPECT_FALSE(holder->members().contains(slave));
}

TEST_F(List, RemovingASonarRemovesItsPortOneDeviceFirst)
{
    const DeviceBasePtr sonar = list.addDevice(11, false);
    const DeviceBasePtr altimeter = auxOn(sonar, 40, 1);
    ASSERT_TRUE(altimeter);
    QSignalSpy removed(&list, &DeviceList::DeviceRemoved);
    QSignalSpy altimeterGone(altimeter.get(), &DeviceBase::deviceRemoved);
    list.removeDevice(sonar);
    // Two signals for one call, the auxiliary device before its sonar.
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed[0][0].value<DeviceBasePtr>(), altimeter);
    EXPECT_EQ(removed[1][0].value<DeviceBasePtr>(), sonar);
    EXPECT_EQ(altimeterGone.size(), 1);
    EXPECT_TRUE(list.devices().empty());
    list.removeDevice(sonar);   // a second time: no signal
    EXPECT_EQ(removed.size(), 2);
}

TEST_F(List, DisablingASonarRemovesItsBoundAuxiliaryCompassOnly)
{
    // Node 111 makes the compass bound, 255 unbound. The spies are made anew in each round and the
    // list is emptied at its end, so the rounds share no counts or devices.
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        const DeviceBasePtr sonar = list.addDevice(11, false);
        const DeviceBasePtr compass = auxOn(sonar, 39, 1);
        ASSERT_TRUE(compass);
        controller.bindNode(compass, bound ? 111 : 255);
        QSignalSpy removed(&list, &DeviceList::DeviceRemoved);
        QSignalSpy disabled(&list, &DeviceList::DisableDevice);
        list.OnDisableDevice(sonar);
        EXPECT_EQ(removed.size(), bound ? 1 : 0);
        EXPECT_EQ(list.contains(compass), !bound);
        ASSERT_EQ(disabled.size(), 1);
        EXPECT_TRUE(list.contains(sonar));
        EXPECT_FALSE(sonar->getStatus().isEnabled());
        list.OnRemoveAllDevices();
    }
}

TEST_F(List, RemoveAllWithoutClearOnlyDisablesPassiveDevices)
{
    list.addDevice(33, true);
    list.addDevice(11, true);
    // The second argument tells the cases apart: the two devices added with true stay listed but
    // disabled, and this one is removed.
    list.addDevice(34, false);
    QSignalSpy disabled(&list, &DeviceList::DisableDevice);
    list.OnRemoveAllDevices(false);
    ASSERT_EQ(list.devices().size(), 2u);
    for (const DeviceBasePtr& d : list.devices())
        EXPECT_FALSE(d->getStatus().isEnabled());
    // OnDisableDevice() sends this signal; disabling through OnRemoveAllDevices(false) does not.
    EXPECT_EQ(disabled.size(), 0);
    EXPECT_EQ(list.countOfType(33), 1);   // disabled devices count
    list.OnRestoreDevice(list.devices().front());
    EXPECT_TRUE(list.devices().front()->getStatus().isEnabled());
    list.OnRemoveAllDevices();
    EXPECT_TRUE(list.devices().empty());
}
