// The positioning system end to end in the program's simulator navigation
// mode: the back end, started in that mode, makes the hub's device on the two
// local hub sockets that the simulated hub serves; the model and its client
// node over the GUI client receive the hub's reports, and what the model
// asks arrives at the hub as the hub's commands with their bytes.
#include "gui/tests/ClientFixture.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"

#include "devices/base/DeviceCatalogue.h"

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

#include <QCoreApplication>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kHubNode = 90;

class PositioningPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installHubDevices(factories);
        console::installDummyDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        hub = std::make_unique<navhubsim::NavHubSim>(runtime.path() + "/halvorn");
        // The simulator navigation mode makes the hub's device when live data resumes.
        backEnd.setState(console::runstate::SimulatorNavigation);
        backEnd.setState(console::runstate::ResumeLive);
        ASSERT_TRUE(testsupport::eventually([&] {
            return std::dynamic_pointer_cast<console::Wayhold>(backEnd.nodeTable().at(kHubNode)) != nullptr;
        }));
        ASSERT_TRUE(hub->waitForConnection(30s));
        model = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(24));
        node = std::make_shared<DeviceZephalNavNode>(model, kHubNode);
        addNode(kHubNode, node);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        console::DeviceController::instance().setState(console::runstate::Stop);
        ClientFixture::TearDown();
        hub.reset();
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

    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::unique_ptr<navhubsim::NavHubSim> hub;
    std::shared_ptr<DeviceZephalNav> model;
    std::shared_ptr<DeviceZephalNavNode> node;
};

TEST_F(PositioningPath, TheHubsReportsReachTheModel)
{
    std::vector<positioning::ZeRavQXNavDataMsg> fixes;
    QObject::connect(model.get(), &DeviceZephalNav::processNavDataMsg,
                     [&](const positioning::ZeRavQXNavDataMsg* m) { fixes.push_back(*m); });
    QStringList lines;
    QObject::connect(model.get(), &DeviceZephalNav::setStatus, [&](const QString& s) { lines << s; });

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
    QObject::connect(model.get(), &DeviceZephalNav::processNavCompassRec,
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
    QObject::connect(model.get(), &DeviceZephalNav::processNavDataMsg,
                     [&](const positioning::ZeRavQXNavDataMsg* m) { fixedUnits.insert(m->trackedUnit()); });
    QStringList lines;
    QObject::connect(model.get(), &DeviceZephalNav::setStatus, [&](const QString& s) { lines << s; });

    // The model tells the hub its units when the hub comes alive: by default T1 alone.
    hub->sendAlive();
    navhubsim::Command config;
    ASSERT_TRUE(commandArrives(navhubsim::CommandNavConfig, config));
    EXPECT_EQ(config.node, kHubNode);
    EXPECT_EQ(config.payload, (navhubsim::Bytes{0x02, 0, 0, 0}));

    // The scripted hub has units 0, 1 and 3 in the water; it pings only T1.
    navhubsim::ScriptRunner runner(*hub, navhubsim::defaultScript());
    runner.advanceTo(6.0);
    ASSERT_TRUE(arrives([&] { return lines.contains("Ping T1 OK"); }));
    EXPECT_EQ(fixedUnits, (std::set<int>{1}));
    EXPECT_FALSE(lines.contains("Ping T3"));
    EXPECT_FALSE(lines.contains("Ping R0"));

    model->onUnitCheckBoxToggled(3, true);
    ASSERT_TRUE(arrives([&] {
        return hub->waitForCommand(navhubsim::CommandNavConfig, 0ms, &config) &&
               config.payload == navhubsim::Bytes{0x0A, 0, 0, 0};
    }));
    runner.advanceTo(12.0);
    ASSERT_TRUE(arrives([&] { return fixedUnits.count(3) == 1; }));
    EXPECT_EQ(fixedUnits, (std::set<int>{1, 3}));
}

} // namespace
