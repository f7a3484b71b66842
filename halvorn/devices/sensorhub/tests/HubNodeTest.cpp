// The hub's node with its model: what reaches the model, and the requests the
// node sends for it.
#include "HubFixture.h"

#include "framework/base/DeviceTypeIds.h"

#include "application/shell/MainShell.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <tuple>

using namespace gui;
using namespace gui::sensorhub;
using namespace hubtest;

namespace {

class HubNode : public HubFixture {
protected:
    guitest::GuiWaitCheck guiWaits;
};

TEST_F(HubNode, ConfigurationReplyReachesTheModelAndIsAcknowledged)
{
    // The spy must exist before the delivery, as it counts only signals emitted after it is
    // connected.
    QSignalSpy shown(device.get(), &DeviceTidewell::processTidewellUserConfig);
    TidewellUserCfg config;
    config.bytes[0] = 0x00;
    // Byte 52 is 0 in a default configuration, so the equality below shows that the delivered
    // bytes were kept.
    config.bytes[52] = 9;
    deliverReply(configReply(config));

    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(device->hasUserConfig());
    EXPECT_TRUE(device->userConfig() == config);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].node, kNode);
    EXPECT_EQ(requests[0].property, genericprop::Request);
    EXPECT_EQ(requests[0].request.code, AcknowledgeUserConfig);
    EXPECT_EQ(requests[0].request.nodeLow, kNode);
    EXPECT_TRUE(requests[0].request.data.empty());
}

TEST_F(HubNode, ConfigurationReplyOfAnotherUnitIsNeitherKeptNorAcknowledged)
{
    // The id and size are those of a valid configuration reply. Only the address, 251 instead of
    // 252, can make the node drop it.
    deliverReply(reply(6, TidewellBBUserMsg::kSize, 251));
    EXPECT_FALSE(device->hasUserConfig());
    EXPECT_TRUE(requests.empty());
}

TEST_F(HubNode, ChangedConfigurationIsSentWholeAndAnUnchangedOneNotAtAll)
{
    QSignalSpy sent(device.get(), &DeviceTidewell::setTidewellUserConfig);
    // Handing the model the configuration it already holds must cause neither the signal nor a
    // request.
    device->onSetTidewellUserConfig(device->userConfig());
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(requests.empty());

    TidewellUserCfg changed = device->userConfig();
    changed.bytes[69] = 1;
    device->onSetTidewellUserConfig(changed);
    EXPECT_EQ(sent.count(), 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request.code, SetUserConfig);
    // One byte was changed, yet the request carries the whole record, not a difference.
    EXPECT_EQ(requests[0].request.data, std::vector<std::uint8_t>(changed.bytes.begin(), changed.bytes.end()));
    // The model takes over the new configuration at once, without waiting for the hub to report
    // it.
    EXPECT_TRUE(device->userConfig() == changed);
    EXPECT_FALSE(device->hasUserConfig());   // a configuration we sent is not one the hub reported
}

TEST_F(HubNode, AliveStatusAskingForTheConfigurationQueriesIt)
{
    // Bit 0x80 of the flags asks for the configuration. The same message also marks the hub as
    // alive, so one delivery has two effects.
    deliverAlive(0x80);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request.code, QueryUserConfig);
    EXPECT_TRUE(device->getStatus().isAlive());
}

TEST_F(HubNode, RebootAndFirmwareRequests)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        rdx::UInt16 nodeId;
        bool sent;
        std::uint8_t code;
        std::vector<std::uint8_t> data;
    };
    // Reboot goes out even while the node is unbound, whereas the update and the cancel need a
    // bound node. The update's data is the file name without a terminator, followed by the number
    // as one byte: seven characters and 3 make eight bytes.
    const std::vector<Step> steps = {
        {"reboot while unbound is still sent", [this] { device->onRebootTidewell(); }, kUnboundNode, true, Reboot, {}},
        {"firmware update while unbound", [this] { emit device->firmware().updateFirmware("hub.bin", 3); },
         kUnboundNode, false, 0, {}},
        {"cancel while without a node", [this] { emit device->firmware().cancelUpdate(); }, kNoNode, false, 0, {}},
        {"firmware update while bound", [this] { emit device->firmware().updateFirmware("hub.bin", 3); }, kNode,
         true, UpdateFirmware, {'h', 'u', 'b', '.', 'b', 'i', 'n', 3}},
        {"cancel while bound", [this] { emit device->firmware().cancelUpdate(); }, kNode, true,
         CancelFirmwareUpdate, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The fixture keeps adding to one list, so without this the count below would include
        // requests of earlier steps.
        requests.clear();
        // Set before the action, because the node's id at that moment decides whether the request
        // is sent and which address it carries.
        node->setNodeID(step.nodeId);
        step.act();
        // Fatal, since the checks after it read the first request.
        ASSERT_EQ(requests.size(), step.sent ? 1u : 0u);
        if (!step.sent)
            continue;
        EXPECT_EQ(requests[0].node, step.nodeId);
        EXPECT_EQ(requests[0].request.code, step.code);
        // The request holds only the low byte of the node id, while the signal passes the id in
        // full.
        EXPECT_EQ(requests[0].request.nodeLow, step.nodeId & 0xFF);
        EXPECT_EQ(requests[0].request.data, step.data);
    }
}

TEST_F(HubNode, StatusOfTheHubsGenericDeviceSetsAliveWithoutMovingTheNode)
{
    // The status names the device by the model's own id, not by the bus node, so it is taken from
    // the model.
    const auto id = static_cast<std::uint16_t>(device->getDeviceID());
    deliver(2, statusMessage(29, id, 1));
    EXPECT_TRUE(device->getStatus().isAlive());
    EXPECT_EQ(node->nodeID(), kNode);
    deliver(2, statusMessage(29, id, 0));
    EXPECT_FALSE(device->getStatus().isAlive());
    // The hub was just set to lost, so an alive status from node 38 would show if it were wrongly
    // accepted.
    deliver(2, statusMessage(29, id, 1), kNode + 1);
    EXPECT_FALSE(device->getStatus().isAlive());
}

TEST_F(HubNode, ProgrammingStatusReachesModelAndFirmwareObject)
{
    std::vector<ProgrammingStatus> shown;
    // The signal passes a pointer, so the status is copied here instead of keeping an address past
    // the emit.
    QObject::connect(device.get(), &DeviceTidewell::processTidewellProgStatusMsg,
                     [&shown](const ProgrammingStatus* status) { shown.push_back(*status); });
    std::vector<std::tuple<std::string, unsigned, int>> reported;
    // The same message must come out a second time through the firmware object, once on each path.
    QObject::connect(&device->firmware(), &DeviceFirmware::firmwareStatus,
                     [&](std::string text, unsigned percent, int state) { reported.emplace_back(text, percent, state); });
    const ProgrammingStatusRecord record = programmingRecord("Programming", 55, 1);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&record);
    // The temporary copy of the record lives until the end of this statement, which covers the
    // delivery.
    deliverBlock(17, 0x67, Bytes(b, b + sizeof(record)));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Programming");
    EXPECT_EQ(shown[0].percent, 55u);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::make_tuple(std::string("Programming"), 55u, 1));
}

// Records the key presses the main window receives.
class KeyRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type check is what makes the cast to QKeyEvent valid. Releases are not recorded, so
        // one key gives one entry.
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // False lets the event go on to the window, so recording does not change what the window
        // does.
        return false;
    }
    std::vector<int> keys;
};

TEST_F(HubNode, KeyReportsOfAHeardBoundHubBecomeKeyPressesOfTheMainWindow)
{
    app::MainShell window;
    KeyRecorder recorder;
    window.installEventFilter(&recorder);
    const Bytes both = keyReport(0x600);
    const Bytes f2 = keyReport(0x200);

    // Not yet heard from: ignored.
    deliverBlock(31, 8, both);
    // Key presses may still be waiting in the event queue; running it first gives the empty list a
    // meaning.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.keys.empty());

    // Flags of 0 mark the hub as heard from without asking for the configuration.
    deliverAlive(0x00);
    node->setNodeID(kUnboundNode);
    deliverBlock(31, 8, both);   // a message from the node's former id: not its own any more
    // The hub still counts as heard after the id is back, as no new alive status is sent before
    // the next reports.
    node->setNodeID(kNode);
    deliverBlock(31, 8, both);
    deliverBlock(31, 8, f2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends as soon as two keys have arrived; the deadline only bounds a failing run.
    while (recorder.keys.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Both bits together give F1 and the second report gives F2. Had the report sent under the
    // former id been accepted, the list would begin with F1 twice.
    EXPECT_EQ(recorder.keys, (std::vector<int> {Qt::Key_F1, Qt::Key_F2}));
}

TEST_F(HubNode, KeyReportsOnTheUnboundNodeAreIgnored)
{
    app::MainShell window;
    KeyRecorder recorder;
    window.installEventFilter(&recorder);
    node->setNodeID(kUnboundNode);
    const Bytes alive = alivePacket(0);
    // Sent from the unbound id, so the node takes it as its own and the hub counts as heard. That
    // leaves the unbound state as the reason to ignore the key report. The message is built by
    // hand because deliverBlock() sends from kNode.
    deliver(15, blockMessage(0x66, alive.data(), static_cast<std::uint16_t>(alive.size())), kUnboundNode);
    const Bytes both = keyReport(0x600);
    deliver(31, blockMessage(8, both.data(), static_cast<std::uint16_t>(both.size())), kUnboundNode);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(recorder.keys.empty());
}

} // namespace
