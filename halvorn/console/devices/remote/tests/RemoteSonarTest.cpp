// The remote-slave sonar: a master system sends its sonar's status and
// images over UDP on loopback to the remote's input slot (the master here is
// a RemV4 network channel sending what a RemV4 device's output sends), and
// the remote publishes them as its own; what it drops, and what it passes on.

#include "CapturingDevices.h"
#include "ChannelHarness.h"
#include "FreshController.h"
#include "ImageBuilders.h"
#include "RecordingLibrary.h"
#include "StandInCodec.h"
#include "CodecHarness.h"

#include "console/DeviceController.h"
#include "console/devices/remote/RemV4Slot.h"
#include "console/devices/remote/RemoteSonarDevice.h"
#include "devices/remv4/RemV4ImageWire.h"

#include "comm/CommFactory.h"
#include "packet_codec/QMessageParam.h"
#include "packet_codec/RemV4PacketHeader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace console;
using namespace remv4test;

namespace {

using Remote = Capturing<RemoteSonarDevice>;

// The remote's input slot listens on kRemotePort and names kMasterPort as its destination, so a
// sender in these tests binds to kMasterPort and addresses kRemotePort.
constexpr uint32_t kMasterPort = 52904;
constexpr uint32_t kRemotePort = 52905;

RemoteLinkSettings loopbackLink()
{
    RemoteLinkSettings link;
    link.address = INADDR_LOOPBACK;
    link.mask = 0xFF000000;
    return link;
}

class RemoteSonar : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        // Starting from the placeholder id leaves the remote unnamed, so the first status from the
        // link decides which sonar it stands for.
        remote = std::make_shared<Remote>(RemV4LumoraDevice::kPlaceholderId, loopbackLink(), library, codec);
        DevicePtr listed = remote;
        ASSERT_TRUE(CommonDevice::addToNodeTable(listed));
    }
    void TearDown() override
    {
        // Tests that never call openMaster leave this null.
        if (master)
            master->close();
        // Null when the test has already released the remote itself.
        if (remote) {
            DevicePtr listed = remote;
            CommonDevice::removeFromNodeTable(listed);
            remote.reset();
        }
        FreshController::TearDown();
    }

    // The master's end: a RemV4 channel on the master's port, sending as a data output does.
    void openMaster()
    {
        RuzI4Viz::CommAddress address;
        master = RuzI4Viz::makeComm(RuzI4Viz::CommMode::NetworkRemV4, &masterInbox, address);
        ASSERT_TRUE(master);
        ASSERT_EQ(master->open(std::to_string(htonl(INADDR_LOOPBACK)), kMasterPort), 0u);
    }
    // Builds the message both senders use, the channel in sendFromMaster and the hand-made
    // datagram. Status messages (type 0) carry a CRC; images (32) and texts (37) go without one.
    static RuzI4Viz::QMessageParam fromMaster(uint32_t type, const uint8_t* data, uint32_t length)
    {
        RuzI4Viz::QMessageParam message;
        message.port = kRemotePort;
        message.node = 0;
        message.packetType = 34;
        message.messageKind = type;
        message.useCrc = type != 32 && type != 37;
        message.length = length;
        message.data = data;
        return message;
    }
    void sendFromMaster(uint32_t type, const uint8_t* data, uint32_t length)
    {
        // A failed assertion leaves only this helper, so the calling test runs on to its own
        // checks.
        ASSERT_TRUE(master->send(fromMaster(type, data, length)));
    }
    // The marker comes back as readings[0] of the published status, which lets a test tell one
    // status from another.
    void sendStatus(uint16_t sonarId, double marker)
    {
        const auto bytes = statusBytes(sonarId, marker);
        sendFromMaster(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // The device is built with references to the library and the codec, so both are declared
    // before it and outlive it. In the same way masterInbox precedes the channel that is given its
    // address.
    lumoratest::RecordingLibrary library;
    StandInCodec codec;
    std::shared_ptr<Remote> remote;
    Inbox masterInbox;
    std::unique_ptr<RuzI4Viz::IComm> master;
};

TEST_F(RemoteSonar, TheFirstTickOpensTheInputSlotOnce)
{
    EXPECT_FALSE(remote->slot(0));
    remote->process();
    std::shared_ptr<RemV4Slot> input = remote->slot(0);
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->channelOpen());
    const RemV4SlotConfig config = input->config();
    EXPECT_EQ(config.commsMode, 1u);
    EXPECT_EQ(config.setting, 34u);
    EXPECT_EQ(config.secondUdpPort, kRemotePort);
    EXPECT_EQ(config.udpDestinationPort, kMasterPort);
    EXPECT_EQ(config.udpAddress, htonl(INADDR_LOOPBACK));
    const uint16_t node = DeviceController::instance().nodeTable().indexOf(input.get());
    EXPECT_GE(node, 130);
    EXPECT_LE(node, 139);

    remote->process();
    // A second tick must neither replace the slot nor reopen its channel.
    EXPECT_EQ(remote->slot(0), input);
    EXPECT_EQ(input->opens(), 1u);

    // Gone with the remote.
    std::weak_ptr<RemV4Slot> kept = input;
    // The test's own reference has to go first, or the weak pointer could not expire.
    input.reset();
    DevicePtr listed = remote;
    CommonDevice::removeFromNodeTable(listed);
    // The checks below hold only once every owner has let go: the node table, the fixture's
    // pointer and the local variable listed.
    remote.reset();
    EXPECT_FALSE(DeviceController::instance().nodeTable().at(node));
    EXPECT_TRUE(kept.expired());
}

TEST_F(RemoteSonar, TheMastersStatusAndImagesArePublishedAsTheRemotesOwn)
{
    remote->process();
    // The channel must be open before the master sends, since UDP does not keep a datagram for a
    // port nobody has bound.
    ASSERT_TRUE(remote->slot(0) && remote->slot(0)->channelOpen());
    openMaster();

    sendStatus(7, 1.5);
    VQF::GLogTargetImage image = patternImage(96, 120, true);
    // writeImage takes the image by non-const reference and changes its encoding words while it
    // works, so the comparison uses a copy made beforehand.
    const VQF::GLogTargetImage original = image;
    std::vector<uint8_t> wire;
    // Mode 2 sends the main plane through the codec and the second plane raw, which is why exactly
    // one decode is expected further down.
    const uint32_t n = remv4wire::writeImage(image, 2, 7, codec, wire);
    ASSERT_GT(n, 96u * 120u) << "sent in several datagrams";
    sendFromMaster(32, wire.data(), n);

    // Messages arrive on the slot's receive thread, so the test waits for the log to fill before
    // it looks at anything the message changed.
    const auto statuses = remote->log.waitFor(0, 1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(remote->getDeviceId(), 7u) << "the placeholder took the master's sonar id";
    const VQF::LumoraSonarStatusMessage status = statusOf(statuses[0].bytes);
    EXPECT_EQ(status.status.readings[0], 1.5);
    EXPECT_EQ(static_cast<uint32_t>(status.header.nodeId), 0u);

    // Published although the remote is not active: it only relays.
    const auto images = remote->log.waitFor(32, 1);
    ASSERT_EQ(images.size(), 1u);
    // The published length is that of the record in memory, not the n bytes that crossed the link.
    EXPECT_EQ(images[0].length, sizeof(VQF::GLogTargetImage));
    expectSameImage(images[0].image, original);
    EXPECT_EQ(codec.decodes.load(), 1u);

    // Another sonar's status is dropped; the next one of its own sonar is not.
    sendStatus(9, 9.0);
    sendStatus(7, 2.5);
    // The order proves the drop: had sonar 9's status been published, it would stand at index 1 in
    // place of the 2.5.
    const auto later = remote->log.waitFor(0, 2);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(statusOf(later[1].bytes).status.readings[0], 2.5);
    EXPECT_EQ(remote->getDeviceId(), 7u);
}

TEST_F(RemoteSonar, AMasterOnAnyOfTheComputersNetworksIsHeardWithTheProgramsLink)
{
    // The remote as the program makes it, whose link names 192.168.1.80, and
    // a master at 10.0.0.7 on a network of this namespace.
    DevicePtr listed = remote;
    CommonDevice::removeFromNodeTable(listed);
    remote = std::make_shared<Remote>(RemV4LumoraDevice::kPlaceholderId, RemoteLinkSettings {}, library, codec);
    listed = remote;
    ASSERT_TRUE(CommonDevice::addToNodeTable(listed));
    ASSERT_EQ(std::system("ip addr add 10.0.0.1/24 dev lo && ip addr add 10.0.0.7/24 dev lo"), 0);
    remote->process();
    ASSERT_TRUE(remote->slot(0) && remote->slot(0)->channelOpen());

    // The master's status as its output sends it, one RemV4 datagram from 10.0.0.7.
    const auto bytes = statusBytes(7, 3.5);
    // The message is encoded by hand so that a plain socket can send it from a chosen source
    // address. With a limit of 1400 bytes the 259-byte status fits into one datagram.
    RecordingFactory packets;
    RuzI4Viz::RemV4PacketHeader header(&packets);
    const auto datagrams =
        encodeAll(header, packets, fromMaster(0, bytes.data(), static_cast<uint32_t>(bytes.size())), 1400);
    ASSERT_EQ(datagrams.size(), 1u);
    const int socketFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x0A000007);
    from.sin_port = htons(kMasterPort);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to = from;
    to.sin_addr.s_addr = htonl(0x0A000001);
    to.sin_port = htons(kRemotePort);
    const ssize_t sent = ::sendto(socketFd, datagrams[0].data(), datagrams[0].size(), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(socketFd);
    ASSERT_EQ(sent, static_cast<ssize_t>(datagrams[0].size()));
    const auto statuses = remote->log.waitFor(0, 1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statusOf(statuses[0].bytes).status.readings[0], 3.5);
    EXPECT_EQ(remote->getDeviceId(), 7u);
}

// One message handed to the remote; published says whether its log must grow by one entry.
struct LinkMessage {
    const char* what;
    uint32_t type;
    uint32_t length;
    bool published;
};

TEST_F(RemoteSonar, MessagesOfTheWrongSizeAreDroppedAndOthersPassOnAsTheyCame)
{
    // The lengths sit right at the limits: a status must have exactly 259 bytes, an image at least
    // 144, a text at least its 21-byte header. The 400-byte image passes the length check and
    // fails only when its contents are read.
    const LinkMessage cases[] = {
        {"status one byte short", 0, 258, false},
        {"status one byte long", 0, 260, false},
        {"image shorter than its smallest form", 32, 143, false},
        {"image that does not read", 32, 400, false},
        {"text without its header", 37, 20, false},
        {"text with its header", 37, 21, true},
        {"data block", 9, 300, true},
    };
    std::vector<uint8_t> bytes(400);
    // The values run 1, 6, 11 and so on, and repeat only after 256 bytes, so a shifted or
    // shortened copy would show.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 5 + 1);
    for (const LinkMessage& c : cases) {
        // Several cases share a type and therefore a log, so growth is counted from the size
        // before the call.
        const size_t before = remote->log.of(c.type).size();
        // Calling the receive function directly leaves out slot and network, so the log can be
        // checked at once without waiting.
        remote->onSonarData(0, c.type, 0, c.length, bytes.data());
        const auto after = remote->log.of(c.type);
        ASSERT_EQ(after.size(), before + (c.published ? 1 : 0)) << c.what;
        if (c.published) {
            EXPECT_EQ(after.back().bytes, std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.length)) << c.what;
        }
    }
    // Neither status of the wrong size may give the remote an id.
    EXPECT_EQ(remote->getDeviceId(), RemV4LumoraDevice::kPlaceholderId);
}

TEST_F(RemoteSonar, PropertiesNeedTheirDataAndTheWantedAvailabilityIsTheRemotesOwn)
{
    // Null data is refused although the sizes are the ones accepted below. No master is open in
    // this test, so the remote answers by itself.
    EXPECT_EQ(remote->setProperty(0, 1, nullptr), 0x40000008u);
    EXPECT_EQ(remote->setProperty(1, 8, nullptr), 0x40000008u);
    const uint8_t on = 1;
    ASSERT_EQ(remote->setProperty(0, 1, &on), 0u);
    uint8_t wanted = 0;
    ASSERT_EQ(remote->getProperty(0, 1, &wanted), 0u);
    EXPECT_EQ(wanted, 1);
    const double range = 25.0;
    ASSERT_EQ(remote->setProperty(1, sizeof range, &range), 0u);
    EXPECT_EQ(remote->config().range, 25.0);
}

} // namespace
