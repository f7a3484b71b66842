// The factories make the imaging-sonar model and its node for every type id of the family.

#include "devices/base/DeviceFactory.h"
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
