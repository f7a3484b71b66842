// The acoustic modem end to end: the model and its client node over the GUI
// client and the real back end, with the simulated modem on a
// pseudo-terminal. Finding the modem opens its port at the operating rate,
// restarts the modem into its configuration mode and, after the model's
// wait (on a manual clock, with the GUI thread's loop running meanwhile),
// moves the line to the configuration rate, at which the modem
// answers; its block, versions and battery status reach the model, and a
// changed block and the reboot reach the modem as its commands.
#include "gui/tests/ClientFixture.h"

#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/modem/DeviceZephalModemNode.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/base/DeviceCatalogue.h"

#include "framework/base/tests/ManualTimers.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"

#include "ModemSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

using namespace gui;
using namespace std::chrono_literals;

namespace {

constexpr std::int32_t kLinePort = 12;
constexpr std::uint16_t kModemId = 85;
constexpr std::int32_t kBackEndModemType = 10;

class ModemPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
        // The back end's worker runs the devices' port changes.
        backEnd.setState(console::runstate::Standard);
        model = std::make_shared<DeviceZephalModem>(DeviceCatalogue().findType(22));
        model->setDeviceID(kModemId);
        nav = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(24));
        model->setDeviceSource([this] { return std::vector<DeviceBasePtr>{nav, model}; });
        node = std::make_shared<DeviceZephalModemNode>(model, kUnboundNode);
        addNode(kUnboundNode, node);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        console::DeviceController::instance().setState(console::runstate::Stop);
        ClientFixture::TearDown();
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    bool commandArrives(std::uint8_t code, navhubsim::ModemCommand& out, std::size_t count = 1)
    {
        return arrives([&] { return modem.waitForCommand(code, 0ms, &out, count); });
    }

    // Finds the modem as the panel does, noting what the line shows during the model's wait.
    void findModem()
    {
        model->setStepTimerFactory(timers.factory());
        model->onFindDevice("COM" + std::to_string(kLinePort), model->settings().operatingBaudRate);
        // The GUI thread runs its loop while the model waits: the request and the reboot reach the modem.
        rebootSeen = arrives([&] { return modem.waitForCommand(20, 0ms, &reboot); });
        baudDuringWait = modem.lineBaud();
        waitedForTheClock = model->stepsPending();
        timers.advance(Model::kFindWaitMs);
    }
    using Model = DeviceZephalModem;

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    navhubsim::ModemSim modem{line.masterFd()};
    std::shared_ptr<DeviceZephalModem> model;
    std::shared_ptr<DeviceZephalNav> nav;
    std::shared_ptr<DeviceZephalModemNode> node;
    devicestest::ManualTimers timers;
    bool rebootSeen = false;
    bool waitedForTheClock = false;
    navhubsim::ModemCommand reboot;
    int baudDuringWait = 0;
};

TEST_F(ModemPath, FindingTheModemRebootsItAtTheOperatingRateThenMovesToTheConfigurationRate)
{
    ASSERT_EQ(model->settings().operatingBaudRate, 9600);
    ASSERT_EQ(model->settings().baudRate, 57600);
    findModem();
    EXPECT_EQ(Model::kFindWaitMs, 200);
    ASSERT_TRUE(rebootSeen) << "command 20 arrived while the model waited";
    EXPECT_TRUE(waitedForTheClock) << "the rate change waited for its time";
    EXPECT_EQ(reboot.node, 85);
    EXPECT_EQ(reboot.baud, 9600) << "the port was opened at the operating rate";
    EXPECT_EQ(baudDuringWait, 9600) << "no rate change before the wait ended";
    EXPECT_TRUE(modem.waitForBaud(57600, 10s)) << "then the configuration rate";
    EXPECT_TRUE(nav->isOffline()) << "the positioning systems stop while the modem is configured";
    EXPECT_NE(console::DeviceController::instance().nodeTable().findNode(kBackEndModemType, kModemId),
              console::kNoNode);
    EXPECT_EQ(node->nodeID(), kModemId) << "the node addresses the modem's device by its ID";

    // At the configuration rate the modem answers.
    ASSERT_TRUE(arrives([&] { return model->userConfigReceived() && model->fpgaReceived(); }));
    EXPECT_TRUE(model->versionReceived());
    EXPECT_TRUE(model->getStatus().isAlive());
    const navhubsim::Bytes block = modem.userConfig();
    EXPECT_TRUE(std::equal(block.begin(), block.end(), model->userConfig().bytes.begin()));
    EXPECT_EQ(model->userConfig().serialNumber(), 12345u);
    EXPECT_EQ(model->version().major(), 2);
    EXPECT_EQ(model->fpgaVersion().version(), 3);
}

TEST_F(ModemPath, ABatteryModemReportsItsVoltageFlagsAndSwitch)
{
    modem.setBattery(12100, 0x01 | 0x04 | 0x10, 7);
    findModem();
    ASSERT_TRUE(arrives([&] { return model->userConfigReceived() && model->isBatteryModem(); }));
    EXPECT_EQ(model->batteryVoltage(), 12100);
    EXPECT_EQ(model->powerFlags(), 0x15);
    EXPECT_EQ(model->idSwitch(), 7);
}

TEST_F(ModemPath, ANewBlockAndTheRebootReachTheModem)
{
    findModem();
    ASSERT_TRUE(arrives([&] { return model->userConfigReceived(); }));
    positioning::ModemUserCfg changed = model->userConfig();
    changed.setField(positioning::ModemUserCfg::IdCode, 9);
    changed.setField(positioning::ModemUserCfg::DutyCycle, 5);
    model->onModemCfgUpdated(changed);
    navhubsim::ModemCommand sent;
    ASSERT_TRUE(commandArrives(4, sent));
    EXPECT_EQ(sent.node, 85);
    ASSERT_EQ(sent.payload.size(), 76u);
    EXPECT_TRUE(std::equal(sent.payload.begin(), sent.payload.end(), changed.bytes.begin()));
    EXPECT_FALSE(modem.inConfigurationMode()) << "the modem went back to its operating mode";

    model->onReboot();
    ASSERT_TRUE(commandArrives(6, sent));
    EXPECT_TRUE(sent.payload.empty());
    EXPECT_TRUE(nav->isOnline()) << "the positioning systems ping again";
}

} // namespace
