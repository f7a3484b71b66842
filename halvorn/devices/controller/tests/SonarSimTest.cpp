// Headless, over the real back end and the sonar simulator on loopback (in a
// private network namespace): a simulated sonar's status makes the GUI
// controller create an imaging-sonar model bound to the sonar's node, which
// then hears the sonar's status and pings.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "gui/RunState.h"

#include <gtest/gtest.h>

using namespace gui;
using devicestest::processUntil;

namespace {

constexpr std::uint16_t kSonarId = 7;
constexpr std::uint8_t kModelCode = 30;   // a sonar the GUI knows as type 14
constexpr int kTypeId = 14;

class SimulatedSonar : public lumoratest::LumoraSimulatorFixture {
protected:
    SimulatedSonar() : LumoraSimulatorFixture(kSonarId, kModelCode, kTypeId) {}
};

} // namespace

TEST_F(SimulatedSonar, ItsStatusCreatesAnImagingSonarModelBoundToItsNode)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->typeId(), kTypeId);
    EXPECT_EQ(device->getDeviceType().name(), "Lumora R161");
    EXPECT_EQ(controller->getClientNode(device)->nodeID(), 100);
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);

    auto* model = dynamic_cast<DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    // Linked under its node, it hears the sonar's own status messages.
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2; }));
    EXPECT_TRUE(model->getStatus().isAlive());
    EXPECT_EQ(model->lastStatus().sonarId, kSonarId);
    // The status names the model it came from: the model keeps its type.
    EXPECT_EQ(model->typeId(), kTypeId);

    // Set transmitting, the sonar is configured to ping; its pings on its
    // node reach the model as frames.
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
    sonarsim::PingScript script;
    script.beamCount = 256;
    script.firstLine = 0;
    script.endLine = 100;
    script.transducerBit = false;
    script.pingId = 10;
    script.samples = sonarsim::samplepattern::noise(3);
    simulator.sendPing(kSonarId, script);
    ASSERT_TRUE(processUntil([&] { return model->imageCount() == 1; })) << model->imageCount();
    EXPECT_TRUE(model->getStatus().isReceiving());
    EXPECT_EQ(model->currentImage().m_beamCount, 256u);
    // More status does not make a second model.
    const int seen = model->statusCount();
    ASSERT_TRUE(processUntil([&] { return model->statusCount() > seen + 1; }));
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);
}
