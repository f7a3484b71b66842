/*
 * Checks how a device behaves once it sits in the controller's node table: when it publishes its
 * status, how it counts the time since its last update, and how the table treats twins, strays and
 * dummies. The fixture puts one device of type 14 into a fresh table and listens on the broadcast
 * channel, so the status notices land in a log that the tests count and decode.
 */
#include "BusClient.h"
#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace console;
using namespace std::chrono_literals;
using consoletest::MessageLog;
using consoletest::TestDevice;

namespace {

class DeviceBase : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        device = std::make_shared<TestDevice>(21, 14, 1);
        DevicePtr added = device;
        // The call takes the pointer by reference and may point it at another device, so a
        // separate DevicePtr goes in and the fixture keeps its TestDevice.
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        ASSERT_EQ(registerClient(kBroadcastNode, log.callback(), &client), 0u);
    }
    void TearDown() override
    {
        // The client's callback writes into log, so it is unregistered while that member still
        // exists.
        unregisterClient(client, kBroadcastNode);
        FreshController::TearDown();
    }
    // Needs at least one status notice in the log, since back() on an empty list is undefined;
    // callers assert the count first.
    DeviceStatusMessage last() const
    {
        DeviceStatusMessage status;
        const auto seen = log.ofType(2);
        std::memcpy(&status, seen.back().bytes.data(), sizeof(status));
        return status;
    }
    consoletest::ManualTime time;
    std::shared_ptr<TestDevice> device;
    MessageLog log;
    IClient* client = nullptr;
};

} // namespace

TEST_F(DeviceBase, RepeatedStatePublishesOnceUntilTheAvailabilityChanges)
{
    device->setState(1);
    device->setState(1);
    ASSERT_EQ(log.ofType(2).size(), 1u);
    EXPECT_EQ(last().availability, 1);
    EXPECT_TRUE(device->isAlive());

    // Both calls together add one notice: the state is still 1, but the availability went from 1
    // to 0.
    device->setAvailability(0);
    device->setState(1);
    ASSERT_EQ(log.ofType(2).size(), 2u);
    EXPECT_EQ(last().availability, 0);
    EXPECT_EQ(last().state, 1u);
}

TEST_F(DeviceBase, AnyOtherStateIsPublishedAndIsNotAlive)
{
    device->setState(1);
    device->setState(2);
    ASSERT_EQ(log.ofType(2).size(), 2u);
    EXPECT_EQ(last().state, 2u);
    EXPECT_FALSE(device->isAlive());
    // The state a device starts in is not announced again.
    auto fresh = std::make_shared<TestDevice>(22, 14);
    DevicePtr added = fresh;
    ASSERT_TRUE(CommonDevice::addToNodeTable(added));
    fresh->setState(0);
    EXPECT_EQ(log.ofType(2).size(), 2u);
}

TEST_F(DeviceBase, SecondsSinceUpdateAreWholeAndRestartOnNotification)
{
    EXPECT_EQ(device->secondsSinceUpdate(), 0);
    time.advance(999ms);
    EXPECT_EQ(device->secondsSinceUpdate(), 0);
    time.advance(1ms);
    EXPECT_EQ(device->secondsSinceUpdate(), 1);
    // The sum is now 2500 ms and counts as 2: fractions are cut off, not rounded.
    time.advance(1500ms);
    EXPECT_EQ(device->secondsSinceUpdate(), 2);
    device->setStateAndNotify(1);
    EXPECT_EQ(device->secondsSinceUpdate(), 0);
}

TEST_F(DeviceBase, RequestFlagsSetAndClear)
{
    EXPECT_FALSE(device->getFlagB());
    device->setRequestFlag();
    EXPECT_TRUE(device->getFlagB());
    EXPECT_FALSE(device->getFlagA());
    device->clearRequestFlags();
    EXPECT_FALSE(device->getFlagB());
}

TEST_F(DeviceBase, SendToStatusDevicePublishesAsNode255)
{
    MessageLog statusChannel;
    // Registered on 255 already through the fixture; a second listener has no control but hears.
    consoletest::BusClient statusClient(kBroadcastNode, statusChannel.callback());
    ASSERT_EQ(statusClient.status(), 0u);
    struct {
        CommonInterfaceHeader header;
        uint8_t rest[7] = {};
    } block;
    device->sendToStatusDevice(10, block.header, sizeof(block));
    const auto seen = statusChannel.ofType(10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().node, kStatusNode);
    // The unary plus passes a copy, because EXPECT_EQ binds references and nodeId lies unaligned
    // at byte 17.
    EXPECT_EQ(+block.header.nodeId, kStatusNode);
    EXPECT_EQ(+block.header.deviceId, 255);
}

TEST_F(DeviceBase, AddToNodeTableHandsBackTheStoredTwin)
{
    // Same id and type as the fixture's device, so the call succeeds without storing the twin and
    // redirects the pointer to the stored device.
    DevicePtr twin = std::make_shared<TestDevice>(21, 14);
    EXPECT_TRUE(CommonDevice::addToNodeTable(twin));
    EXPECT_EQ(twin, std::static_pointer_cast<IDevice>(device));
    EXPECT_EQ(device->ownNode(), 216);

    DevicePtr stray = std::make_shared<TestDevice>(30, 14);
    EXPECT_FALSE(CommonDevice::removeFromNodeTable(stray));
    EXPECT_NE(stray, nullptr);
}

TEST_F(DeviceBase, DummyWithoutAnInstalledKindIsRefused)
{
    DevicePtr dummy;
    EXPECT_FALSE(device->getOrCreateDummy(131, 38, dummy));
    EXPECT_EQ(dummy, nullptr);
    // True does not promise a device: node 90 with type 11 succeeds and leaves the pointer null,
    // while an occupied node hands back its occupant.
    EXPECT_TRUE(device->getOrCreateDummy(90, 11, dummy));
    EXPECT_EQ(dummy, nullptr);
    EXPECT_TRUE(device->getOrCreateDummy(216, 14, dummy));
    EXPECT_EQ(dummy, std::static_pointer_cast<IDevice>(device));
}
