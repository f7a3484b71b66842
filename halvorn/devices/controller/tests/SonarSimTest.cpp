// Headless, over the real back end and the sonar simulator on loopback (in a
// private network namespace): a simulated sonar's status makes the GUI
// controller create an imaging-sonar model bound to the sonar's node, which
// then hears the sonar's messages.
#include "gui/tests/ClientFixture.h"

#include "console/CommonDevice.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"

#include "sonarsim/SonarSimulator.h"

#include "ShellWiring.h"
#include "TestFamilies.h"

#include "devices/standin/LumoraStandIns.h"
#include "gui/RunState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace gui;
using namespace devicestest;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kSonarId = 7;
constexpr std::uint8_t kModelCode = 29;   // a sonar the GUI knows as type 41
constexpr std::uint8_t kLibraryStatusRecord = 3;

// Stands in for the back end's imaging-sonar device until it is built:
// publishes each status record of the sonar library as the back end's sonar
// status message (the status record from byte 23), and a sonar-image message
// when the test asks.
class StatusToBusSonar : public console::CommonDevice {
public:
    explicit StatusToBusSonar(std::uint16_t id) : CommonDevice(id, 12, 1) {}
    void process() override {}
    std::uint32_t setParam(std::uint32_t, std::uint32_t, const void*) override { return 0; }
    std::uint32_t getParam(std::uint32_t, std::uint32_t, void*) override { return 0; }
    std::uint32_t setProperty(std::uint32_t, std::uint32_t, const void*) override { return 0; }
    std::uint32_t getProperty(std::uint32_t, std::uint32_t, void*) override { return 0; }
    void onMessage(std::uint32_t, std::uint32_t type, std::int32_t length, const std::uint8_t* data) override
    {
        // The library gives its status records whole, with a length of -1.
        if (type != kLibraryStatusRecord || !data || (length >= 0 && length < std::int32_t(sonarsim::kSonarStatusSize)))
            return;
        markUpdated();
        StatusMessage message;
        const std::uint16_t typeWord = std::uint16_t(data[25] << 8 | data[24]);
        const std::uint16_t id = std::uint16_t(data[2] | data[3] << 8);
        std::memcpy(message.body + kTypeWordAt, &typeWord, 2);
        std::memcpy(message.body + kSonarIdAt, &id, 2);
        sendMessage(*this, message.header, console::MsgSonarStatus, sizeof(message),
                    reinterpret_cast<const std::uint8_t*>(&message));
    }
    void publishFrame()
    {
        struct {
            console::CommonInterfaceHeader header;
            std::uint8_t pixels[64] = {};
        } frame;
        sendMessage(*this, frame.header, console::MsgSonarImage, sizeof(frame), reinterpret_cast<const std::uint8_t*>(&frame));
    }

private:
    // The body starts at byte 21: two bytes of record version, then the status record.
    static constexpr std::size_t kTypeWordAt = 2 + 4;
    static constexpr std::size_t kSonarIdAt = 2 + 6;
    struct StatusMessage {
        console::CommonInterfaceHeader header;
        std::uint8_t body[238] = {};
    };
    static_assert(sizeof(StatusMessage) == 259, "sonar status message size");
};

class SimulatedSonar : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        console::DeviceFactories factories;
        factories.remV4LumoraDevice = [this](std::uint16_t id, std::uint32_t) {
            auto device = std::make_shared<StatusToBusSonar>(id);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sonar = device;
            return device;
        };
        console::DeviceController::instance().setFactories(factories);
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
    }
    std::shared_ptr<StatusToBusSonar> backEndSonar()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sonar;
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

    RegisteredFamilies families;
    std::unique_ptr<DeviceController> controller;
    sonarsim::SonarSimulator simulator { oneSonar() };
    std::mutex m_mutex;
    std::shared_ptr<StatusToBusSonar> m_sonar;
};

} // namespace

TEST_F(SimulatedSonar, ItsStatusCreatesAnImagingSonarModelBoundToItsNode)
{
    simulator.start();
    client->setRunMode(runstate::Standard);

    DeviceBasePtr model;
    ASSERT_TRUE(processUntil([&] {
        model = controller->findDevice(41, kSonarId);
        return model && controller->getClientNode(model);
    }));
    EXPECT_EQ(model->typeId(), 41);
    EXPECT_EQ(model->getDeviceType().name(), "Lumora R261");
    const ClientNodePtr node = controller->getClientNode(model);
    EXPECT_EQ(node->nodeID(), 100);
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);

    auto* head = dynamic_cast<LumoraHeadStandIn*>(model.get());
    ASSERT_NE(head, nullptr);
    // Linked under its node, it hears the sonar's own status messages.
    ASSERT_TRUE(processUntil([&] { return head->statusCount() >= 2; }));
    EXPECT_TRUE(model->getStatus().isAlive());
    std::uint16_t reportedId = 0;
    std::memcpy(&reportedId, head->lastStatus().constData() + 6, 2);
    EXPECT_EQ(reportedId, kSonarId);

    // Images on the sonar's node reach the model.
    const auto sonar = backEndSonar();
    ASSERT_TRUE(sonar);
    sonar->publishFrame();
    ASSERT_TRUE(processUntil([&] { return head->frameCount() == 1; }));
    EXPECT_TRUE(model->getStatus().isReceiving());
    // More status does not make a second model.
    const int seen = head->statusCount();
    ASSERT_TRUE(processUntil([&] { return head->statusCount() > seen + 1; }));
    EXPECT_EQ(controller->deviceList().devices().size(), 1u);
}
