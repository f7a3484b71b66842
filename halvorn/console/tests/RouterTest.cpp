// The router's cases, seen by a headless client on node 255 and on a device node.
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/RecorderDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace console;
using consoletest::MessageLog;
using consoletest::TestDevice;

namespace {

// Collects what a recorder is handed. The mutex lets the tap run on another thread than the test
// that reads the entries.
struct TapLog {
    struct Entry {
        uint32_t node;
        uint32_t type;
        int32_t length;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
    RecorderDevice::MessageTap tap()
    {
        // The function captures this object, so it has to be taken off the recorder before the
        // TapLog is destroyed.
        return [this](uint32_t node, uint32_t type, int32_t length, const uint8_t*) {
            std::lock_guard<std::mutex> lock(mutex);
            entries.push_back({node, type, length});
        };
    }
    std::vector<Entry> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns the entries and leaves the list empty, so each call sees only what came since
        // the one before.
        return std::exchange(entries, {});
    }
};

// 32 bytes without padding: the 21-byte header and 11 bytes of payload.
struct Block {
    CommonInterfaceHeader header;
    uint8_t payload[11] = {};
};

// Puts a device on node 216 with one client on the broadcast channel and one on the device's own
// node, and taps both recorders. A published message can thus be followed to each place the router
// may send it.
class Router : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        device = std::make_shared<TestDevice>(7, 14);
        DevicePtr added = device;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        node = controller.nodeTable().indexOf(device.get());
        ASSERT_EQ(node, 216);
        ASSERT_EQ(registerClient(kBroadcastNode, broadcastLog.callback(), &broadcastClient), 0u);
        ASSERT_EQ(registerClient(node, ownLog.callback(), &ownClient), 0u);
        // The recorders are permanent devices, so they are in the table right after the reset. The
        // cast gives null for a device of another class, which the assertion below catches.
        ecd = std::dynamic_pointer_cast<RecorderDevice>(controller.nodeTable().at(kEcdRecorderNode));
        logSet = std::dynamic_pointer_cast<RecorderDevice>(controller.nodeTable().at(kLogSetRecorderNode));
        ASSERT_TRUE(ecd && logSet);
        ecd->setMessageTap(ecdTap.tap());
        logSet->setMessageTap(logSetTap.tap());
    }
    void TearDown() override
    {
        // Googletest runs TearDown even when an assertion ended SetUp early, so the recorders may
        // still be null here. The taps must go first, since the TapLogs are declared after the
        // recorders and are destroyed before them.
        if (ecd)
            ecd->setMessageTap({});
        if (logSet)
            logSet->setMessageTap({});
        unregisterClient(ownClient, node);
        unregisterClient(broadcastClient, kBroadcastNode);
        FreshController::TearDown();
    }

    std::shared_ptr<TestDevice> device;
    uint16_t node = kNoNode;
    MessageLog broadcastLog, ownLog;
    IClient* broadcastClient = nullptr;
    IClient* ownClient = nullptr;
    std::shared_ptr<RecorderDevice> ecd, logSet;
    TapLog ecdTap, logSetTap;
};

struct RouteCase {
    uint32_t type;
    bool broadcast;   // else on the sender's own channel
    bool recorded;
};

} // namespace

TEST_F(Router, EachTypeReachesItsChannelAndTheRecordersAsATable)
{
    // Type 2 is broadcast but not recorded, type 1 is recorded but not broadcast: the two choices
    // are independent. A type without a rule of its own, such as 1000, stays on the sender's
    // channel and is not recorded.
    const RouteCase cases[] = {
        {0, true, true},    {1, false, true},   {2, true, false},   {3, false, false}, {9, false, true},
        {10, false, true},  {14, false, false}, {15, true, false},  {17, false, false}, {22, false, true},
        {23, false, false}, {32, false, true},  {33, false, true},  {34, false, true},  {35, false, true},
        {36, false, false}, {38, false, false}, {39, false, false}, {1000, false, false},
    };
    for (const RouteCase& route : cases) {
        SCOPED_TRACE(route.type);
        // The client logs are emptied for each row, while the taps empty themselves in take().
        broadcastLog.clear();
        ownLog.clear();
        Block block;
        device->publish(block.header, route.type, sizeof(block));

        const auto onBroadcast = broadcastLog.ofType(static_cast<int32_t>(route.type));
        const auto onOwn = ownLog.ofType(static_cast<int32_t>(route.type));
        // Both counts are asserted, so a message that went to both channels fails, and front()
        // below is never called on an empty list.
        ASSERT_EQ(onBroadcast.size(), route.broadcast ? 1u : 0u);
        ASSERT_EQ(onOwn.size(), route.broadcast ? 0u : 1u);
        const auto& seen = route.broadcast ? onBroadcast.front() : onOwn.front();
        EXPECT_EQ(seen.node, node);
        EXPECT_EQ(seen.length, static_cast<int32_t>(sizeof(block)));

        const auto ecdSeen = ecdTap.take();
        const auto logSetSeen = logSetTap.take();
        ASSERT_EQ(ecdSeen.size(), route.recorded ? 1u : 0u);
        ASSERT_EQ(logSetSeen.size(), route.recorded ? 1u : 0u);
        if (route.recorded) {
            EXPECT_EQ(ecdSeen.front().node, node);
            EXPECT_EQ(logSetSeen.front().type, route.type);
        }
    }
}

TEST_F(Router, HeaderFillRulesAsATable)
{
    struct FillCase {
        uint16_t nodeIn, deviceIn;
        uint16_t nodeOut, deviceOut;
    };
    // 0xFFEF and 0xFFF0 lie on either side of the limit: the first is kept as a real id, the
    // second is replaced by the device's own id, 7.
    const FillCase cases[] = {
        {0, 0, 216, 7},           // both filled
        {99, 0, 99, 7},           // a node already set is kept
        {0, 0xFFF3, 216, 7},      // placeholder ids are replaced
        {0, 0xFFF0, 216, 7},
        {0, 0xFFFF, 216, 7},
        {0, 0xFFEF, 216, 0xFFEF}, // not a placeholder
        {0, 42, 216, 42},
    };
    for (const FillCase& fill : cases) {
        SCOPED_TRACE(fill.deviceIn);
        Block block;
        block.header.nodeId = fill.nodeIn;
        block.header.deviceId = fill.deviceIn;
        block.header.deviceClass = 99;
        block.header.extra = 3;
        const double before = timeNowSeconds();
        // The length is 29 although the block has 32 bytes, to show that the header gets the
        // length passed in and not the size of the buffer.
        device->publish(block.header, 9, 29);
        EXPECT_EQ(+block.header.nodeId, fill.nodeOut);
        EXPECT_EQ(+block.header.deviceId, fill.deviceOut);
        EXPECT_EQ(+block.header.length, 29u);
        EXPECT_GE(+block.header.time, before);
        // Class and extra belong to the caller, and publishing must leave them as they were.
        EXPECT_EQ(+block.header.deviceClass, 99);
        EXPECT_EQ(+block.header.extra, 3);
    }
}

TEST_F(Router, RecordersKeepTheTimeInTheirHeaders)
{
    Block block;
    block.header.time = 12345.5;
    // The last argument names the sender. The header gets the recorder's node and its id 243, not
    // the 216 and 7 of the device the call is made on.
    device->publish(block.header, 32, sizeof(block), ecd.get());
    EXPECT_EQ(+block.header.time, 12345.5);
    EXPECT_EQ(+block.header.nodeId, kEcdRecorderNode);
    EXPECT_EQ(+block.header.deviceId, 243);
}

TEST_F(Router, ReplayedFrameFromTheEcdRecorderReachesOnlyTheLogSetRecorder)
{
    MessageLog ecdChannel;
    IClient* ecdClient = nullptr;
    ASSERT_EQ(registerClient(kEcdRecorderNode, ecdChannel.callback(), &ecdClient), 0u);
    Block block;
    // Sent in the name of the .ecd recorder, the frame goes to the other recorder and to clients
    // on the sender's node, but not back into the recorder it came from.
    device->publish(block.header, 4, sizeof(block), ecd.get());
    const auto logSetSeen = logSetTap.take();
    ASSERT_EQ(logSetSeen.size(), 1u);
    EXPECT_EQ(logSetSeen.front().node, kEcdRecorderNode);
    EXPECT_EQ(logSetSeen.front().type, 4u);
    EXPECT_TRUE(ecdTap.take().empty());
    EXPECT_EQ(ecdChannel.ofType(4).size(), 1u);

    Block other;
    // The counterpart: the same type from an ordinary device reaches its own channel and neither
    // recorder, so it is the sender that decides, not the type.
    device->publish(other.header, 4, sizeof(other));
    EXPECT_TRUE(logSetTap.take().empty());
    EXPECT_TRUE(ecdTap.take().empty());
    EXPECT_EQ(ownLog.ofType(4).size(), 1u);
    unregisterClient(ecdClient, kEcdRecorderNode);
}

TEST_F(Router, MessagesOfADeviceOutsideTheTableAreDropped)
{
    auto stray = std::make_shared<TestDevice>(8, 14);
    Block block;
    stray->publish(block.header, 0, sizeof(block));
    EXPECT_EQ(broadcastLog.size(), 0u);
    EXPECT_TRUE(ecdTap.take().empty());
    // Still zero, so the message was dropped before its header was filled in.
    EXPECT_EQ(+block.header.nodeId, 0);
}

TEST_F(Router, DeviceStatusChangeIsBroadcastWithTheSendersNode)
{
    device->setState(1);
    const auto seen = broadcastLog.ofType(2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().node, node);
    // Asserted before the copy below, which would otherwise read past the end of a shorter
    // message.
    ASSERT_EQ(seen.front().bytes.size(), sizeof(DeviceStatusMessage));
    DeviceStatusMessage status;
    std::memcpy(&status, seen.front().bytes.data(), sizeof(status));
    EXPECT_EQ(status.state, 1u);
    EXPECT_EQ(status.deviceType, 14);
    EXPECT_EQ(+status.header.nodeId, node);
    EXPECT_EQ(+status.header.deviceId, 7);
    // The whole message counts: 21 bytes of header and 15 of status.
    EXPECT_EQ(+status.header.length, 36u);
    EXPECT_TRUE(ownLog.ofType(2).empty());
}
