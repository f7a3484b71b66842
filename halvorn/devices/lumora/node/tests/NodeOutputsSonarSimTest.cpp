// Headless end to end, in a private network namespace: the model's data-output
// routing and a requested sonar address go through the node, the client and
// the program's back-end devices to where they take effect: a RemV4 peer on a
// serial line starts receiving the sonar's status, and the simulated sonar
// receives its new address.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "ChannelHarness.h"
#include "NullModem.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "gui/RunState.h"

#include "console/devices/InstallDevices.h"
#include "sonarsim/DeviceMessages.h"

#include "comm/CommFactory.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

using namespace gui;
using devicestest::processUntil;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kOutputsSonarId = 0x0322;

class LumoraOutputsEndToEnd : public lumoratest::LumoraSimulatorFixture {
protected:
    LumoraOutputsEndToEnd() : LumoraSimulatorFixture(kOutputsSonarId) {}
    // As the program: the imaging sonar with its data outputs.
    void installBackEndDevices() override { console::installDeviceFamilies(); }

    // The sonar's model once the client has attached its node (the model's
    // signals then reach the node) and a status record has come.
    DeviceLumora* startSonar()
    {
        // Runs before the client's queued attach of the same node.
        QObject::connect(controller.get(), &DeviceController::clientNodeAdded, controller.get(),
                         [this](ushort, ClientNodePtr node) {
                             QObject::connect(node.get(), &ClientNode::nodeConnected, node.get(),
                                              [this] { attached = true; }, Qt::DirectConnection);
                         });
        simulator.start();
        client->setRunMode(runstate::Standard);
        device = waitForSonarDevice();
        auto* model = dynamic_cast<DeviceLumora*>(device.get());
        if (!model || !processUntil([&] { return attached.load() && model->statusCount() >= 1; }))
            return nullptr;
        return model;
    }

    std::atomic<bool> attached {false};
    DeviceBasePtr device;
};

// The sonar on the back end's own imaging-sonar device, talking to the sonar
// once a setting of the model has reached the sonar's ping configuration.
class LumoraAddressEndToEnd : public lumoratest::LumoraSimulatorFixture {
protected:
    LumoraAddressEndToEnd() : LumoraSimulatorFixture(kOutputsSonarId) {}

    DeviceLumora* startSonar()
    {
        // Runs before the client's queued attach of the same node.
        QObject::connect(controller.get(), &DeviceController::clientNodeAdded, controller.get(),
                         [this](ushort, ClientNodePtr node) {
                             QObject::connect(node.get(), &ClientNode::nodeConnected, node.get(),
                                              [this] { attached = true; }, Qt::DirectConnection);
                         });
        simulator.start();
        client->setRunMode(runstate::Standard);
        device = waitForSonarDevice();
        auto* model = dynamic_cast<DeviceLumora*>(device.get());
        if (!model || !processUntil([&] { return attached.load() && model->statusCount() >= 1; }))
            return nullptr;
        model->changeTxMark(31);
        model->changePerformanceLevel(2);
        model->getStatus().setTransmitting(true);
        const bool talking = processUntil([&] {
            const auto configs = simulator.pingConfigs(kOutputsSonarId);
            return model->statusCount() >= 1 &&
                   std::any_of(configs.begin(), configs.end(), [](const sonarsim::PingConfig& p) { return p.txMark == 31; });
        });
        return talking ? model : nullptr;
    }

    std::atomic<bool> attached {false};
    DeviceBasePtr device;
};

console::RemV4OutputRequest serialOutput(std::uint32_t index, const std::string& port)
{
    console::RemV4OutputRequest routing;
    console::RemV4SlotConfig& entry = console::routingEntry(routing, index);
    entry.enabled = 1;
    entry.commsMode = 5;   // RS-232 with framed RemV4 packets
    entry.setting = 40;
    entry.baudRate = 115200;
    entry.setName(port);
    routing.slotIndex = index;
    return routing;
}

} // namespace

TEST_F(LumoraOutputsEndToEnd, TheModelsRoutingMakesTheBackEndRepeatTheSonarToAPeer)
{
    remv4test::NullModem cable;
    remv4test::Inbox inbox;
    RuzI4Viz::CommAddress address;
    std::unique_ptr<RuzI4Viz::IComm> peer =
        RuzI4Viz::makeComm(RuzI4Viz::CommMode::VellmoraSerialRs232, &inbox, address);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->open(cable.endB(), 115200), 0u);

    DeviceLumora* model = startSonar();
    ASSERT_NE(model, nullptr);
    model->onSetRemV4Output(serialOutput(1, cable.endA()));

    // Status records of the sonar arrive at the peer once the output is configured.
    const bool repeated = processUntil([&] {
        return inbox.waitUntil(
            [](const std::vector<remv4test::Received>& all) {
                return std::any_of(all.begin(), all.end(), [](const remv4test::Received& r) { return r.kind == 0; });
            },
            0ms);
    });
    peer->close();
    EXPECT_TRUE(repeated);
}

// A project whose sonar routes its data to a serial peer: loading it makes
// the back end repeat the sonar there, with nothing edited after the load.
TEST_F(LumoraOutputsEndToEnd, ALoadedProjectsRoutingMakesTheBackEndRepeatTheSonarToAPeer)
{
    remv4test::NullModem cable;
    remv4test::Inbox inbox;
    RuzI4Viz::CommAddress address;
    std::unique_ptr<RuzI4Viz::IComm> peer =
        RuzI4Viz::makeComm(RuzI4Viz::CommMode::VellmoraSerialRs232, &inbox, address);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->open(cable.endB(), 115200), 0u);

    DeviceLumora* model = startSonar();
    ASSERT_NE(model, nullptr);
    boost::property_tree::ptree project;
    model->saveSettings(project);
    boost::property_tree::ptree& record = project.get_child("device_lumora_settings");
    record.put("output_enabled1", true);
    record.put("comms_mode1", 5);   // RS-232 with framed RemV4 packets
    record.put("output_baud_rate1", 115200);
    record.put("output_port1", cable.endA());
    record.put("output_activated_slot", 1);
    model->loadSettings(project);

    const bool repeated = processUntil([&] {
        return inbox.waitUntil(
            [](const std::vector<remv4test::Received>& all) {
                return std::any_of(all.begin(), all.end(), [](const remv4test::Received& r) { return r.kind == 0; });
            },
            0ms);
    });
    peer->close();
    EXPECT_TRUE(repeated);
}

TEST_F(LumoraAddressEndToEnd, ARequestedAddressReachesTheSonar)
{
    DeviceLumora* model = startSonar();
    ASSERT_NE(model, nullptr);
    // 10.20.30.40/16, first octet in the low byte as the panel's fields give it.
    model->onSetSonarIpAddress(0x281E140A, 0x0000FFFF);
    const auto isAddressRequest = [](const sonarsim::ReceivedMessage& m) {
        return sonarsim::decodeAltIpAddress(m.bytes).has_value();
    };
    ASSERT_TRUE(processUntil([&] { return !simulator.received(isAddressRequest).empty(); }));
    const sonarsim::AltIpAddress request = *sonarsim::decodeAltIpAddress(simulator.received(isAddressRequest).front().bytes);
    EXPECT_EQ(request.address, (std::array<std::uint8_t, 4> {10, 20, 30, 40}));
    EXPECT_EQ(request.mask, (std::array<std::uint8_t, 4> {255, 255, 0, 0}));
}

// The transmit mark goes model → node → back end → sonar library → sonar.
// The library takes only marks of 1 to 35: a mark outside that range is
// sent by the model, but the sonar pings with the library's default mark.
TEST_F(LumoraAddressEndToEnd, ATransmitMarkReachesTheSonarWhileTheLibraryRefusesOneOutsideItsRange)
{
    constexpr std::uint8_t kLibraryDefaultMark = 29;
    DeviceLumora* model = startSonar();
    ASSERT_NE(model, nullptr);
    const auto newConfigs = [this](std::size_t from) {
        const auto all = simulator.pingConfigs(kOutputsSonarId);
        return std::vector<sonarsim::PingConfig>(all.begin() + std::min(from, all.size()), all.end());
    };
    const auto firstMarkOtherThan = [&](std::size_t from, std::uint8_t mark) -> std::optional<std::uint8_t> {
        for (const sonarsim::PingConfig& p : newConfigs(from))
            if (p.txMark != mark)
                return p.txMark;
        return std::nullopt;
    };

    // From 31 (set while starting) to 11.
    std::size_t seen = simulator.pingConfigs(kOutputsSonarId).size();
    model->onSetTxMarkConfig(11);
    std::optional<std::uint8_t> arrived;
    ASSERT_TRUE(processUntil([&] { return (arrived = firstMarkOtherThan(seen, 31)).has_value(); }));
    EXPECT_EQ(*arrived, 11);

    // 77 leaves the model for the back end, and the library refuses it.
    seen = simulator.pingConfigs(kOutputsSonarId).size();
    model->onSetTxMarkConfig(77);
    EXPECT_EQ(model->lumoraConfig().txMark, 77);
    ASSERT_TRUE(processUntil([&] { return (arrived = firstMarkOtherThan(seen, 11)).has_value(); }));
    EXPECT_EQ(*arrived, kLibraryDefaultMark);
    const auto later = newConfigs(seen);
    EXPECT_TRUE(std::none_of(later.begin(), later.end(), [](const sonarsim::PingConfig& p) { return p.txMark == 77; }));
}

// A project's speed of sound: the fixed value stays the user's while another
// mode is in use, and choosing the fixed mode again makes the sonar ping with
// it. A project written before the fixed value was stored apart gives it from
// the value in use of its fixed mode.
TEST_F(LumoraAddressEndToEnd, TheFixedSpeedOfSoundOfALoadedProjectIsWhatTheSonarPingsWith)
{
    DeviceLumora* model = startSonar();
    ASSERT_NE(model, nullptr);
    struct Case {
        const char* name;
        int savedMode;          // the mode the project was saved in
        float inUse;            // "sos_fixed"
        int used;               // "sos_used"
        bool storesFixedValue;  // "device_lumora_settings.fixed_vos"
        float fixedValue;
    };
    const Case cases[] = {
        {"saved while the sonar measured it", SosSonarSensor, 1500.0f, 0, true, 1462.5f},
        {"older project saved in the fixed mode", SosFixed, 1481.0f, 1, false, 1481.0f},
    };
    std::uint8_t marker = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boost::property_tree::ptree node;
        model->saveSettings(node);
        node.put("sos_mode", c.savedMode);
        node.put("sos_fixed", c.inUse);
        node.put("sos_used", c.used);
        node.get_child("device_lumora_settings").erase("fixed_vos");
        if (c.storesFixedValue)
            node.put("device_lumora_settings.fixed_vos", c.fixedValue);
        model->loadSettings(node);
        EXPECT_EQ(model->fixedSos(), c.fixedValue);

        // Away from the fixed mode and back, as the panel does it; then a
        // transmit mark, whose ping configuration follows both.
        model->setSosMode(SosSonarSensor);
        model->setSosMode(SosFixed);
        model->onSetTxMarkConfig(++marker);
        std::optional<sonarsim::PingConfig> marked;
        ASSERT_TRUE(processUntil([&] {
            for (const sonarsim::PingConfig& p : simulator.pingConfigs(kOutputsSonarId))
                if (p.txMark == marker)
                    marked = p;
            return marked.has_value();
        }));
        EXPECT_EQ(marked->speedOfSound10, static_cast<std::uint16_t>(c.fixedValue * 10.0f));
    }
}
