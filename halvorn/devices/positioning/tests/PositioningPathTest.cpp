// The positioning system end to end in the program's simulator navigation
// mode: the back end, started in that mode, makes the hub's device on the two
// local hub sockets that the simulated hub serves; the model and its client
// node over the GUI client receive the hub's reports, and what the model
// asks arrives at the hub as the hub's commands with their bytes, among them
// what the hub's data outputs are given: the routing, and during a replay
// the replayed fixes and heading records.
#include "gui/tests/NavHubFixture.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"
#include "devices/positioning/model/PositioningReplayHook.h"
#include "devices/positioning/records/OutputRoutingWire.h"

#include "framework/controller/ReplayHooks.h"
#include "console/GenericRequestBlock.h"

#include "framework/base/DeviceCatalogue.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyFactory.h"

#include "NavHubScript.h"
#include "NavHubSim.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"
#include "transport/SerialOpenPause.h"

#include <QCoreApplication>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;

class PositioningPath : public guitest::NavHubFixture {
protected:
    void SetUp() override
    {
        NavHubFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        model = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(24));
        node = std::make_shared<DeviceZephalNavNode>(model, kHubNode);
        addNode(kHubNode, node);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        NavHubFixture::TearDown();
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // The model's queued slots run while the test waits for the hub.
    bool commandArrives(std::uint8_t code, navhubsim::Command& out)
    {
        return arrives([&] { return hub->waitForCommand(code, 0ms, &out); });
    }

    std::shared_ptr<DeviceZephalNav> model;
    std::shared_ptr<DeviceZephalNavNode> node;
};

TEST_F(PositioningPath, TheHubsReportsReachTheModel)
{
    std::vector<positioning::ZeRavQXNavDataMsg> fixes;
    QObject receiver1;   // the receiver goes before the locals its slot captures
    QObject::connect(model.get(), &DeviceZephalNav::processNavDataMsg, &receiver1,
                     [&](const positioning::ZeRavQXNavDataMsg* m) { fixes.push_back(*m); });
    QStringList lines;
    QObject receiver2;
    QObject::connect(model.get(), &DeviceZephalNav::setStatus, &receiver2, [&](const QString& s) { lines << s; });

    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    hub->sendPing(3);
    navhubsim::UnitFix fix;
    fix.unit = 3;
    fix.offsetX = 12.5;
    fix.offsetY = -7.25;
    fix.latitude = 57.1;
    fix.longitude = -2.1;
    fix.depth = 18.0;
    hub->sendFix(fix);
    ASSERT_TRUE(arrives([&] { return fixes.size() == 1; }));
    EXPECT_EQ(fixes[0].trackedUnit(), 3);
    EXPECT_TRUE(fixes[0].replyOk());
    EXPECT_DOUBLE_EQ(fixes[0].offsetX(), 12.5);
    EXPECT_DOUBLE_EQ(fixes[0].offsetY(), -7.25);
    EXPECT_DOUBLE_EQ(fixes[0].latitude(), 57.1);
    EXPECT_DOUBLE_EQ(fixes[0].longitude(), -2.1);
    EXPECT_DOUBLE_EQ(fixes[0].depth(), 18.0);
    EXPECT_EQ(navhubsim::Bytes(fixes[0].bytes.begin(), fixes[0].bytes.end()), navhubsim::fixRecord(fix))
        << "the fix arrives byte for byte";
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Ping T3", "Ping T3 OK"}));

    hub->sendPing(0);
    hub->sendInterrogationStatus(3);
    ASSERT_TRUE(arrives([&] { return !lines.isEmpty() && lines.last() == "Ping R0 LOST"; }));

    int headings = 0;
    QObject receiver3;
    QObject::connect(model.get(), &DeviceZephalNav::processNavCompassRec, &receiver3,
                     [&](const VQF::CompassDataRecord* r) { headings += r->heading == 33.5 ? 1 : 0; });
    hub->sendHeading(33.5, 1.0, -2.0);
    hub->sendPosition(57.2, -2.2);
    hub->sendAhrsRaw(0.3f, 0.4f, 0.0f, 0.0f, 0.0f, 9.8f);
    ASSERT_TRUE(arrives([&] { return headings == 1; }));
    ASSERT_TRUE(arrives([&] { return model->lastGps().latitudeDeg == 57.2; }));
    ASSERT_TRUE(arrives([&] { return model->ahrsHistory().samples().size() == 1; }));
    EXPECT_FLOAT_EQ(model->ahrsHistory().samples().front().raw.magY, 0.4f);
    EXPECT_DOUBLE_EQ(model->ahrsHistory().samples().front().gps.latitudeDeg, 57.2);
}

TEST_F(PositioningPath, ADiverAlarmIsAcknowledgedAtTheHubAndClearedByTheUnit)
{
    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    hub->sendDiverStatus(3, 4);   // unit 3 is not selected: the alarm still comes up
    ASSERT_TRUE(arrives([&] { return model->diverAlarms().has(3); }));
    DiverDistressWarning* warning = model->distressWarning();
    ASSERT_TRUE(warning && warning->isVisible());
    ASSERT_EQ(warning->list()->count(), 1);
    EXPECT_EQ(warning->list()->item(0)->text(), "T3: Please acknowledge");

    warning->onItemClicked(warning->list()->item(0));
    navhubsim::Command ack;
    ASSERT_TRUE(commandArrives(navhubsim::CommandDiverAlarmAck, ack));
    EXPECT_EQ(ack.node, kHubNode);
    EXPECT_EQ(ack.payload, navhubsim::Bytes{3});
    // The unit has it: the hub reports distress acknowledged.
    ASSERT_TRUE(arrives([&] {
        return warning->list()->count() == 1 && warning->list()->item(0)->text() == "T3: Acknowledged";
    }));
    // A range change leaves it standing; only the unit's own report clears it.
    model->onSetRange(120.0f);
    EXPECT_TRUE(model->diverAlarms().has(3));
    hub->sendDiverStatus(3, 2);
    ASSERT_TRUE(arrives([&] { return model->diverAlarms().empty(); }));
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(PositioningPath, TheHubConfigurationIsAskedForAndAChangedOneReachesTheHub)
{
    hub->sendAlive(true);
    navhubsim::Command query;
    ASSERT_TRUE(commandArrives(navhubsim::CommandQueryUserConfig, query));
    EXPECT_EQ(query.node, kHubNode);
    ASSERT_TRUE(arrives([&] { return model->wayholdConfigReceived(); }));
    const navhubsim::Bytes original = hub->userConfig();
    EXPECT_TRUE(std::equal(original.begin(), original.end(), model->wayholdConfig().bytes.begin()));
    EXPECT_EQ(model->label(), "ZephalNav");

    positioning::WayholdUserCfg changed = model->wayholdConfig();
    changed.bytes[52] = 5;                 // panel brightness
    changed.setSerialNumber(4242);
    model->onSetWayholdUserConfig(changed);
    navhubsim::Command set;
    ASSERT_TRUE(commandArrives(navhubsim::CommandUserConfig, set));
    EXPECT_EQ(set.node, kHubNode);
    EXPECT_EQ(set.payload, navhubsim::Bytes(changed.bytes.begin(), changed.bytes.end()));
    EXPECT_EQ(hub->userConfig(), set.payload);
}

TEST_F(PositioningPath, TheHubInterrogatesTheUnitsTheWindowSelected)
{
    std::set<int> fixedUnits;
    QObject receiver4;
    QObject::connect(model.get(), &DeviceZephalNav::processNavDataMsg, &receiver4,
                     [&](const positioning::ZeRavQXNavDataMsg* m) { fixedUnits.insert(m->trackedUnit()); });
    QStringList lines;
    QObject receiver5;
    QObject::connect(model.get(), &DeviceZephalNav::setStatus, &receiver5, [&](const QString& s) { lines << s; });

    // The model tells the hub its units when the hub comes alive: by default T1 alone.
    hub->sendAlive();
    navhubsim::Command config;
    ASSERT_TRUE(commandArrives(navhubsim::CommandNavConfig, config));
    EXPECT_EQ(config.node, kHubNode);
    ASSERT_TRUE(hub->processing());
    EXPECT_EQ(hub->processing()->unitMask, 0x2u);

    // The scripted hub has units 0, 1 and 3 in the water; it pings only T1.
    navhubsim::ScriptRunner runner(*hub, navhubsim::defaultScript());
    runner.advanceTo(6.0);
    ASSERT_TRUE(arrives([&] { return lines.contains("Ping T1 OK"); }));
    EXPECT_EQ(fixedUnits, (std::set<int>{1}));
    EXPECT_FALSE(lines.contains("Ping T3"));
    EXPECT_FALSE(lines.contains("Ping R0"));

    model->onUnitCheckBoxToggled(3, true);
    ASSERT_TRUE(arrives([&] {
        const auto processing = hub->processing();
        return processing && processing->unitMask == 0xAu;
    }));
    runner.advanceTo(12.0);
    ASSERT_TRUE(arrives([&] { return fixedUnits.count(3) == 1; }));
    EXPECT_EQ(fixedUnits, (std::set<int>{1, 3}));
}


// Every processing setting reaches the hub with the units: the defaults as
// the hub comes alive, then each change; the modem's configuration takes the
// hub offline and its reboot back online.
TEST_F(PositioningPath, TheProcessingSettingsAndTheModemsOfflineReachTheHub)
{
    const auto settled = [&](const std::function<bool(const navhubsim::NavProcessing&)>& holds) {
        return arrives([&] {
            const auto processing = hub->processing();
            return processing && holds(*processing);
        });
    };
    hub->sendAlive();
    ASSERT_TRUE(settled([](const navhubsim::NavProcessing& p) {
        return p.unitMask == 0x2u && p.range == 200.0f && p.pingRate == 1.0f && p.vos == 1475.0f && p.sosMode == 3 &&
               !p.offline && !p.fixedPlatform;
    })) << "the defaults";

    model->onSetPositionFilterOn(true);
    model->onSetUsblTransducerOffsetY(-1.25f);
    model->onSetUsblTransducerOffsetR(12.0f);
    model->onSetFixedPosition(app::CLatLong(57.25, -2.5, 3.0));
    model->onSetIsFixedPlatform(true);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) {
        return p.positionFilter && p.offsetY == -1.25f && p.rotation == 12.0 && p.fixedPlatform &&
               p.latitude == 57.25 && p.longitude == -2.5 && p.height == 3.0;
    }));

    DeviceZephalModem modem(DeviceCatalogue().findType(22));
    modem.setDeviceSource([this] { return std::vector<DeviceBasePtr>{model}; });
    modem.onFindDevice("COM12", 9600);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.offline; })) << "offline";
    EXPECT_FALSE(hub->interrogates(1));
    modem.onReboot();
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return !p.offline; })) << "online again";
    EXPECT_TRUE(hub->interrogates(1));
}

std::uint32_t wordAt(const navhubsim::Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, sizeof(v));
    return v;
}

std::size_t countOf(const navhubsim::NavHubSim& hub, std::uint8_t code)
{
    std::size_t n = 0;
    for (const navhubsim::Command& c : hub.received())
        n += c.code == code ? 1 : 0;
    return n;
}

// Everything the model sent before has reached the hub once a command sent
// now has, since the commands travel in order: a magnetometer filter period
// of its own (the simulated hub does not answer it).
bool drained(gui::DeviceZephalNavNode& node, navhubsim::NavHubSim& hub, std::uint8_t marker)
{
    const std::uint32_t period = 7000u + marker;
    node.onSetMagFilterPeriod(period);
    const navhubsim::Bytes expected{static_cast<std::uint8_t>(period), static_cast<std::uint8_t>(period >> 8), 0, 0};
    return testsupport::eventually([&] {
        QCoreApplication::processEvents();
        for (const navhubsim::Command& c : hub.received())
            if (c.code == 52 && c.payload == expected)
                return true;
        return false;
    });
}

// The head of the hub's V4 packet for node 90 carrying `payload` bytes with `code`.
navhubsim::Bytes packetHead(std::uint8_t code, std::size_t payload)
{
    const std::size_t length = 8 + payload;
    return {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0xFF, 90,
            static_cast<std::uint8_t>(length - 5), code, 0x80, 90};
}

// What the hub's data outputs are given, checked where the hub gets it: a
// routing change goes to the hub whole, its first output also setting where
// the back end's own network output sends; during a replay, with an output
// on, each replayed fix and heading record goes to the hub as recorded;
// live, or with every output off, none does.
TEST_F(PositioningPath, TheHubsOutputsGetTheRoutingAndDuringAReplayTheReplayedFixesAndHeadings)
{
    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    auto wayhold = std::dynamic_pointer_cast<console::Wayhold>(console::DeviceController::instance().nodeTable().at(kHubNode));
    ASSERT_TRUE(wayhold);

    devset::OutputRouting routing = model->outputs();
    routing.leadByte = 90;   // as the panel sets it
    routing.activeSlot = 1;
    RuzI4Viz::RemV4OutputConfig& first = routing.entries[0];
    first.enabled = true;
    first.outputMode = 2;
    first.outputFormat = 4;   // "HPR 410"
    first.commsMode = 3;
    first.baudRate = 19200;
    first.port = "<None>";
    first.udpHost = app::storedAddress(127, 0, 0, 1);
    first.secondUdpPort = 52911;
    first.udpPort = 10110;
    RuzI4Viz::RemV4OutputConfig& second = routing.entries[1];
    second.outputMode = 1;    // binary as the mode combo once stored it
    second.outputFormat = 6;  // "$GPGGA"
    second.port = "<None>";
    // The model gives the hub its stored routing by itself too (when the hub
    // comes alive): the routing the hub ends with is the changed one.
    model->onSetRemV4Output(routing);
    const auto wire = positioning::outputRoutingWire(routing);
    navhubsim::Command routed;
    ASSERT_TRUE(arrives([&] {
        return hub->waitForCommand(navhubsim::CommandOutputs, 0ms, &routed) &&
               routed.payload == navhubsim::Bytes(wire.begin(), wire.end());
    })) << "the changed routing whole";
    EXPECT_EQ(routed.node, kHubNode);
    ASSERT_EQ(routed.payload.size(), 296u);
    EXPECT_EQ(routed.payload[0], 90);
    EXPECT_EQ(wordAt(routed.payload, 4), 1u) << "the first output on";
    EXPECT_EQ(wordAt(routed.payload, 4 + 24), 19200u);
    EXPECT_EQ(wordAt(routed.payload, 4 + 72 + 4), 2u) << "the second output's binary mode in the routing's numbering";
    EXPECT_EQ(wordAt(routed.payload, 4 + 72 + 8), 6u);
    EXPECT_EQ(wordAt(routed.payload, 292), 1u);
    EXPECT_EQ(navhubsim::Bytes(routed.packet.begin(), routed.packet.begin() + 8), packetHead(9, 296));
    const console::NetworkOutputSettings kept = wayhold->networkOutputSettings();
    EXPECT_EQ(kept.address, app::storedAddress(127, 0, 0, 1));
    EXPECT_EQ(kept.port, 52911u);
    EXPECT_EQ(kept.secondPort, 10110u);

    // Live, the hub's outputs make their own lines: nothing is sent back for them.
    int fixes = 0, headings = 0;
    QObject receiver6;
    QObject::connect(model.get(), &DeviceZephalNav::processNavDataMsg, &receiver6, [&](const positioning::ZeRavQXNavDataMsg*) { ++fixes; });
    QObject receiver7;
    QObject::connect(model.get(), &DeviceZephalNav::processNavCompassRec, &receiver7, [&](const VQF::CompassDataRecord*) { ++headings; });
    navhubsim::UnitFix live;
    live.unit = 2;
    live.offsetX = 4.0;
    hub->sendFix(live);
    hub->sendHeading(12.0, 1.0, 2.0);
    ASSERT_TRUE(arrives([&] { return fixes == 1 && headings == 1; }));

    // A replay: the recorded fix and heading go to the hub for its outputs.
    model->setReplayMode(true);
    gui::registerPositioningReplayHook();
    const gui::ReplayHook& hook = gui::replayHookOf(model);
    ASSERT_TRUE(hook.hubFix && hook.hubCompass);
    navhubsim::UnitFix recorded;
    recorded.unit = 3;
    recorded.offsetX = 12.5;
    recorded.offsetY = -7.25;
    recorded.latitude = 57.1;
    recorded.longitude = -2.1;
    recorded.depth = 18.0;
    const navhubsim::Bytes fix = navhubsim::fixRecord(recorded);
    ASSERT_TRUE(hook.hubFix(model, fix.data(), fix.size()));
    navhubsim::Command fixSent;
    ASSERT_TRUE(commandArrives(navhubsim::CommandFixToOutputs, fixSent));
    EXPECT_EQ(fixSent.node, kHubNode);
    EXPECT_EQ(fixSent.payload, fix) << "the replayed fix byte for byte";
    EXPECT_EQ(navhubsim::Bytes(fixSent.packet.begin(), fixSent.packet.begin() + 8), packetHead(44, 199));

    VQF::CompassDataRecord heading;
    heading.heading = 271.5;
    heading.pitch = -3.25;
    heading.roll = 4.5;
    heading.statusFlags = 0x7;
    hook.hubCompass(model, heading);
    navhubsim::Command headingSent;
    ASSERT_TRUE(commandArrives(navhubsim::CommandHeadingToOutputs, headingSent));
    EXPECT_EQ(headingSent.node, kHubNode);
    navhubsim::Bytes headingBytes(sizeof(heading));
    std::memcpy(headingBytes.data(), &heading, sizeof(heading));
    EXPECT_EQ(headingSent.payload, headingBytes) << "the replayed heading record byte for byte";
    EXPECT_EQ(headingSent.payload.size(), 112u);
    EXPECT_EQ(navhubsim::Bytes(headingSent.packet.begin(), headingSent.packet.begin() + 8), packetHead(45, 112));

    // Every output off: a replayed fix and heading stay in the window. The
    // acknowledgement after them arrives behind anything they would have sent.
    routing.entries[0].enabled = false;
    model->onSetRemV4Output(routing);
    const auto off = positioning::outputRoutingWire(routing);
    ASSERT_TRUE(arrives([&] {
        return hub->waitForCommand(navhubsim::CommandOutputs, 0ms, &routed) &&
               routed.payload == navhubsim::Bytes(off.begin(), off.end());
    }));
    ASSERT_TRUE(hook.hubFix(model, fix.data(), fix.size()));
    hook.hubCompass(model, heading);
    ASSERT_TRUE(drained(*node, *hub, 9));
    EXPECT_EQ(countOf(*hub, navhubsim::CommandFixToOutputs), 1u);
    EXPECT_EQ(countOf(*hub, navhubsim::CommandHeadingToOutputs), 1u);
}

// A command block announcing more than its record holds is refused by the
// back end: nothing of it reaches the hub, while the next good command does.
TEST_F(PositioningPath, AnOutputsBlockLongerThanItsRecordDoesNotReachTheHub)
{
    hub->sendAlive();
    ASSERT_TRUE(arrives([&] { return model->getStatus().isAlive(); }));
    const navhubsim::Bytes longer(400, 0x3C);
    const struct {
        std::uint8_t code;
        std::uint16_t length;
    } blocks[] = {{navhubsim::CommandFixToOutputs, 250}, {navhubsim::CommandHeadingToOutputs, 199},
                  {navhubsim::CommandOutputs, 300}};
    for (const auto& b : blocks) {
        console::GenericRequestBlock block;
        block.length = b.length;
        block.code = b.code;
        block.nodeLow = static_cast<std::uint8_t>(kHubNode);
        block.data = longer.data();
        emit node->setProperty(kHubNode, gui::navprop::Command, sizeof(block), &block);
    }
    ASSERT_TRUE(drained(*node, *hub, 6));
    // The model's own commands (its stored routing when the hub came alive) may be there; none of the blocks.
    for (const navhubsim::Command& c : hub->received())
        EXPECT_FALSE(!c.payload.empty() && std::all_of(c.payload.begin(), c.payload.end(),
                                                       [](std::uint8_t b) { return b == 0x3C; }))
            << "command " << int(c.code) << " of " << c.payload.size() << " bytes";
}

} // namespace
