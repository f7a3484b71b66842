// Several clients and a device publishing from two threads at once; every
// message reaches every client and the recorders, nothing is lost.
#include "support/Eventually.h"
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/RecorderDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace console;
using consoletest::TestDevice;

namespace {

// The counts are atomic because messages come from two publishing threads. The callback keeps a
// pointer to this object, so a Counter must outlive every registration made with it.
struct Counter {
    std::atomic<uint64_t> count { 0 };
    std::atomic<uint64_t> badLength { 0 };
    ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            // Other message types are skipped, because the total is compared with sent, which
            // counts type 9 messages alone.
            if (type != 9)
                return;
            // Copy what is kept, as every receiver must.
            std::vector<uint8_t> copy(data, data + length);
            CommonInterfaceHeader header;
            std::memcpy(&header, copy.data(), sizeof(header));
            // The length written in the header must match the length passed to the callback; a
            // mismatch would mean that messages got mixed up between threads.
            if (header.length != static_cast<uint32_t>(length))
                ++badLength;
            ++count;
        };
    }
};

} // namespace

using BusStress = consoletest::FreshController;

TEST_F(BusStress, TwoPublishingThreadsAndChurningClientsLoseNothing)
{
    // Enough traffic that publishing, registering and unregistering overlap
    // many times, however fast or slow the machine is.
    constexpr uint64_t kMessages = 20000;
    constexpr uint64_t kChurns = 200;
    DeviceController& controller = DeviceController::instance();
    auto device = std::make_shared<TestDevice>(4, 14);
    DevicePtr added = device;
    ASSERT_TRUE(CommonDevice::addToNodeTable(added));
    // The node is looked up, not assumed, so the clients register on whatever slot the device was
    // given.
    const uint16_t node = controller.nodeTable().indexOf(device.get());

    constexpr int kClients = 4;
    Counter counters[kClients];
    IClient* clients[kClients] = {};
    // All four clients are registered before any publisher starts, so each of them must see the
    // full number of messages.
    for (int i = 0; i < kClients; ++i)
        ASSERT_EQ(registerClient(node, counters[i].callback(), &clients[i]), 0u);
    std::atomic<uint64_t> recorded { 0 };
    auto logSet = std::dynamic_pointer_cast<RecorderDevice>(controller.nodeTable().at(kLogSetRecorderNode));
    // Adds 1 for a type 9 message and 0 for any other. The tap refers to a local variable, so it
    // has to be removed before the test returns.
    logSet->setMessageTap([&](uint32_t, uint32_t type, int32_t, const uint8_t*) { recorded += type == 9; });

    std::atomic<bool> stop { false };
    std::atomic<uint64_t> sent { 0 };
    // Runs on two threads at once. The block is local to the call, so each thread fills and sends
    // its own.
    const auto publisher = [&](uint8_t fill) {
        struct {
            CommonInterfaceHeader header;
            uint8_t payload[64];
        } block;
        std::memset(block.payload, fill, sizeof(block.payload));
        while (!stop) {
            // Starts each message from a default header, so nothing left over from the previous
            // publish is carried along.
            block.header = CommonInterfaceHeader {};
            device->publish(block.header, 9, sizeof(block));
            ++sent;
        }
    };
    // Clients come and go on the same channel while it is busy.
    std::atomic<uint64_t> churned { 0 };
    Counter passingCounter;   // outlives every passing client's last call
    const auto churn = [&] {
        while (!stop) {
            IClient* passing = nullptr;
            if (registerClient(node, passingCounter.callback(), &passing) == 0)
                unregisterClient(passing, node);
            ++churned;
        }
    };

    std::thread a(publisher, 0x11), b(publisher, 0x22), c(churn);
    // The outcome is stored and checked after the joins. Leaving the test with a thread still
    // running would end the whole program, since destroying a joinable std::thread calls
    // std::terminate.
    const bool enough = testsupport::eventually([&] { return sent >= kMessages && churned >= kChurns; },
                                                std::chrono::seconds(60));
    stop = true;
    a.join();
    b.join();
    c.join();

    EXPECT_TRUE(enough) << sent.load() << " messages, " << churned.load() << " churns";
    for (int i = 0; i < kClients; ++i) {
        // Compared with sent and not with kMessages, because the publishers go past 20000 before
        // they notice stop. There is no wait either, so each publish must have delivered its
        // message before it returned.
        EXPECT_EQ(counters[i].count.load(), sent.load()) << i;
        EXPECT_EQ(counters[i].badLength.load(), 0u);
        EXPECT_EQ(unregisterClient(clients[i], node), 0u);
    }
    EXPECT_EQ(recorded.load(), sent.load());
    logSet->setMessageTap({});
}
