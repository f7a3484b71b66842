// A sonar model whose node is not yet bound asks the back end's status device
// (node 255) for what it cannot ask its own node: the main serial port the
// user chose, and the host address a sonar is to report to. Both go through
// the real client to the real status device.

#include "gui/tests/ClientFixture.h"
#include "console/tests/TestDevice.h"

#include "console/CommonDevice.h"
#include "console/DeviceController.h"
#include "console/StatusDevice.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/tests/ShellWiring.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace gui;

namespace {

class LumoraUnboundNode : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        status = std::dynamic_pointer_cast<console::StatusDevice>(console::DeviceController::instance().statusDevice());
        ASSERT_TRUE(status);
        model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(15));
        model->setDeviceID(300);
        node = gui::shareNode(new DeviceLumoraNode(model, lumoranode::kStatusNodeId));
        addNode(lumoranode::kStatusNodeId, node);
    }
    void TearDown() override
    {
        removeNode(node);
        node.reset();
        ClientFixture::TearDown();
    }

    std::shared_ptr<console::StatusDevice> status;
    std::shared_ptr<DeviceLumora> model;
    gui::ClientNodePtr node;
};

} // namespace

TEST_F(LumoraUnboundNode, TheChosenSerialPortConfiguresTheBackEndsMainPort)
{
    const uint8_t counter = status->mainPortCounter();
    model->changeSerialConfig(true, 921600);
    model->changeConnectionPort(1, "/dev/ttyUSB1");
    ASSERT_TRUE(devicestest::processUntil([&] { return std::strcmp(status->mainPortConfig().name, "/dev/ttyUSB1") == 0; }));
    const console::LumoraR140Config stored = status->mainPortConfig();
    EXPECT_EQ(stored.firstByte, 1);   // auto-negotiate
    EXPECT_EQ(stored.mode, 1u);
    EXPECT_EQ(stored.baudRate, 921600u);
    EXPECT_EQ(status->mainPortCounter(), (counter + 1) % 15);

    // No port: the back end is told so under the name "None".
    model->changeConnectionPort(2, "/dev/ttyUSB2");
    ASSERT_TRUE(devicestest::processUntil([&] { return std::strcmp(status->mainPortConfig().name, "None") == 0; }));
    EXPECT_EQ(status->mainPortConfig().mode, 2u);
}

TEST_F(LumoraUnboundNode, TheHostAddressReachesTheSonarDeviceWithTheModelsId)
{
    auto sonar = std::make_shared<consoletest::TestDevice>(300, 12);
    auto other = std::make_shared<consoletest::TestDevice>(301, 12);
    console::DevicePtr placedSonar = sonar;
    console::DevicePtr placedOther = other;
    ASSERT_TRUE(console::CommonDevice::addToNodeTable(placedSonar));
    ASSERT_TRUE(console::CommonDevice::addToNodeTable(placedOther));

    model->changeHostIpAddress("10.0.0.5  (eth0)");
    ASSERT_TRUE(devicestest::processUntil([&] { return !sonar->properties().empty(); }));
    // The model sends it again when its node reports the connection; each time as property 58.
    const std::vector<uint32_t> got = sonar->properties();
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint32_t id) { return id == 58; }));
    EXPECT_TRUE(other->properties().empty());

    console::CommonDevice::removeFromNodeTable(placedSonar);
    console::CommonDevice::removeFromNodeTable(placedOther);
}
