// The altimeter-with-attitude unit over the GUI client, the real back end and
// its processing, with the simulated unit on a pseudo-terminal: the unit is
// brought online, its version and user block reach the model, and an edited
// block reaches the unit byte for byte; with the back end's own worker
// running, a reboot asked for by the user restarts the unit, which comes back
// and is heard by the model again.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/tests/SerialSensorBackEnd.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"

#include "gui/RunState.h"

#include "KestrelSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 9;

class KestrelAhrsPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        portName = devicestest::offerSerialSensorPort(kLinePort);
        unitModel = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
        unitModel->setLabel("KA200/500 + AHRS - Skid");
    }
    // The unit's device made in the back end directly, as a restored project finds it.
    void openInBackEnd()
    {
        auto& backEnd = console::DeviceController::instance();
        console::CustomDeviceRequest request;
        request.kind = DeviceKestrelAHRSNode::kOpenKind;
        request.baudRate = 9600;
        request.portName = portName;
        request.deviceId = 45;
        request.familyBase = 45;
        ASSERT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        backEndNode = backEnd.nodeTable().findNode(DeviceKestrelAHRSNode::kBackEndType, 45);
        ASSERT_EQ(backEndNode, 45);
        node = std::make_shared<DeviceKestrelAHRSNode>(unitModel, backEndNode);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        if (workerRunning) {
            client->stop();
            arrives([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        }
        ClientFixture::TearDown();
    }
    // The back end's worker, as the program starts it.
    void runBackEnd()
    {
        client->setRunMode(runstate::Standard);
        workerRunning = true;
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    bool unitTook(std::uint8_t type)
    {
        return arrives([&] {
            const auto commands = unit.commands();
            return std::any_of(commands.begin(), commands.end(),
                               [&](const kestrelsim::Command& c) { return c.type == type && c.node == 45; });
        });
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    kestrelsim::KestrelSim unit{line.masterFd()};
    std::shared_ptr<DeviceKestrelAHRS> unitModel;
    std::shared_ptr<DeviceKestrelAHRSNode> node;
    std::uint16_t backEndNode = 0;
    std::string portName;
    bool workerRunning = false;
};

TEST_F(KestrelAhrsPath, TheUnitGoesOnlineReportsItselfAndTakesAnEditedPeriod)
{
    openInBackEnd();
    addNode(backEndNode, node);
    // Bound: online (16) and the parameters (23, the name in its slot) reach the unit.
    ASSERT_TRUE(unitTook(16));
    ASSERT_TRUE(unitTook(23));
    const auto commands = unit.commands();
    const auto params = std::find_if(commands.begin(), commands.end(),
                                     [](const kestrelsim::Command& c) { return c.type == 23; });
    ASSERT_EQ(params->payload.size(), 84u);
    EXPECT_STREQ(reinterpret_cast<const char*>(params->payload.data() + 60), "Skid");

    ASSERT_TRUE(arrives([&] { return unitModel->versionReceived() && unitModel->fpgaVersionReceived(); }));
    EXPECT_EQ(unitModel->versionNode(), 45);
    EXPECT_EQ(unitModel->versionText(), "S3");
    // The alive status asks for the user block; the unit's reply is adopted.
    ASSERT_TRUE(arrives([&] { return unitModel->getStatus().isAlive() && unitModel->userConfigReceived(); }));
    EXPECT_TRUE(unitTook(19));
    EXPECT_EQ(unitModel->reportedUserConfig().ahrsPeriodMs, 100);
    EXPECT_EQ(unitModel->reportedUserConfig().node, 45);

    KESTRELAHRSUserCfg edited = unitModel->reportedUserConfig();
    edited.ahrsPeriodMs = 200;
    unitModel->onKestrelAHRSCfgUpdated(edited);
    ASSERT_TRUE(unitTook(4));
    const auto all = unit.commands();
    const auto block = std::find_if(all.begin(), all.end(), [](const kestrelsim::Command& c) { return c.type == 4; });
    ASSERT_EQ(block->payload.size(), 61u);
    EXPECT_EQ(block->payload[58] | (block->payload[59] << 8), 200);
    EXPECT_EQ(block->payload[46], 45);
    ASSERT_TRUE(arrives([&] { return unitModel->reportedUserConfig().ahrsPeriodMs == 200; }));
}

// The user's path: the port offered to an unbound unit opens it through the
// status node; the back end makes the unit at node 45, and the commands asked
// for meanwhile reach the unit only once the node is bound there.
TEST_F(KestrelAhrsPath, AnOfferedPortOpensTheUnitAtNode45AndTheWaitingCommandsFollow)
{
    node = std::make_shared<DeviceKestrelAHRSNode>(unitModel, 255);
    addNode(255, node);
    unitModel->onPortsUpdated({QString::fromStdString(portName)});
    ASSERT_TRUE(arrives([&] { return node->nodeID() == 45; }));
    ASSERT_TRUE(unitTook(16));
    ASSERT_TRUE(unitTook(23));
    for (const kestrelsim::Command& c : unit.commands())
        EXPECT_EQ(c.node, 45) << "command " << int(c.type) << " went to another node";
    ASSERT_TRUE(arrives([&] { return unitModel->versionReceived() && unitModel->getStatus().isAlive(); }));
    EXPECT_EQ(unitModel->versionText(), "S3");
}

} // namespace

// The panel's "Reboot to Operating Mode" asks the model for a reboot. The
// unit restarts at its main port's low rate, the rate the line runs at, is
// silent while it starts and then streams again: its readings stamped after
// the restart reach the model, which holds the unit alive.
TEST_F(KestrelAhrsPath, ARebootReachesTheUnitWhichRestartsAndIsHeardAgain)
{
    unit.setProgramSide(line.slavePath());
    openInBackEnd();
    addNode(backEndNode, node);
    runBackEnd();
    int before = 0, after = 0;
    QObject::connect(unitModel.get(), &DeviceKestrelAHRS::processAltimeterRec, [&](VQF::AltimeterDataRecord r) {
        // Stamped with the unit's time of day; a day later counts as earlier.
        const std::uint32_t since = (r.timeOfDayMs + 86400000u - unit.restartedAtMs()) % 86400000u;
        if (unit.restarts() > 0 && since < 43200000u)
            ++after;
        else
            ++before;
    });
    ASSERT_TRUE(arrives([&] { return unitModel->getStatus().isAlive() && unitModel->userConfigReceived(); }));
    ASSERT_TRUE(arrives([&] { return before >= 2; })) << "the unit streams before the reboot";
    ASSERT_EQ(unit.restarts(), 0);

    unitModel->onReboot();
    ASSERT_TRUE(unitTook(6));
    const auto commands = unit.commands();
    const auto reboot = std::find_if(commands.begin(), commands.end(), [](const kestrelsim::Command& c) { return c.type == 6; });
    EXPECT_EQ(reboot->baud, 9600) << "heard at the line's rate";
    ASSERT_TRUE(arrives([&] { return unit.restarts() == 1 && after >= 2; }))
        << unit.restarts() << " restarts, " << after << " readings after it";
    EXPECT_EQ(unit.unitBaud(), 9600);
    EXPECT_EQ(unit.lineBaud(), 9600);
    EXPECT_TRUE(unitModel->getStatus().isAlive());
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const kestrelsim::Command& c) { return c.type == 6; }), 1);
}
