/*
 * Registers clients on a test device's node and on the broadcast node, then checks who may write,
 * which status word a refused call gives and who hears the device. The fixture puts the device
 * into a fresh controller's node table and keeps one log that the callbacks write to. Control is
 * settled at registration: setProperty() and setParam() need it, getProperty() does not. Clients
 * are unregistered before a test finishes, because their callbacks refer to the fixture's log.
 */
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/StatusWords.h"

#include <gtest/gtest.h>

using namespace console;
using consoletest::MessageLog;
using consoletest::TestDevice;

namespace {

class ClientApi : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        device = std::make_shared<TestDevice>(3, 13);
        DevicePtr added = device;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        node = DeviceController::instance().nodeTable().indexOf(device.get());
        ASSERT_EQ(node, 150);
    }

    std::shared_ptr<TestDevice> device;
    uint16_t node = kNoNode;
    MessageLog log;
};

} // namespace

TEST_F(ClientApi, FirstClientOfANodeHasControlTheSecondOnlyReads)
{
    IClient* first = nullptr;
    IClient* second = nullptr;
    ASSERT_EQ(registerClient(node, log.callback(), &first), status::Ok);
    ASSERT_EQ(registerClient(node, log.callback(), &second), status::Ok);
    EXPECT_TRUE(first->hasControl());
    EXPECT_FALSE(second->hasControl());

    uint32_t value = 0;
    // Both writes are turned down before they reach the device, which is why its list of
    // properties stays empty. Reading needs no control; the device answers property 77 with 77.
    EXPECT_EQ(setProperty(second, node, 5, 4, &value), status::NotPermitted);
    EXPECT_EQ(setParam(second, node, 5, 4, &value), status::NotPermitted);
    EXPECT_TRUE(device->properties().empty());
    EXPECT_EQ(getProperty(second, node, 77, sizeof(value), &value), status::Ok);
    EXPECT_EQ(value, 77u);

    EXPECT_EQ(setProperty(first, node, 5, 4, &value), status::Ok);
    EXPECT_EQ(device->properties(), std::vector<uint32_t>{5});
    // The device's own word passes through unchanged.
    EXPECT_EQ(setParam(first, node, 5, 4, &value), status::UnknownParameter);

    // Control is never handed over; only a later client can take it.
    EXPECT_EQ(unregisterClient(first, node), status::Ok);
    EXPECT_FALSE(second->hasControl());
    IClient* third = nullptr;
    ASSERT_EQ(registerClient(node, log.callback(), &third), status::Ok);
    // The third client gets control although the second has been registered longer: leaving frees
    // control, and the next registration takes it.
    EXPECT_TRUE(third->hasControl());
    EXPECT_EQ(unregisterClient(second, node), status::Ok);
    EXPECT_EQ(unregisterClient(third, node), status::Ok);
}

TEST_F(ClientApi, FailureWordsAsATable)
{
    IClient* client = nullptr;
    ASSERT_EQ(registerClient(node, log.callback(), &client), status::Ok);
    // A marker that is only compared, never followed. It shows that a failed registration leaves
    // the caller's pointer as it was.
    IClient* untouched = reinterpret_cast<IClient*>(0x1);
    uint32_t value = 0xABCD;
    const uint16_t emptyNode = 217;

    EXPECT_EQ(registerClient(emptyNode, log.callback(), &untouched), status::NoDevice);
    EXPECT_EQ(untouched, reinterpret_cast<IClient*>(0x1));
    EXPECT_EQ(registerClient(node, log.callback(), nullptr), status::MissingPointer);
    EXPECT_EQ(unregisterClient(nullptr, node), status::MissingPointer);
    // Control of one node does not carry over to another, so writing to the empty node gives
    // NotPermitted, where registering there gives NoDevice.
    EXPECT_EQ(setProperty(client, emptyNode, 1, 4, &value), status::NotPermitted);
    EXPECT_EQ(setParam(client, emptyNode, 1, 4, &value), status::NotPermitted);
    EXPECT_EQ(setProperty(nullptr, node, 1, 4, &value), status::NotPermitted);
    // Reading from an empty node reports Ok and leaves the buffer alone, so the status does not
    // tell a caller whether anything was read.
    EXPECT_EQ(getProperty(client, emptyNode, 1, 4, &value), status::Ok);
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_TRUE(device->properties().empty());

    EXPECT_EQ(unregisterClient(client, node), status::Ok);
    // A client that was already destroyed is not found again.
    EXPECT_EQ(unregisterClient(client, node), status::MissingPointer);
}

TEST_F(ClientApi, AClientWithoutACallbackIsRefusedAndTheNodeGoesOn)
{
    for (const uint16_t at : { node, kBroadcastNode }) {
        SCOPED_TRACE(at);
        IClient* refused = reinterpret_cast<IClient*>(0x1);
        EXPECT_EQ(registerClient(at, ClientCallback {}, &refused), status::MissingPointer);
        EXPECT_EQ(refused, reinterpret_cast<IClient*>(0x1)) << "nothing stored";
    }
    // The node's messages reach the clients that have a callback; nothing calls the empty one.
    IClient* client = nullptr;
    ASSERT_EQ(registerClient(kBroadcastNode, log.callback(), &client), status::Ok);
    IClient* nodeClient = nullptr;
    ASSERT_EQ(registerClient(node, log.callback(), &nodeClient), status::Ok);
    EXPECT_TRUE(nodeClient->hasControl()) << "a refused client takes no control";
    // Both clients write to the same log, so a count of 1 means the state change was delivered
    // through only one of them.
    device->setState(1);
    EXPECT_EQ(log.ofType(2).size(), 1u);
    EXPECT_EQ(unregisterClient(nodeClient, node), status::Ok);
    EXPECT_EQ(unregisterClient(client, kBroadcastNode), status::Ok);
}

TEST_F(ClientApi, BroadcastRegistrationAlwaysSucceedsAndUnregisteredClientsHearNothing)
{
    IClient* client = nullptr;
    ASSERT_EQ(registerClient(kBroadcastNode, log.callback(), &client), status::Ok);
    device->setState(1);
    EXPECT_EQ(log.ofType(2).size(), 1u);
    ASSERT_EQ(unregisterClient(client, kBroadcastNode), status::Ok);
    // The count of 1 above proves the client did hear the device, so an unchanged count here is
    // due to the unregistering.
    device->setState(0);
    EXPECT_EQ(log.ofType(2).size(), 1u);
}
