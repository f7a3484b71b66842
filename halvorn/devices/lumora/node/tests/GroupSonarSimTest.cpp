// Headless end to end, in a private network namespace: the three heads of a
// 360-degree sonar on loopback, each reporting its head number in its own
// status, the real back end and the GUI client and controller. Their status
// makes one group device with the three heads as members, each head placed
// by its own record; the group's mounting turns the heads round its centre,
// and only the lowest active head's frames tell the group the frame time.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "gui/RunState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>

using namespace gui;
using devicestest::processUntil;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kFirstHead = 0x0411;
constexpr std::uint8_t kHeadModelCode = 28;

sonarsim::SimulatorConfig threeHeads()
{
    sonarsim::SimulatorConfig config;
    for (std::uint16_t n = 0; n < 3; ++n) {
        sonarsim::SimulatedSonar head;
        head.id = std::uint16_t(kFirstHead + n);
        head.modelCode = kHeadModelCode;
        config.sonars.push_back(head);
    }
    config.statusInterval = 100ms;
    return config;
}

class LumoraGroupEndToEnd : public lumoratest::LumoraSimulatorFixture {
protected:
    LumoraGroupEndToEnd() : LumoraSimulatorFixture(threeHeads(), kFirstHead, 50) {}

    void startHeads()
    {
        // Head n reports itself in bits 1-2 of its status word.
        for (std::uint16_t n = 1; n <= 3; ++n)
            simulator.setStatusOverride(std::uint16_t(kFirstHead + n - 1),
                                        [n](sonarsim::SonarStatus& s) { s.readings[1] = std::uint16_t(n << 1); });
        simulator.start();
        client->setRunMode(runstate::Standard);
    }
    DeviceLumoraSlave* head(int n)
    {
        return dynamic_cast<DeviceLumoraSlave*>(controller->findDevice(50, std::uint16_t(kFirstHead + n - 1)).get());
    }
    bool headsPlaced()
    {
        for (int n = 1; n <= 3; ++n) {
            DeviceLumoraSlave* h = head(n);
            if (!h || !controller->getClientNode(controller->findDevice(50, h->getDeviceID()))
                || h->getGroupPosition() != n)
                return false;
        }
        return true;
    }
    static sonarsim::PingScript ping(std::uint8_t id)
    {
        sonarsim::PingScript script;
        script.beamCount = 256;
        script.firstLine = 0;
        script.endLine = 100;
        script.transducerBit = false;
        script.samples = sonarsim::samplepattern::noise(id);
        script.pingId = id;
        return script;
    }
};

} // namespace

TEST_F(LumoraGroupEndToEnd, ThreeHeadsOnTheNetworkBecomeOneGroupEachInItsPlace)
{
    startHeads();
    ASSERT_TRUE(processUntil([&] { return headsPlaced(); }));
    auto* group = dynamic_cast<DeviceLumoraGroup*>(controller->findDevice(47, kFirstHead).get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->members().members().size(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(group->contains(controller->findDevice(50, std::uint16_t(kFirstHead + n - 1)))) << n;

    // Heads 2 and 3 follow head 1's trigger; head 1 is the one that reports.
    EXPECT_EQ(head(2)->pingRunMode(), 2);
    EXPECT_EQ(head(3)->pingRunMode(), 2);
    EXPECT_TRUE(head(1)->isReportingHead());
    EXPECT_FALSE(head(2)->isReportingHead());
    EXPECT_FALSE(head(3)->isReportingHead());
    EXPECT_FALSE(head(1)->isSectorSlave());
    EXPECT_TRUE(head(2)->isSectorSlave());

    // The group's heading turns each head round its centre.
    group->devicePosition().OnSetHeading(10.0);
    const std::array<double, 3> headings {10.0, 130.0, 250.0};
    for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR(head(n)->devicePosition().heading(), headings[std::size_t(n - 1)], 1e-9) << n;
}

TEST_F(LumoraGroupEndToEnd, OnlyTheReportingHeadsFramesTellTheGroupTheFrameTime)
{
    startHeads();
    ASSERT_TRUE(processUntil([&] { return headsPlaced(); }));
    auto* group = dynamic_cast<DeviceLumoraGroup*>(controller->findDevice(47, kFirstHead).get());
    ASSERT_NE(group, nullptr);
    QSignalSpy times(group, &DeviceLumora::imageTimeChanged);
    // Each head's node has taken its sonar's statuses, so the library has the
    // sonar and the transmit switch reaches it, as a user's would.
    ASSERT_TRUE(processUntil([&] {
        for (int n = 1; n <= 3; ++n)
            if (head(n)->statusCount() < 2)
                return false;
        return true;
    }));
    for (int n = 1; n <= 3; ++n)
        head(n)->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] {
        for (std::uint16_t n = 0; n < 3; ++n)
            if (simulator.pingConfigs(std::uint16_t(kFirstHead + n)).empty())
                return false;
        return true;
    }));

    // Head 2's frames are shown as its own but do not move the group's time.
    const int before2 = head(2)->imageCount();
    simulator.sendPing(std::uint16_t(kFirstHead + 1), ping(21));
    ASSERT_TRUE(processUntil([&] { return head(2)->imageCount() > before2; }));
    EXPECT_EQ(head(2)->currentImage().m_beamCount, 256u);
    EXPECT_EQ(times.size(), 0);

    const int before1 = head(1)->imageCount();
    simulator.sendPing(kFirstHead, ping(11));
    ASSERT_TRUE(processUntil([&] { return head(1)->imageCount() > before1; }));
    EXPECT_EQ(times.size(), 1);

    // Sector mode 5 pings head 2 alone: its frames now tell the group, and
    // head 1's frames are dropped with its picture cleared.
    for (int n = 1; n <= 3; ++n)
        head(n)->onSetProperty(gui::EPropertyType(lumorakeys::SectorPingMode), 5);
    EXPECT_TRUE(head(2)->isReportingHead());
    EXPECT_EQ(head(1)->currentImage().m_beamCount, 0u);
    const int times1 = times.size();
    simulator.sendPing(std::uint16_t(kFirstHead + 1), ping(22));
    ASSERT_TRUE(processUntil([&] { return times.size() > times1; }));
    EXPECT_EQ(head(2)->imageCount(), before2 + 2);
}
