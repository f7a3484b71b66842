// A family's registered part in the device controller: attached to each
// controller, undone with it, and replaced whole when registered again.
#include "TestFamilies.h"

#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

struct HookCounts {
    int attached = 0;
    int detached = 0;
    int notices = 0;
    DeviceController* lastController = nullptr;
};

// Counts its attachments, and the generic-node notices of the controller it is attached to.
ControllerHook countingHook(HookCounts& counts)
{
    ControllerHook hook;
    hook.attach = [&counts](DeviceController& controller, QObject& context) {
        ++counts.attached;
        counts.lastController = &controller;
        QObject::connect(&controller, &DeviceController::genericNodeConnected, &context, [&counts] { ++counts.notices; });
    };
    hook.detach = [&counts] { ++counts.detached; };
    return hook;
}

TEST(ControllerHooks, AttachToEachControllerAndAreUndoneWithIt)
{
    HookCounts counts;
    {
        DeviceController first;
        // Registered while a controller is there: attached to it at once.
        registerControllerHook("counting hook", countingHook(counts));
        EXPECT_EQ(counts.attached, 1);
        EXPECT_EQ(counts.lastController, &first);
        first.OnNotifyGenericNodeConnect(5);
        EXPECT_EQ(counts.notices, 1);

        // Registered again: the first part is undone, its connection with it.
        registerControllerHook("counting hook", countingHook(counts));
        EXPECT_EQ(counts.detached, 1);
        EXPECT_EQ(counts.attached, 2);
        first.OnNotifyGenericNodeConnect(5);
        EXPECT_EQ(counts.notices, 2);
    }
    EXPECT_EQ(counts.detached, 2);

    {
        DeviceController second;
        EXPECT_EQ(counts.attached, 3);
        EXPECT_EQ(counts.lastController, &second);
        second.OnNotifyGenericNodeConnect(6);
        EXPECT_EQ(counts.notices, 3);
    }
    EXPECT_EQ(counts.detached, 3);
    registerControllerHook("counting hook", {});   // nothing of this test stays attached
}

TEST(ControllerHooks, AnOlderControllerKeepsItsPartWhenANewerOneGoes)
{
    HookCounts counts;
    registerControllerHook("counting hook", countingHook(counts));
    auto older = std::make_unique<DeviceController>();
    {
        DeviceController newer;
        EXPECT_EQ(counts.attached, 2);
    }
    // The newer one was the current controller; the older one still hears its notices.
    EXPECT_EQ(counts.detached, 1);
    older->OnNotifyGenericNodeConnect(7);
    EXPECT_EQ(counts.notices, 1);
    older.reset();
    // The older one was no longer the current controller: nothing more to undo.
    EXPECT_EQ(counts.detached, 1);
    registerControllerHook("counting hook", {});
}

TEST(ControllerHooks, EachDeviceAControllerAddsIsHandedListedToItsHooks)
{
    devicestest::RegisteredFamilies families;
    std::vector<DeviceBasePtr> handed;
    bool listedWhenHanded = true;
    ControllerHook hook;
    hook.deviceAdded = [&](DeviceController& controller, const DeviceBasePtr& device) {
        listedWhenHanded = listedWhenHanded && controller.deviceList().contains(device);
        handed.push_back(device);
    };
    DeviceController controller;
    registerControllerHook("device hook", std::move(hook));
    const DeviceBasePtr compass = controller.addDevice(33, false);
    const DeviceBasePtr gps = controller.addDevice(34, false);
    ASSERT_TRUE(compass && gps);
    EXPECT_EQ(handed, (std::vector<DeviceBasePtr>{compass, gps}));
    EXPECT_TRUE(listedWhenHanded);

    // Registered again without the member: the next device is handed to nobody.
    registerControllerHook("device hook", {});
    controller.addDevice(33, false);
    EXPECT_EQ(handed.size(), 2u);
}

} // namespace
