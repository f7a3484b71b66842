// The factories make the imaging-sonar model and its node for every type id of
// the family, and the device controller links a group's heads' port sensors.

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/LumoraFamily.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

TEST(LumoraFamily, EveryImagingSonarTypeGetsTheModelAndItsNode)
{
    registerLumoraFamily();
    for (int type : {11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 50, 56, 60, 64, 65}) {
        const DeviceBasePtr device = createDevice(type);
        ASSERT_TRUE(device) << type;
        EXPECT_NE(dynamic_cast<DeviceLumora*>(device.get()), nullptr) << type;
        EXPECT_EQ(dynamic_cast<DeviceLumoraSlave*>(device.get()) != nullptr, type == 50) << type;
        // 12, 13 and 38 have no catalogue entry, so their model carries no type id to make a node by.
        if (device->typeId() != type)
            continue;
        std::unique_ptr<ClientNode> node(createClientNode(device, 100));
        EXPECT_NE(dynamic_cast<DeviceLumoraNode*>(node.get()), nullptr) << type;
    }
    const DeviceBasePtr group = createDevice(47);
    EXPECT_NE(dynamic_cast<DeviceLumoraGroup*>(group.get()), nullptr);
    EXPECT_EQ(createClientNode(group, 100), nullptr);
    clearDeviceFamilies();
}

// The device controller binds a three-head sonar's heads; the group it makes
// for them shares the first head's device id. The sensor on a head's
// auxiliary port becomes that head's, whichever of the two the controller's
// look-up by id meets first, and connecting the port again adds none.
TEST(LumoraFamily, AHeadsPortSensorBelongsToTheHeadNotToTheGroupSharingItsId)
{
    registerFrameworkFamilies();
    {
        DeviceController controller;
        constexpr ushort kFirstHead = 0x0200;
        // The group head 1 brings is listed, with a fresh id, before head 1 and keeps that place.
        controller.OnConnectNode(100, EDeviceTypeID(50), kFirstHead, 0, 1);
        controller.OnConnectNode(101, EDeviceTypeID(50), kFirstHead + 1, 0, 2);
        const DeviceBasePtr head1 = controller.findDevice(50, kFirstHead);
        const DeviceBasePtr head2 = controller.findDevice(50, kFirstHead + 1);
        const DeviceBasePtr group = controller.findDevice(47, kFirstHead);
        ASSERT_TRUE(head1 && head2 && group);
        ASSERT_EQ(group->getDeviceID(), head1->getDeviceID());
        ASSERT_EQ(controller.findDevice(38, kFirstHead), group) << "the look-up by id meets the group first";

        for (int round = 0; round < 2; ++round) {
            controller.OnConnectAuxNode(110, kFirstHead);       // head 1, port 0
            controller.OnConnectAuxNode(112, kFirstHead + 1);   // head 2, port 0
        }
        const DeviceBasePtr first = controller.findNodeDevice(head1, 0);
        const DeviceBasePtr second = controller.findNodeDevice(head2, 0);
        ASSERT_TRUE(first) << "head 1's port sensor went elsewhere";
        ASSERT_TRUE(second);
        EXPECT_NE(first, second);
        EXPECT_FALSE(controller.findNodeDevice(group, 0));
        EXPECT_EQ(controller.countDevicesOfType(39), 2);
        controller.OnDisconnectAuxNode(110, kFirstHead);
        EXPECT_FALSE(first->getStatus().isAlive());
        controller.OnRemoveAllDevices();
    }
    clearDeviceFamilies();
}
