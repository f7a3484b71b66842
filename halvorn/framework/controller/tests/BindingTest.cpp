// A user's serial device over the real back end: its unbound node asks the
// status device to open the port, moves to the device's node on the first
// status that names it, and from then on configures and hears that node.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/BackEndPeer.h"
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"
#include "TestFamilies.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceControllerNode.h"
#include "framework/generic/DeviceGenericNode.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/CustomDeviceRequest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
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

TEST_F(Binding, TheBackEndsSonarNetworkNoticeWarnsAndTheSonarsAreNoLongerOffered)
{
    struct Reoffer {
        ~Reoffer() { DeviceCatalogue::resetLumoraAvailability(); }
    } reoffer;
    auto statusDevice = guitest::replaceStatusDevice();
    const ClientNodePtr node = std::make_shared<DeviceControllerNode>(controller.get());
    handNodeToClient(*client, gui::kUnboundNode, node);
    // The client lists a node before it has attached it; a call queued after
    // the hand-over runs once the attach is done, and only then is the notice
    // published, or the node could take it with nothing yet connected to it.
    std::atomic<bool> attached {false};
    QMetaObject::invokeMethod(client.get(), [&attached] { attached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(processUntil([&] { return attached.load() && client->listenerCount(gui::kUnboundNode) == 1; }));
    QSignalSpy warnings(controller.get(), &DeviceController::showWarning);

    console::CommonInterfaceHeader header;
    statusDevice->publish(header, console::MsgSonarNetworkUnavailable, sizeof(header));
    ASSERT_TRUE(processUntil([&] { return !warnings.isEmpty(); }));
    EXPECT_EQ(warnings[0][0].toString(), "Lumora Network Unavailable");
    const DeviceCatalogue catalogue;
    EXPECT_EQ(catalogue.findType(11).enabled(), 0);
    EXPECT_EQ(catalogue.findType(7).enabled(), 1);
    // Only the add-device table reads the offer: a sonar the back end announces is still made.
    controller->OnConnectNode(100, EDeviceTypeID(11), 7, 0, 0);
    EXPECT_TRUE(controller->findDevice(11, 7));
}
