// The fixture gives the bus back unstarted: nothing has called registerClient since.
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/RecorderDevice.h"

#include <gtest/gtest.h>

using namespace console;
using consoletest::MessageLog;
using consoletest::TestDevice;

using UnstartedBus = consoletest::FreshController;

// Publishes twice before any registration and once after a failed one. The two early messages are
// dropped rather than queued: the final counts are 1, not 2 or 3.
TEST_F(UnstartedBus, MessagesReachNeitherRecordersNorChannelsBeforeTheFirstRegistration)
{
    DeviceController& controller = DeviceController::instance();
    auto device = std::make_shared<TestDevice>(7, 14);
    DevicePtr added = device;
    ASSERT_TRUE(CommonDevice::addToNodeTable(added));
    const uint16_t node = controller.nodeTable().indexOf(device.get());
    auto ecd = std::dynamic_pointer_cast<RecorderDevice>(controller.nodeTable().at(kEcdRecorderNode));
    ASSERT_TRUE(ecd);

    // Listen on the channels without going through the client API.
    MessageLog own, broadcast;
    IClient* ownListener = controller.channels().connect(node, own.callback());
    IClient* broadcastListener = controller.channels().connect(kBroadcastNode, broadcast.callback());
    int recorded = 0;
    ecd->setMessageTap([&](uint32_t, uint32_t, int32_t, const uint8_t*) { ++recorded; });

    CommonInterfaceHeader header;
    device->publish(header, 0, sizeof(header));
    device->publish(header, 9, sizeof(header));
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(own.size() + broadcast.size(), 0u);
    // The unary plus passes a copy of the field, so the macro binds no reference to the header's
    // member. The 0 shows that publishing has not written this device's node number into it.
    EXPECT_EQ(+header.nodeId, 0);

    // A failing registration starts the bus as well.
    IClient* none = nullptr;
    EXPECT_NE(registerClient(217, own.callback(), &none), 0u);
    device->publish(header, 0, sizeof(header));
    EXPECT_EQ(recorded, 1);
    // The log holds one message of type 0 although two were published, since the first came before
    // the start.
    EXPECT_EQ(broadcast.ofType(0).size(), 1u);
    // The tap and both callbacks refer to locals of this test, so they are taken off before those
    // locals go out of scope.
    ecd->setMessageTap({});
    controller.channels().disconnect(node, ownListener);
    controller.channels().disconnect(kBroadcastNode, broadcastListener);
}
