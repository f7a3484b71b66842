// A user's serial device over the real back end: its unbound node asks the
// status device to open the port, moves to the device's node on the first
// status that names it, and from then on configures and hears that node.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/BackEndPeer.h"
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"
#include "TestFamilies.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/generic/DeviceGenericNode.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/CustomDeviceRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gui;
using namespace devicestest;
using guitest::PeerDevice;

namespace {

class Binding : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        controller = std::make_unique<DeviceController>();
        wireShell(*controller, *client);
    }
    void TearDown() override
    {
        controller.reset();
        ClientFixture::TearDown();
    }

    RegisteredFamilies families;
    std::unique_ptr<DeviceController> controller;
};

// A text line from the device at `peer`, as the back end's generic device sends it.
void publishLine(PeerDevice& peer, const char* line)
{
    SensorDataMessage message;
    message.kind = datakind::Text;
    message.record = line;
    message.recordLength = static_cast<std::uint16_t>(std::strlen(line) + 1);
    peer.publish(message.header, console::MsgV4Data, sizeof(message));
}

} // namespace

TEST_F(Binding, AnAddedAnnotationDeviceOpensItsPortAndMovesToItsNode)
{
    auto statusDevice = guitest::replaceStatusDevice();
    controller->onAddAnnotateDevice("N/A", 9600);
    const DeviceBasePtr annotate = controller->deviceList().findDevice(TypeAnnotate, 1);
    ASSERT_TRUE(annotate);

    ASSERT_TRUE(processUntil([&] { return !statusDevice->openRequests().empty(); }));
    const console::CustomDeviceRequest request = statusDevice->openRequests().front();
    EXPECT_EQ(request.kind, 6u);
    EXPECT_EQ(request.baudRate, 9600u);
    EXPECT_EQ(request.portName, "N/A");
    EXPECT_EQ(request.deviceId, 1u);
    EXPECT_EQ(request.familyBase, 0xFFFFu);

    auto devicePeer = guitest::placePeer(60, 1, 41);
    statusDevice->publishStatus(4, 60, 41, 1);   // another device ID: not ours
    statusDevice->publishStatus(1, 60, 41, 1);
    // Each comes by a message of its own: wait for all three.
    ASSERT_TRUE(processUntil([&] {
        return client->listenerCount(60) == 1 && annotate->getStatus().isAlive() &&
               controller->getClientNode(annotate)->nodeID() == 60;
    }));
    EXPECT_EQ(client->listenerCount(gui::kUnboundNode), 0u);

    controller->onSetAnnotateDeviceBaudRate(19200);
    // The bound node may also hear its port named again, when the back end's
    // port list comes in meanwhile and the device selects its port anew.
    const auto baudRates = [&] {
        std::vector<guitest::SetProperty> found;
        for (const guitest::SetProperty& property : devicePeer->received()) {
            EXPECT_TRUE(property.id == genericprop::BaudRate || property.id == genericprop::PortName) << property.id;
            if (property.id == genericprop::BaudRate)
                found.push_back(property);
        }
        return found;
    };
    ASSERT_TRUE(processUntil([&] { return !baudRates().empty(); }));
    ASSERT_EQ(baudRates().size(), 1u);
    EXPECT_EQ(guitest::u32At(baudRates().front().bytes), 19200u);

    QStringList lines;
    QObject::connect(static_cast<DeviceAnnotate*>(annotate.get()), &DeviceGeneric::processAsciiString,
                     [&](QString line) { lines.append(line); });
    publishLine(*devicePeer, "FIX 12:00:01 depth 23.4");
    ASSERT_TRUE(processUntil([&] { return !lines.isEmpty(); }));
    EXPECT_EQ(lines, QStringList {"FIX 12:00:01 depth 23.4"});
    EXPECT_TRUE(annotate->getStatus().isReceiving());

    // Removing the device closes its port at its node.
    controller->onRemoveAnnotateDevice();
    ASSERT_TRUE(processUntil([&] { return devicePeer->received().size() >= 2 && client->listenerCount(60) == 0; }));
    EXPECT_EQ(devicePeer->received().back().id, 1u);
    EXPECT_EQ(devicePeer->received().back().bytes, std::vector<std::uint8_t> {1});
}
