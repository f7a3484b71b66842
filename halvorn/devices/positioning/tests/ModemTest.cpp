// The acoustic modem's model and client node on their own: the node's
// decoding of its device's messages, the model's handling of them (battery
// status, replies from another node, the block), every property the node
// sends with its bytes, and the find-device order and wait on a manual clock.
#include "NavFixture.h"

#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/modem/DeviceZephalModemNode.h"

#include <QSignalSpy>

namespace {

using navtest::Bytes;
using navtest::SentProperty;
using namespace gui;

// Equals the default node argument of modemReply, so a reply built without a node counts as this
// modem's own. Change one and the cases that expect a reply to be taken stop matching the device
// ID set in SetUp.
constexpr rdx::UInt16 kModemId = 85;

// Bytes from 8 on hold their own index unless a test overwrites them, so an untouched version
// reply reads 8 in byte 8 and 18 in byte 18, the byte from which the model takes the version's
// node.
Bytes modemReply(std::uint8_t type, std::size_t length, std::uint8_t node = 85)
{
    Bytes r = navtest::reply(type, length, node);
    return r;
}

// A 19-byte battery status (voltage 12100 mV) or a 20-byte plain one.
Bytes aliveStatus(std::uint16_t word0, std::uint8_t flags, std::uint8_t idSwitch, std::uint16_t millivolts)
{
    // The buffer is 20 bytes for both kinds and the caller cuts it. The last field, the ID switch,
    // sits at index 18, so a 19-byte packet still carries every field written here.
    Bytes p(20, 0);
    std::memcpy(p.data(), &word0, 2);
    std::memcpy(p.data() + 13, &millivolts, 2);
    p[17] = flags;
    p[18] = idSwitch;
    return p;
}

// The node starts unbound, so a test that needs its commands sent or the modem's replies taken
// calls bind() first. Tests about port requests and announcements leave it out, because the
// unbound state is what they check.
class Modem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        registry = std::make_unique<gui::FirmwareRegistry>(folder.path().toStdString());
        model = std::make_shared<DeviceZephalModem>(DeviceCatalogue().findType(22), nullptr, registry.get());
        model->setDeviceID(kModemId);
        // The delayed step of a search must run on the manual clock. The factory goes in before a
        // test can start a search, so that advance() alone decides when the step is due.
        model->setStepTimerFactory(timers.factory());
        node = std::make_unique<DeviceZephalModemNode>(model, DeviceZephalModemNode::kUnbound);
        // The value pointer is read inside the handler and copied there, and the tests look at the
        // copies afterwards. The connection precedes attach(), so nothing the node sends from then
        // on is missed.
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                             // copyProperty recognises command blocks and port requests. The three
                             // forms it does not know, a one-byte close, a port name and a rate,
                             // are picked out below by property and size.
                             SentProperty p = navtest::copyProperty(n, id, size, value);
                             if (id == modemprop::OpenOrClose && size == 1)
                                 p.payload = {*static_cast<std::uint8_t*>(value)};
                             if (id == modemprop::RenamePort && size == sizeof(std::string))
                                 renamed = *static_cast<std::string*>(value);
                             if (id == modemprop::BaudRate && size == 4)
                                 std::memcpy(&baud, value, 4);
                             // Recorded last, after the one-byte payload has been added to the
                             // copy.
                             sent.push_back(p);
                         });
        // Whatever attaching sends is handled and then dropped, so that each test counts from an
        // empty list.
        node->attach();
        QCoreApplication::processEvents();
        sent.clear();
    }
    // Events are processed before returning, so effects that travel through queued connections can
    // be checked on the next line. The bytes belong to the caller and stay valid throughout.
    void deliver(rdx::UInt32 type, const std::vector<char>& bytes, rdx::UInt32 from = kModemId)
    {
        node->onMessage(from, type, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
        QCoreApplication::processEvents();
    }
    // The message carries a pointer to the reply, not its bytes. The reply therefore has to live
    // until deliver() has processed the events, which a temporary argument does.
    void deliverReply(const Bytes& reply, std::uint8_t kind = 3, rdx::UInt32 from = kModemId)
    {
        deliver(10, navtest::blockMessage(kind, reply.data(), static_cast<std::uint16_t>(reply.size())), from);
    }
    // Opening a port makes an unbound node ask for it and take the modem's ID. The request itself
    // is cleared, so the counts in a test cover its own commands alone.
    void bind()
    {
        node->onOpenDevice("COM3", 9600);
        QCoreApplication::processEvents();
        sent.clear();
    }

    QTemporaryDir folder;
    // Declared before the model, which was given its raw pointer, so that it is destroyed after
    // the model.
    std::unique_ptr<gui::FirmwareRegistry> registry;
    std::shared_ptr<DeviceZephalModem> model;
    std::unique_ptr<DeviceZephalModemNode> node;
    std::vector<SentProperty> sent;
    devicestest::ManualTimers timers;
    // The last name sent with RenamePort, and below it the last rate sent with BaudRate. Clearing
    // `sent` does not reset them, so check the property in `sent` as well as the value.
    std::string renamed;
    std::int32_t baud = 0;
};

TEST_F(Modem, RepliesBecomeSignalsByTypeAndNode)
{
    bind();
    QSignalSpy version(node.get(), &DeviceZephalModemNode::processModemVersionMsg);
    QSignalSpy user(node.get(), &DeviceZephalModemNode::processModemBBUserMsg);
    QSignalSpy fpga(node.get(), &DeviceZephalModemNode::processModemFpgaVersionMsg);
    // The three counts are the signals expected from that one reply. A user block needs 84 bytes,
    // 8 of header and 76 of configuration, so 83 gives no signal.
    struct Case {
        const char* what;
        Bytes reply;
        std::uint8_t kind;
        rdx::UInt32 from;
        int versions, users, fpgas;
    } cases[] = {
        {"version", modemReply(1, 19), 3, kModemId, 1, 0, 0},
        {"user block", modemReply(6, 84), 3, kModemId, 0, 1, 0},
        {"user block of another node", modemReply(6, 84, 90), 3, kModemId, 0, 0, 0},
        {"user block cut short", modemReply(6, 83), 3, kModemId, 0, 0, 0},
        {"FPGA version", modemReply(57, 22), 3, kModemId, 0, 0, 1},
        {"another reply type", modemReply(2, 40), 3, kModemId, 0, 0, 0},
        {"another kind", modemReply(1, 19), 4, kModemId, 0, 0, 0},
        {"another node's message", modemReply(1, 19), 3, 90, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The spies add up over the loop, so without this the second case would still see the
        // version signal of the first.
        version.clear(), user.clear(), fpga.clear();
        deliverReply(c.reply, c.kind, c.from);
        EXPECT_EQ(version.size(), c.versions);
        EXPECT_EQ(user.size(), c.users);
        EXPECT_EQ(fpga.size(), c.fpgas);
    }
}

// A reply names a node in two places. The client node filters by header byte 7, while the model
// judges a version by byte 18, which is why a foreign version can get as far as being announced.
TEST_F(Modem, TheUserBlockIsKeptAndAVersionOfAnotherNodeOnlyAnnounced)
{
    bind();
    QSignalSpy userConfig(model.get(), &DeviceZephalModem::processModemUserConfig);
    QSignalSpy versionInfo(model.get(), &DeviceZephalModem::processModemVersionInfo);
    QSignalSpy diagnostics(model.get(), &DeviceZephalModem::displayDiagnosticsString);
    Bytes block = modemReply(6, 84);
    block[8] = 0xFF;
    deliverReply(block);
    ASSERT_EQ(userConfig.size(), 1);
    EXPECT_TRUE(model->userConfigReceived());
    // This form of std::equal takes its length from the first range, 84 - 8 = 76 bytes, so the
    // model's block must hold at least that many.
    EXPECT_TRUE(std::equal(block.begin() + 8, block.end(), model->userConfig().bytes.begin()));
    EXPECT_FALSE(model->getStatus().isBusy());

    Bytes foreign = modemReply(1, 19);
    // Byte 7 still says 85, so the reply passes the node and the model has to notice the 90 here.
    foreign[18] = 90;
    deliverReply(foreign);
    EXPECT_EQ(versionInfo.size(), 1);
    EXPECT_FALSE(model->versionReceived()) << "another node's version is not kept";
    EXPECT_EQ(diagnostics.takeLast().at(0).toString(), "<< Version Reply, Node = 90");
    Bytes own = modemReply(1, 19);
    own[18] = 85;
    deliverReply(own);
    EXPECT_TRUE(model->versionReceived());
    // own[8] was not overwritten and holds its index, so the major version expected is 8.
    EXPECT_EQ(model->version().major(), own[8]);
}

TEST_F(Modem, TheAliveStatusCarriesTheBatteryOfABatteryModemOnly)
{
    bind();
    QSignalSpy changed(model.get(), &DeviceZephalModem::modemStatusChanged);
    // The packet is copied at exactly the length under test, so a model that reads byte 19 of a
    // 19-byte status runs past the buffer.
    const auto alive = [&](const Bytes& status, std::size_t length) {
        const Bytes packet(status.begin(), status.begin() + static_cast<std::ptrdiff_t>(length));
        deliver(15, navtest::blockMessage(0x66, packet.data(), static_cast<std::uint16_t>(packet.size())));
    };
    // Word 0 and the length are both 19, and the flags 0x01 and 0x08 come back combined as 0x09.
    alive(aliveStatus(19, 0x01 | 0x08, 4, 12100), 19);
    EXPECT_TRUE(model->getStatus().isAlive());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(model->isBatteryModem());
    EXPECT_EQ(model->batteryVoltage(), 12100);
    EXPECT_EQ(model->powerFlags(), 0x09);
    EXPECT_EQ(model->idSwitch(), 4);
    alive(aliveStatus(20, 0x01, 5, 9000), 20);   // not a battery status
    EXPECT_FALSE(model->isBatteryModem());
    EXPECT_EQ(model->batteryVoltage(), 12100) << "the earlier values stay";
    // The length is right this time but the flags are 0, so voltage and switch are not taken: the
    // switch stays 4 from the first status instead of becoming 6.
    alive(aliveStatus(19, 0x00, 6, 9000), 19);   // no charger board
    EXPECT_FALSE(model->isBatteryModem());
    EXPECT_EQ(model->idSwitch(), 4);
}

TEST_F(Modem, TheProgrammingStatusReachesTheModelAndTheFirmware)
{
    bind();
    // Zero-filled first, so the text stays terminated and the fields not set below have a known
    // value.
    positioning::ProgrammingStatusRecord record {};
    std::strcpy(record.text, "Programming block 3");
    record.percent = 40;
    record.state = 1;
    QSignalSpy firmware(node.get(), &DeviceZephalModemNode::firmwareUpdateStatus);
    // Stays 0 if the signal never comes and turns -1 if it comes with a null status, so each
    // failure shows a different number.
    int seen = 0;
    QObject::connect(model.get(), &DeviceZephalModem::processModemProgStatusMsg,
                     [&](const positioning::ProgrammingStatus* s) { seen = s ? static_cast<int>(s->percent) : -1; });
    deliver(17, navtest::blockMessage(0, &record, sizeof(record)));
    EXPECT_EQ(seen, 40);
    ASSERT_EQ(firmware.size(), 1);
}

TEST_F(Modem, PortRequestsAndCommandsAsTheyAreSent)
{
    // Unbound: the port request goes to node 255, then the node takes the modem's ID.
    model->onSetConnectionPort("COM3");
    ASSERT_EQ(sent.size(), 1u);
    // The request still goes out under the unbound ID, although the node has taken 85 by the time
    // the call returns.
    EXPECT_EQ(sent[0].node, 255);
    EXPECT_EQ(sent[0].property, modemprop::OpenOrClose);
    ASSERT_TRUE(sent[0].port);
    EXPECT_EQ(sent[0].port->kind, 2u);
    EXPECT_EQ(sent[0].port->baudRate, 57600u) << "the configuration rate";
    EXPECT_EQ(sent[0].port->portName, "COM3");
    EXPECT_EQ(sent[0].port->deviceId, 85u);
    EXPECT_EQ(sent[0].port->familyBase, 85u);
    EXPECT_EQ(node->nodeID(), kModemId);

    sent.clear();
    // The node is bound now, so naming a port sends RenamePort with the name instead of a second
    // open request. "<None>" then closes the port with a one-byte value of 1.
    model->onSetConnectionPort("COM3");   // the same port again still goes out
    model->onSetConnectionPort("<None>");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].property, modemprop::RenamePort);
    EXPECT_EQ(renamed, "COM3");
    EXPECT_EQ(sent[1].property, modemprop::OpenOrClose);
    EXPECT_EQ(sent[1].payload, Bytes{1}) << "closed";

    sent.clear();
    positioning::ModemUserCfg block;
    block.setField(positioning::ModemUserCfg::IdCode, 7);
    model->onModemCfgUpdated(block);
    model->onReboot();
    model->onRebootModem();
    model->onSetBaudRateConfig(38400);
    // Code and length are compared for property 3, the command block. The zeros in the last row
    // are fillers, as a rate change travels as property 2 with a plain 4-byte value.
    struct Expected {
        rdx::UInt32 property;
        std::uint8_t code;
        std::uint16_t length;
    } expected[] = {{3, 4, 76}, {3, 6, 8}, {3, 20, 8}, {2, 0, 0}};
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].node, kModemId);
        EXPECT_EQ(sent[i].property, expected[i].property);
        if (expected[i].property == 3) {
            EXPECT_EQ(sent[i].code, expected[i].code);
            EXPECT_EQ(sent[i].destination, 85);
            EXPECT_EQ(sent[i].length, expected[i].length);
        }
    }
    EXPECT_EQ(sent[0].payload, Bytes(block.bytes.begin(), block.bytes.end()));
    // A reboot states length 8 but has a null data pointer, so the length alone does not prove
    // that there are bytes to read.
    EXPECT_FALSE(sent[1].hasPayload);
    EXPECT_EQ(baud, 38400);
    EXPECT_TRUE(model->getStatus().isBusy()) << "rebooting into the configuration mode";
}

// The window hands a new modem's node to the client's thread, and the user
// may choose the port before it is attached there.
TEST_F(Modem, APortChosenBeforeTheNodeIsAttachedIsAskedForWhenItConnects)
{
    // The fixture's node is already attached, so this case needs a model and a node of its own,
    // with the port chosen between construction and attach().
    auto added = std::make_shared<DeviceZephalModem>(DeviceCatalogue().findType(22), nullptr, registry.get());
    added->setDeviceID(kModemId);
    DeviceZephalModemNode addedNode(added, DeviceZephalModemNode::kUnbound);
    std::vector<SentProperty> addedSent;
    QObject::connect(&addedNode, &ClientNode::setProperty,
                     [&addedSent](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                         addedSent.push_back(navtest::copyProperty(n, id, size, value));
                     });
    added->onSetConnectionPort("COM3");
    // Gives queued deliveries their chance first, so the empty list below means that nothing was
    // sent rather than not yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(addedSent.empty()) << "no node yet";

    addedNode.attach();
    QCoreApplication::processEvents();
    ASSERT_EQ(addedSent.size(), 1u);
    EXPECT_EQ(addedSent[0].node, 255);
    EXPECT_EQ(addedSent[0].property, modemprop::OpenOrClose);
    ASSERT_TRUE(addedSent[0].port);
    EXPECT_EQ(addedSent[0].port->portName, "COM3");
    EXPECT_EQ(addedSent[0].port->baudRate, 57600u);
    EXPECT_EQ(addedNode.nodeID(), kModemId);

    // Heard the first time, a choice is not asked for again at the next connection.
    model->onSetConnectionPort("COM4");
    // Stands for a later connection of the fixture's own model. The COM4 request went out when it
    // was made, so the list must still hold one entry.
    model->onConnectedToNode();
    QCoreApplication::processEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].property, modemprop::OpenOrClose);
}

TEST_F(Modem, FirmwareCommandsNeedABoundNode)
{
    // Emitted on the firmware object directly, the path by which the node hears of an update.
    // While unbound, both requests are dropped and not kept for later: after bind() just the
    // repeated pair is counted.
    emit model->firmware().updateFirmware("modem.fw", 3);
    emit model->firmware().cancelUpdate();
    EXPECT_TRUE(sent.empty());
    bind();
    emit model->firmware().updateFirmware("modem.fw", 3);
    emit model->firmware().cancelUpdate();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 7);
    // The file name without a terminator, followed by the number as one byte: 8 + 1 = 9 bytes.
    Bytes expected{'m', 'o', 'd', 'e', 'm', '.', 'f', 'w', 3};
    EXPECT_EQ(sent[0].payload, expected);
    EXPECT_EQ(sent[1].code, 8);
}

TEST_F(Modem, FindDeviceOpensAtTheOperatingRateRebootsThenWaitsBeforeTheConfigurationRate)
{
    auto nav = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(24));
    // The search puts the positioning system in this list offline. The list is fetched through a
    // callback, so the local `nav` has to live as long as the model may ask.
    model->setDeviceSource([&] { return std::vector<DeviceBasePtr>{model, nav}; });
    model->onFindDevice("COM3", 9600);
    ASSERT_EQ(sent.size(), 2u) << "the port request and the reboot go at once";
    EXPECT_TRUE(model->stepsPending());
    // One millisecond short of the wait, then the last one, which pins the delay to exactly 200
    // ms.
    timers.advance(199);
    EXPECT_EQ(sent.size(), 2u);
    timers.advance(1);
    ASSERT_EQ(sent.size(), 3u) << "the rate change 200 ms later";
    EXPECT_FALSE(model->stepsPending());
    EXPECT_EQ(sent[0].node, 255);
    ASSERT_TRUE(sent[0].port);
    EXPECT_EQ(sent[0].port->baudRate, 9600u);
    EXPECT_EQ(sent[1].code, 20);
    EXPECT_EQ(sent[2].property, modemprop::BaudRate);
    EXPECT_EQ(baud, 57600);
    EXPECT_TRUE(nav->isOffline());

    // Bound now: a second search sends no port request.
    sent.clear();
    model->onFindDevice("COM3", 9600);
    timers.advance(200);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 20);
    EXPECT_EQ(sent[1].property, modemprop::BaudRate);
}

TEST_F(Modem, ASearchCutShortByRemovalOrAnotherSearchSendsNoStaleRateChange)
{
    bind();
    model->onFindDevice("COM3", 9600);
    // Removal cancels the waiting rate change; advancing well past 200 ms shows that it is gone
    // and not merely late.
    model->emitDeviceRemoved();
    timers.advance(1000);
    ASSERT_EQ(sent.size(), 1u) << "only the reboot";
    EXPECT_EQ(sent[0].code, 20);

    // A second search 100 ms into the first: one rate change, 200 ms after the second reboot.
    sent.clear();
    model->onFindDevice("COM3", 9600);
    timers.advance(100);
    model->onFindDevice("COM3", 9600);
    // Now 299 ms after the first search began. Its rate change would have been due at 200, so a
    // count of two proves that the second search replaced the wait.
    timers.advance(199);
    ASSERT_EQ(sent.size(), 2u);
    timers.advance(1000);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].code, 20);
    EXPECT_EQ(sent[1].code, 20);
    EXPECT_EQ(sent[2].property, modemprop::BaudRate);

    // The model destroyed mid-wait: nothing left to run.
    model->onFindDevice("COM3", 9600);
    // Both owners held by the fixture are let go while a step is pending, and the clock then runs
    // past the due time.
    node.reset();
    model.reset();
    timers.advance(1000);
}

TEST_F(Modem, TheBackEndsAnnouncementBindsAnUnboundNode)
{
    // The header carries the device ID and the body the type. The node binds when both fit, here
    // type 10 and ID 85; the first two messages each get one of them wrong.
    const auto status = [](std::int32_t type, std::uint16_t id) {
        console::DeviceStatusMessage m;
        m.header.deviceId = id;
        m.deviceType = type;
        m.state = 1;
        std::vector<char> bytes(sizeof(m));
        std::memcpy(bytes.data(), &m, sizeof(m));
        return bytes;
    };
    deliver(2, status(10, 86), 255);
    EXPECT_EQ(node->nodeID(), 255) << "another modem";
    deliver(2, status(3, 85), 255);
    EXPECT_EQ(node->nodeID(), 255) << "another family";
    deliver(2, status(10, 85), 255);
    EXPECT_EQ(node->nodeID(), kModemId);
}

TEST_F(Modem, TheFirmwareFlagIsLeftAloneInReplay)
{
    bind();
    model->setReplayMode(true);
    Bytes own = modemReply(1, 19);
    // A version and an FPGA reply that are the modem's own, so it is replay mode and not the node
    // filter that is exercised here.
    own[8] = 1;
    own[18] = 85;
    deliverReply(own);
    deliverReply(modemReply(57, 22));
    EXPECT_FALSE(model->getStatus().isFirmwareUpdateNeeded());
}

} // namespace
