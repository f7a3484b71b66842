// Headless end to end, in a private network namespace: the simulated sonar on
// loopback, the real back end with its imaging-sonar device, the GUI client
// and controller. The sonar's status creates the imaging-sonar model with
// its node; a setting changed on the model reaches the simulated sonar in
// the configuration it receives, and the sonar's pings reach the model as
// frames of the geometry they were sent with.

#include "gui/tests/ClientFixture.h"

#include "devices/controller/tests/ShellWiring.h"
#include "devices/controller/FrameworkFamilies.h"
#include "devices/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/LumoraFamily.h"

#include "console/DeviceController.h"
#include "console/devices/lumora/LumoraDevice.h"
#include "gui/RunState.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;
using namespace devicestest;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kSonarId = 0x0321;
constexpr std::uint8_t kModelCode = 30;   // the GUI knows it as type 14

class LumoraEndToEnd : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerFrameworkFamilies();
        registerLumoraFamily();
        console::installLumoraDevices();
        controller = std::make_unique<DeviceController>();
        wireShell(*controller, *client);
        handNodeToClient(*client, kUnboundNode, std::make_shared<DeviceControllerNode>(controller.get()));
    }
    void TearDown() override
    {
        client->stop();
        processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        simulator.stop();
        ClientFixture::TearDown();
        controller.reset();
        clearDeviceFamilies();
    }
    static sonarsim::SimulatorConfig oneSonar()
    {
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = kSonarId;
        sonar.modelCode = kModelCode;
        config.sonars.push_back(sonar);
        config.statusInterval = 100ms;
        return config;
    }

    std::unique_ptr<DeviceController> controller;
    sonarsim::SonarSimulator simulator {oneSonar()};
};

} // namespace

TEST_F(LumoraEndToEnd, ASettingReachesTheSonarAndItsPingsReachTheModel)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    DeviceBasePtr device;
    ASSERT_TRUE(processUntil([&] {
        device = controller->findDevice(14, kSonarId);
        return device && controller->getClientNode(device);
    }));
    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    auto* node = dynamic_cast<DeviceLumoraNode*>(controller->getClientNode(device).get());
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2; }));
    EXPECT_EQ(model->lastStatus().sonarId, kSonarId);

    // The model's change goes through node, client and back end to the sonar.
    model->changeTxMark(31);
    model->changePerformanceLevel(2);
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] {
        const auto configs = simulator.pingConfigs(kSonarId);
        return std::any_of(configs.begin(), configs.end(), [](const sonarsim::PingConfig& p) { return p.txMark == 31; });
    }));

    // The sonar's pings come back to the model as frames.
    sonarsim::PingScript script;
    script.beamCount = 512;
    script.firstLine = 0;
    script.endLine = 200;
    script.transducerBit = false;
    script.samples = sonarsim::samplepattern::noise(5);
    for (int ping = 0; ping < 3; ++ping) {
        script.pingId = static_cast<std::uint8_t>(10 + ping);
        const int before = model->imageCount();
        simulator.sendPing(kSonarId, script);
        ASSERT_TRUE(processUntil([&] { return model->imageCount() > before; })) << ping;
    }
    EXPECT_EQ(model->imageCount(), 3);
    EXPECT_EQ(model->currentImage().m_beamCount, 512u);
    EXPECT_EQ(model->currentImage().m_rangeCount, 200u);
    EXPECT_EQ(model->currentImage().m_header.m_deviceId, kSonarId);
    EXPECT_EQ(node->refusedMessageCount(), 0);
}
