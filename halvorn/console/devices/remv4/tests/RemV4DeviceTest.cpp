// The RemV4 imaging-sonar device: its outputs repeat its status and images
// to a RemV4 peer on a serial line (a pair of pseudo-terminals; the peer is
// a channel of the RemV4 stack), property 40 configures the outputs, and
// what arrives over a link is published as the device's own.

#include "CapturingDevices.h"
#include "ChannelHarness.h"
#include "FreshController.h"
#include "ImageBuilders.h"
#include "NullModem.h"
#include "RecordingLibrary.h"
#include "StandInCodec.h"

#include "console/DeviceController.h"
#include "console/devices/InstallDevices.h"
#include "console/devices/remote/RemV4Slot.h"
#include "devices/remote/RemoteSonarDevice.h"
#include "devices/remv4/RemV4ImageWire.h"
#include "devices/remv4/RemV4OutputRequest.h"

#include "comm/CommFactory.h"
#include "packet_codec/QMessageParam.h"

#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "tests/LineSpeedProbe.h"

#include <gtest/gtest.h>

using namespace console;
using namespace remv4test;

namespace {

using Device = Capturing<RemV4LumoraDevice>;

RemV4SlotConfig serialOutput(const std::string& port)
{
    RemV4SlotConfig config;
    config.enabled = 1;
    config.commsMode = 5;   // RS-232 with framed RemV4 packets
    config.setting = 40;
    config.baudRate = 115200;
    config.setName(port);
    return config;
}

// Fills a property 40 block that configures one output and leaves the others at their defaults.
// The image mode is written after the slot, because with index 0 the copied configuration would
// otherwise overwrite it.
RemV4OutputRequest request(uint32_t index, const RemV4SlotConfig& config, uint32_t imageMode)
{
    RemV4OutputRequest r;
    r.slots[index] = config;
    r.slots[0].imageCompression = imageMode;
    r.slotIndex = index;
    return r;
}

class RemV4Device : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        device = std::make_shared<Device>(7, 1, library, codec);
        DevicePtr listed = device;
        ASSERT_TRUE(CommonDevice::addToNodeTable(listed));
    }
    // Undoes the set-up in reverse: the peer stops first, then the device leaves the node table
    // and is released while the controller still exists. In the test that has already released the
    // device, the pointer passed on here is null.
    void TearDown() override
    {
        if (peer)
            peer->close();
        DevicePtr listed = device;
        CommonDevice::removeFromNodeTable(listed);
        device.reset();
        FreshController::TearDown();
    }

    // A RemV4 peer on the far end of the cable.
    void openPeer(const std::string& port)
    {
        // The framed mode here matches commsMode 5 of serialOutput. A failed ASSERT in this helper
        // ends only the helper, not the test that called it.
        RuzI4Viz::CommAddress address;
        peer = RuzI4Viz::makeComm(RuzI4Viz::CommMode::VellmoraSerialRs232, &inbox, address);
        ASSERT_TRUE(peer);
        ASSERT_EQ(peer->open(port, 115200), 0u);
    }

    // The transport reads its port table once: it names the hub's port from the first test on.
    static constexpr int32_t kHubPortNumber = 7;
    // The order of these members matters. The port mapping reads the path of hubLine when it is
    // constructed, and destruction runs backwards, so the peer goes before the inbox it delivers
    // to and the device before the codec and library it was given.
    testsupport::PseudoTerminal hubLine;
    testsupport::ScopedComPort hubPort{kHubPortNumber, hubLine.slavePath()};
    lumoratest::RecordingLibrary library;
    StandInCodec codec;
    std::shared_ptr<Device> device;
    Inbox inbox;
    std::unique_ptr<RuzI4Viz::IComm> peer;
};

TEST_F(RemV4Device, AnOutputRepeatsStatusAndImagesToARemV4PeerWithTheMainPlaneEncoded)
{
    NullModem cable;
    openPeer(cable.endB());
    // Output 1 is configured while the image mode still travels in the record of output 0. The
    // checks below show that the mode takes effect although slot 0 is never created.
    const RemV4OutputRequest outputs = request(1, serialOutput(cable.endA()), 2);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    ASSERT_TRUE(device->slot(1));
    EXPECT_FALSE(device->slot(0));
    ASSERT_TRUE(device->outputConnected());
    EXPECT_EQ(device->imageMode(), 2u);

    VQF::LumoraSonarStatusMessage status = statusOf(statusBytes(7, 3.25));
    device->sendStatus(status);
    VQF::GLogTargetImage image = patternImage(64, 80, true);
    // Kept because sendImage gets a non-const image; both the peer's copy and the bus record are
    // compared with this one.
    const VQF::GLogTargetImage original = image;
    device->sendImage(image);

    // Status and image share one line and arrive in the order sent, so the entries can be checked
    // by position: kind 0 first, then kind 32.
    const auto arrived = inbox.waitFor(2);
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].kind, 0u);
    EXPECT_EQ(arrived[0].data, statusBytes(7, 3.25));
    ASSERT_EQ(arrived[1].kind, 32u);
    const std::vector<uint8_t>& wire = arrived[1].data;
    uint32_t lengthWord = 0;
    // 47 bytes are the header and geometry, 21 + 26; the check keeps the copy of the length word
    // at offset 2 inside the message.
    ASSERT_GE(wire.size(), 47u);
    std::memcpy(&lengthWord, wire.data() + 2, 4);
    EXPECT_EQ(lengthWord, wire.size());
    VQF::GLogTargetImage received;
    ASSERT_TRUE(remv4wire::readImage(wire.data(), wire.size(), 7, codec, received));
    expectSameImage(received, original);
    EXPECT_EQ(received.mainImage.compression, 2u);
    EXPECT_EQ(received.zoomImage.compression, 1u) << "the second plane goes raw";
    EXPECT_EQ(codec.encodes.load(), 1u);

    // Both went to the bus as well, the image as the record it is.
    EXPECT_EQ(device->log.of(0).size(), 1u);
    // The bus gets the record with its original compression word, while the peer's copy carries
    // word 2, so encoding for the link must not alter what is published.
    const auto images = device->log.of(32);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image.mainImage.compression, original.mainImage.compression);
}

TEST_F(RemV4Device, ADisabledOutputSendsNothingUntilItIsEnabledAgain)
{
    NullModem cable;
    openPeer(cable.endB());
    RemV4SlotConfig config = serialOutput(cable.endA());
    RemV4OutputRequest outputs = request(0, config, 1);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    // Held across the reconfigurations below, so that the later comparison can tell a reused slot
    // from a new one.
    const std::shared_ptr<RemV4Slot> slot = device->slot(0);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->opens(), 1u) << "configured once, opened once";

    outputs.slots[0].enabled = 0;
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    EXPECT_EQ(device->slot(0), slot) << "an existing slot is reconfigured, not replaced";
    EXPECT_FALSE(device->outputConnected());
    // The two messages carry different markers. Had the disabled output sent this one, it would
    // reach the peer ahead of the second, so checking the first arrival is enough and no wait for
    // silence is needed.
    VQF::LumoraSonarStatusMessage status = statusOf(statusBytes(7, 1.0));
    device->sendStatus(status);

    outputs.slots[0] = config;
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    ASSERT_TRUE(device->outputConnected());
    status = statusOf(statusBytes(7, 2.0));
    device->sendStatus(status);

    const auto arrived = inbox.waitFor(1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].data, statusBytes(7, 2.0)) << "the first one to arrive was sent while enabled";
    EXPECT_EQ(device->log.of(0).size(), 2u) << "the bus had both";
}

// One slot goes through three configurations: it holds a line, gives it up under a name that
// stands for no port, then opens the other end of the same cable. The slot pointer taken at the
// start stays valid for all of them.
TEST_F(RemV4Device, AnOutputRenamedToNoPortLetsItsLineGoAndANewNameTakesAnother)
{
    NullModem cable;
    RemV4OutputRequest outputs = request(0, serialOutput(cable.endA()), 1);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    const std::shared_ptr<RemV4Slot> slot = device->slot(0);
    ASSERT_TRUE(slot);
    ASSERT_TRUE(slot->channelOpen());
    {
        // Serial lines open exclusively: while the output holds it, nobody else gets it.
        RuzI4Viz::CommAddress address;
        // This channel only tries to open the port, so it has no receiver; it is gone at the end
        // of the block and cannot hold the line later.
        const auto other = RuzI4Viz::makeComm(RuzI4Viz::CommMode::VellmoraSerialRs232, nullptr, address);
        ASSERT_TRUE(other);
        EXPECT_NE(other->open(cable.endA(), 115200), 0u);
    }

    // The slot stays enabled and only its name changes, so the line is released because of the
    // name and not because the output was switched off.
    outputs.slots[0].setName("<None>");
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    EXPECT_FALSE(slot->channelOpen());
    // The line is free again: a peer takes it.
    openPeer(cable.endA());

    // Given the other end's name, the output opens that line and its status reaches the peer.
    outputs.slots[0].setName(cable.endB());
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    ASSERT_TRUE(slot->channelOpen());
    VQF::LumoraSonarStatusMessage status = statusOf(statusBytes(7, 4.5));
    device->sendStatus(status);
    const auto arrived = inbox.waitFor(1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].data, statusBytes(7, 4.5));
}

TEST_F(RemV4Device, AHubOutputGivenAnotherSpeedKeepsItsLineAndChangesItsSpeed)
{
    // A hub output is named by its label, not by a path. The status handed to the controller ties
    // "Hub E" to port number 7, and the fixture's port mapping ties that number to the
    // pseudo-terminal.
    rdx::CommPortEntry hub;
    hub.name = "Hub E";
    hub.portNumber = kHubPortNumber;
    DeviceController::instance().handleLumoraStatus(0, {hub});
    testsupport::PseudoTerminal& line = hubLine;

    RemV4OutputRequest outputs = request(0, serialOutput("Hub E"), 1);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    const std::shared_ptr<RemV4Slot> slot = device->slot(0);
    ASSERT_TRUE(slot);
    ASSERT_TRUE(slot->channelOpen());
    EXPECT_EQ(slot->opens(), 1u);

    // Only the speed differs from the first request. The open counter must stay at 1, since a
    // close and reopen would also end with an open channel at the new speed.
    outputs.slots[0].baudRate = 57600;
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    EXPECT_TRUE(slot->channelOpen());
    EXPECT_EQ(slot->opens(), 1u) << "only the speed changed: the line stays open";
    EXPECT_EQ(haltest::lineSpeed(line.slavePath()), 57600);

    // The output still sends on it.
    VQF::LumoraSonarStatusMessage status = statusOf(statusBytes(7, 1.5));
    device->sendStatus(status);
    // Read directly from the pseudo-terminal, as this line has no peer channel. Eight bytes are
    // enough to show that the output still sends; the rest of the packet is not compared.
    const std::vector<uint8_t> sent = line.readFromSlave(8, std::chrono::seconds(30));
    ASSERT_GE(sent.size(), 8u);
    EXPECT_EQ(sent[0], 0xA5);
}

TEST_F(RemV4Device, TextGoesOutThroughAConnectedOutputAsItIs)
{
    NullModem cable;
    RuzI4Viz::CommAddress address;
    // The peer uses the plain serial mode here, so it hands over bytes as they come in, without
    // framing.
    peer = RuzI4Viz::makeComm(RuzI4Viz::CommMode::SerialRs232, &inbox, address);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->open(cable.endB(), 115200), 0u);
    RemV4SlotConfig config = serialOutput(cable.endA());
    config.commsMode = 3;   // a plain line: images and text only
    const RemV4OutputRequest outputs = request(3, config, 1);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    ASSERT_TRUE(device->outputConnected());

    VQF::LumoraSonarStatusMessage status = statusOf(statusBytes(7, 1.0));
    // Sent before the text on purpose: any status bytes on the line would come first and break the
    // exact comparison at the end.
    device->sendStatus(status);   // not for a plain line
    const std::string text = "Target at 12 m\r\n";
    ASSERT_EQ(device->setProperty(49, static_cast<uint32_t>(text.size()), text.data()), 0u);
    // A plain line may deliver the text in several pieces, so the wait adds up the bytes of all
    // messages until the 16 of the text are there.
    ASSERT_TRUE(inbox.waitUntil([&](const std::vector<Received>& all) {
        size_t n = 0;
        for (const auto& m : all)
            n += m.data.size();
        return n >= text.size();
    }));
    const std::vector<uint8_t> bytes = inbox.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

TEST_F(RemV4Device, PropertyFortyChecksItsBlockAndAnIndexOutOfRangeOnlySetsTheImageMode)
{
    RemV4OutputRequest outputs = request(0, RemV4SlotConfig {}, 2);
    // 4 is the first index past the last output. The block is still accepted and its image mode
    // applied, but no slot comes into being.
    outputs.slotIndex = 4;
    EXPECT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    EXPECT_EQ(device->imageMode(), 2u);
    for (size_t i = 0; i < RemV4LumoraDevice::kSlotCount; ++i)
        EXPECT_FALSE(device->slot(i)) << i;

    // The block now asks for mode 0, so the mode staying at 2 proves that the block one byte short
    // was ignored, even though the call returns 0. A null pointer, in contrast, gives an error
    // code.
    outputs.slots[0].imageCompression = 0;
    EXPECT_EQ(device->setProperty(40, sizeof outputs - 1, &outputs), 0u);
    EXPECT_EQ(device->imageMode(), 2u) << "a block of another size changes nothing";
    EXPECT_EQ(device->setProperty(40, sizeof outputs, nullptr), 0x40000008u);
    EXPECT_EQ(device->setProperty(49, 4, nullptr), 0x40000008u);
    const double range = 30.0;
    EXPECT_EQ(device->setProperty(1, sizeof range, &range), 0u) << "other properties are the sonar's";
    EXPECT_EQ(device->config().range, 30.0);
}

TEST_F(RemV4Device, StatusFromALinkNamesAPlaceholderDeviceAndIsPublishedWithoutItsNode)
{
    // This device is made with 0 as its second argument, like the idle one in the next test, yet
    // it publishes status: being inactive holds back images only.
    auto placeholder = std::make_shared<Device>(RemV4LumoraDevice::kPlaceholderId, 0, library, codec);
    const auto status = statusBytes(21, 4.5, 9);
    placeholder->onSonarData(0, 0, 0, 258, status.data());
    EXPECT_TRUE(placeholder->log.of(0).empty()) << "258 bytes are no status message";
    EXPECT_EQ(placeholder->getDeviceId(), RemV4LumoraDevice::kPlaceholderId);

    // The full 259 bytes pass. The placeholder takes id 21 from the message, and the node 9 that
    // came with it is published as 0.
    placeholder->onSonarData(0, 0, 0, 259, status.data());
    EXPECT_EQ(placeholder->getDeviceId(), 21u);
    const auto published = placeholder->log.of(0);
    ASSERT_EQ(published.size(), 1u);
    ASSERT_EQ(published[0].length, 259u);
    const VQF::LumoraSonarStatusMessage message = statusOf(published[0].bytes);
    EXPECT_EQ(static_cast<uint32_t>(message.header.nodeId), 0u);
    EXPECT_EQ(message.status.readings[0], 4.5);

    // A device that has its id keeps it.
    placeholder->onSonarData(0, 0, 0, 259, statusBytes(22).data());
    EXPECT_EQ(placeholder->getDeviceId(), 21u);
}

TEST_F(RemV4Device, AnImageFromALinkIsPublishedOnlyWhileTheDeviceIsActive)
{
    auto idle = std::make_shared<Device>(7, 0, library, codec);
    VQF::GLogTargetImage image = patternImage(40, 30, false);
    std::vector<uint8_t> wire;
    // Mode 1 keeps the codec out of it, so what follows depends only on the device's state and the
    // message length.
    const uint32_t n = remv4wire::writeImage(image, 1, 7, codec, wire);
    idle->onSonarData(0, 32, 0, n, wire.data());
    EXPECT_TRUE(idle->log.of(32).empty());

    const uint8_t on = 1;
    ASSERT_EQ(idle->setProperty(0, 1, &on), 0u);
    // Both damaged messages come after activation, so their length or content is the only reason
    // left to drop them. The complete one follows last and must be the single image in the log.
    idle->onSonarData(0, 32, 0, 143, wire.data());
    idle->onSonarData(0, 32, 0, n - 1, wire.data());
    EXPECT_TRUE(idle->log.of(32).empty()) << "short or cut images are dropped";
    idle->onSonarData(0, 32, 0, n, wire.data());
    const auto published = idle->log.of(32);
    ASSERT_EQ(published.size(), 1u);
    // What is published is the unpacked record, so the length is that of the structure and not the
    // n bytes received.
    EXPECT_EQ(published[0].length, sizeof(VQF::GLogTargetImage));
    EXPECT_EQ(static_cast<uint32_t>(published[0].image.header.nodeId), 0u);
    expectSameImage(published[0].image, image);
}

TEST_F(RemV4Device, TheDeviceTakesItsSlotsOutOfTheNodeTableWhenItGoes)
{
    NullModem cable;
    const RemV4OutputRequest outputs = request(2, serialOutput(cable.endA()), 1);
    ASSERT_EQ(device->setProperty(40, sizeof outputs, &outputs), 0u);
    // A weak pointer, because a shared one in the test would keep the slot alive and hide whether
    // the device lets it go.
    std::weak_ptr<RemV4Slot> slot = device->slot(2);
    const uint16_t node = DeviceController::instance().nodeTable().indexOf(slot.lock().get());
    // Slots get their own entries in the node table, in the range 130 to 139.
    ASSERT_GE(node, 130);
    ASSERT_LE(node, 139);
    // The local pointer must go as well before the device can be destroyed, but the checks below
    // only concern the slot: its table entry has to be empty and the object itself gone.
    DevicePtr listed = device;
    CommonDevice::removeFromNodeTable(listed);
    device.reset();
    EXPECT_FALSE(DeviceController::instance().nodeTable().at(node));
    EXPECT_TRUE(slot.expired());
}

TEST_F(RemV4Device, TheBackEndMakesRemV4AndRemoteSonarDevices)
{
    installDeviceFamilies();
    // Taken after the installation, which is what fills in the factories. The casts then tell the
    // concrete classes apart, since both factories return the common device pointer.
    const DeviceFactories factories = DeviceController::instance().factories();
    ASSERT_TRUE(factories.remV4LumoraDevice);
    ASSERT_TRUE(factories.remoteSonarDevice);
    const DevicePtr sonar = factories.remV4LumoraDevice(31, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<RemV4LumoraDevice>(sonar));
    const DevicePtr remote = factories.remoteSonarDevice(32);
    EXPECT_TRUE(std::dynamic_pointer_cast<RemoteSonarDevice>(remote));
    EXPECT_EQ(remote->getDeviceId(), 32u);
}

} // namespace
