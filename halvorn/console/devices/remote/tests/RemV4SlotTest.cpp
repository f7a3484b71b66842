// RemV4 slots as the two ends of a link: a diver and a surface end on an
// RS-485 line with token passing, a remote-slave pair on a framed RS-232
// line, both over a pair of pseudo-terminals, and a network slot whose
// messages come back to it over loopback. What one owner sends arrives at
// the other owner as (type, data).

#include "FreshController.h"
#include "NullModem.h"

#include "console/CommonDevice.h"
#include "console/DeviceController.h"
#include "console/devices/remote/RemV4Slot.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <condition_variable>
#include <mutex>

using namespace console;

namespace {

struct Arrived {
    uint32_t type;
    std::vector<uint8_t> data;
};

// The device at one end of a link: what reaches it through its slot.
class LinkEnd : public CommonDevice {
public:
    explicit LinkEnd(uint32_t id) : CommonDevice(id, 12, 0) {}
    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getProperty(uint32_t, uint32_t, void*) override { return 0; }
    void onMessage(uint32_t, uint32_t, int32_t, const uint8_t*) override {}
    void onSonarData(uint32_t, uint32_t type, uint32_t, uint32_t length, const uint8_t* data) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrived.push_back({type, std::vector<uint8_t>(data, data + length)});
        }
        m_signal.notify_all();
    }
    std::vector<Arrived> waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_signal.wait_for(lock, std::chrono::seconds(30), [&] { return m_arrived.size() >= count; });
        return m_arrived;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    std::vector<Arrived> m_arrived;
};

std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

RemV4SlotConfig serialConfig(uint32_t commsMode, const std::string& port, bool holdsToken)
{
    RemV4SlotConfig config;
    config.enabled = 1;
    config.commsMode = commsMode;
    config.flag = holdsToken ? 1 : 0;
    config.setting = 40;
    config.baudRate = 115200;
    config.setName(port);
    return config;
}

class SlotLink : public consoletest::FreshController {
protected:
    void TearDown() override
    {
        for (auto& slot : slots)
            slot->detach();
        slots.clear();
        FreshController::TearDown();
    }

    // An owner in the node table with a slot configured as the owner's
    // creator does it: construction, then the same record as property 3.
    std::shared_ptr<RemV4Slot> endWithSlot(std::shared_ptr<LinkEnd>& owner, uint32_t id, const RemV4SlotConfig& config)
    {
        owner = std::make_shared<LinkEnd>(id);
        DevicePtr asDevice = owner;
        EXPECT_TRUE(CommonDevice::addToNodeTable(asDevice));
        auto slot = std::make_shared<RemV4Slot>(0, owner.get(), config);
        EXPECT_EQ(slot->setProperty(3, sizeof(config), &config), 0u);
        slots.push_back(slot);
        return slot;
    }
    static void send(RemV4Slot& slot, LinkEnd& from, uint32_t type, const std::vector<uint8_t>& data)
    {
        slot.onMessage(from.ownNode(), type, static_cast<int32_t>(data.size()), data.data());
    }

    std::vector<std::shared_ptr<RemV4Slot>> slots;
};

TEST_F(SlotLink, DiverAndSurfaceExchangeLinkMessagesOverRs485)
{
    remv4test::NullModem cable;
    std::shared_ptr<LinkEnd> diver, surface;
    auto diverSlot = endWithSlot(diver, 2, serialConfig(6, cable.endA(), true));
    auto surfaceSlot = endWithSlot(surface, 3, serialConfig(6, cable.endB(), false));
    ASSERT_TRUE(diverSlot->channelOpen());
    ASSERT_TRUE(surfaceSlot->channelOpen());
    EXPECT_EQ(diverSlot->opens(), 1u) << "the repeated configuration did not reopen the line";

    const auto settings = pattern(64, 1), text = pattern(149, 2);
    const auto status = pattern(259, 3), image = pattern(9000, 4);
    send(*surfaceSlot, *surface, 28, settings);   // queued until the diver passes the token
    send(*surfaceSlot, *surface, 26, text);
    // The diver holds the token: the image goes at once, the status passes the token on.
    send(*diverSlot, *diver, 32, image);
    send(*diverSlot, *diver, 0, status);

    const auto atSurface = surface->waitFor(2);
    ASSERT_EQ(atSurface.size(), 2u);
    EXPECT_EQ(atSurface[0].type, 32u);
    EXPECT_EQ(atSurface[0].data, image);
    EXPECT_EQ(atSurface[1].type, 0u);
    EXPECT_EQ(atSurface[1].data, status);
    const auto atDiver = diver->waitFor(2);
    ASSERT_EQ(atDiver.size(), 2u);
    EXPECT_EQ(atDiver[0].type, 28u);
    EXPECT_EQ(atDiver[0].data, settings);
    EXPECT_EQ(atDiver[1].type, 26u);
    EXPECT_EQ(atDiver[1].data, text);
}

TEST_F(SlotLink, RemoteSlavePairExchangesStatusAndImagesOverFramedRs232)
{
    remv4test::NullModem cable;
    std::shared_ptr<LinkEnd> master, slave;
    auto masterSlot = endWithSlot(master, 2, serialConfig(5, cable.endA(), false));
    auto slaveSlot = endWithSlot(slave, 3, serialConfig(5, cable.endB(), false));
    const auto status = pattern(259, 7), image = pattern(20000, 8), reply = pattern(40, 9);
    send(*masterSlot, *master, 0, status);
    send(*masterSlot, *master, 32, image);
    send(*slaveSlot, *slave, 28, reply);
    const auto atSlave = slave->waitFor(2);
    ASSERT_EQ(atSlave.size(), 2u);
    EXPECT_EQ(atSlave[0].data, status);
    EXPECT_EQ(atSlave[1].type, 32u);
    EXPECT_EQ(atSlave[1].data, image);
    const auto atMaster = master->waitFor(1);
    ASSERT_EQ(atMaster.size(), 1u);
    EXPECT_EQ(atMaster[0].data, reply);
}

TEST_F(SlotLink, OnlyTheOwnersEnabledMessagesGoOut)
{
    remv4test::NullModem cable;
    std::shared_ptr<LinkEnd> master, slave;
    auto masterSlot = endWithSlot(master, 2, serialConfig(5, cable.endA(), false));
    auto slaveSlot = endWithSlot(slave, 3, serialConfig(5, cable.endB(), false));

    send(*masterSlot, *slave, 0, pattern(259, 1));   // not the owner's node
    uint8_t off = 0;
    ASSERT_EQ(masterSlot->setProperty(5, 1, &off), 0u);
    send(*masterSlot, *master, 0, pattern(259, 2));   // disabled
    uint8_t on = 1;
    ASSERT_EQ(masterSlot->setProperty(5, 1, &on), 0u);
    uint8_t enabled = 0;
    ASSERT_EQ(masterSlot->getProperty(5, 1, &enabled), 0u);
    EXPECT_EQ(enabled, 1);
    const auto last = pattern(259, 3);
    send(*masterSlot, *master, 0, last);
    const auto atSlave = slave->waitFor(1);
    ASSERT_EQ(atSlave.size(), 1u) << "only the last one was sent";
    EXPECT_EQ(atSlave[0].data, last);

    EXPECT_EQ(masterSlot->setProperty(3, 4, nullptr), 0x40000008u);
    EXPECT_EQ(masterSlot->setProperty(9, 1, &on), 0x40000003u);
}

TEST_F(SlotLink, ASlotIsPlacedAmongTheSlotNodesAndDisablingClearsItsPorts)
{
    std::shared_ptr<LinkEnd> owner;
    RemV4SlotConfig config;
    config.enabled = 1;
    config.commsMode = 1;
    config.setting = 34;
    config.udpAddress = htonl(0x7F000001);
    config.mask = 0xFFFFFFFF;
    config.secondUdpPort = 52905;
    config.udpDestinationPort = 52904;
    auto slot = endWithSlot(owner, 2, config);
    ASSERT_TRUE(slot->channelOpen());
    const uint16_t node = DeviceController::instance().nodeTable().indexOf(slot.get());
    ASSERT_GE(node, 130);
    ASSERT_LE(node, 139);
    EXPECT_EQ(slot->getDeviceId(), 139u - node);

    // Sent to this host's port 52905, where the slot itself listens: the message comes back to the owner.
    const auto status = pattern(259, 5);
    send(*slot, *owner, 0, status);
    const auto back = owner->waitFor(1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].data, status);

    config.enabled = 0;
    ASSERT_EQ(slot->setProperty(3, sizeof(config), &config), 0u);
    EXPECT_FALSE(slot->channelOpen());
    EXPECT_EQ(slot->config().secondUdpPort, 0u);
    EXPECT_EQ(slot->config().udpDestinationPort, 0u);
}

} // namespace
