// One diver display device at a time: when its link is set up, its keypad
// on a pseudo-terminal, the link messages it refuses, and its properties.

#include "DiverBench.h"

#include "console/devices/diver/DiverFactory.h"
#include "console/devices/remote/RemV4Slot.h"
#include "devices/remv4/RemV4OutputRequest.h"
#include "NullModem.h"
#include "support/PseudoTerminal.h"

#include <string>

using namespace console;
using namespace console::diverlink;
using namespace divertest;

namespace {

constexpr uint16_t kSonarId = 0x0321;
// Both port numbers must be among ScopedComTable::kPorts, or the table reports a test failure.
constexpr uint16_t kKeypadPort = 6;
constexpr uint16_t kLinkPort = 7;

// A keypad report: a framed V4 packet of message type 0x0A.
std::vector<uint8_t> keypadReport()
{
    const std::string frame = "@0008";
    std::vector<uint8_t> bytes(frame.begin(), frame.end());
    const uint8_t packet[8] = {8, 0, 0xFF, 1, 3, 0x0A, 0x80, 1};
    bytes.insert(bytes.end(), packet, packet + sizeof packet);
    return bytes;
}

// The terminals are declared before the table because its initialiser asks for their paths; on
// destruction the links go first and the terminals after them.
class DiverDevice : public DiverBench {
protected:
    testsupport::PseudoTerminal keypad, linkLine;
    ScopedComTable ports{{{kKeypadPort, keypad.slavePath()}, {kLinkPort, linkLine.slavePath()}}};
};

TEST_F(DiverDevice, TheLinkWaitsForMoreThanFiveQuietKeypadSecondsAndForItsPort)
{
    auto diver = addDevice(kSonarId, true);
    diver->process();
    EXPECT_FALSE(diver->linkSlot()) << "no port listed";
    listPorts({listedPort("RZD", kLinkPort)});
    // The silence is counted in whole seconds, so 5900 ms is 5 and does not yet exceed the limit.
    time.advance(std::chrono::milliseconds(5900));
    diver->process();
    EXPECT_FALSE(diver->linkSlot()) << "five whole seconds are not more than five";
    // The total is now 6100 ms, which counts as 6 whole seconds and is more than five.
    time.advance(std::chrono::milliseconds(200));
    diver->process();
    const auto link = diver->linkSlot();
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->channelOpen());
    const RemV4SlotConfig config = link->config();
    EXPECT_EQ(config.commsMode, 6u);
    EXPECT_EQ(config.flag, 1u) << "the diver holds the token first";
    EXPECT_EQ(config.setting, 40u);
    EXPECT_EQ(config.name(), "COM7");
    EXPECT_EQ(config.udpAddress, 0u);
    // A further process() must keep the same slot object; a rebuilt one would have a different
    // address and fail the comparison.
    diver->process();
    EXPECT_EQ(diver->linkSlot(), link) << "set up once";
}

// The manual clock is not moved here: unlike the diver, the surface opens its link as soon as the
// port is listed, with no quiet keypad time to wait for.
TEST_F(DiverDevice, ASurfaceWithoutItsPortSetsUpNothingUntilThePortIsListed)
{
    auto surface = addDevice(DiverDisplay::kPlaceholderId, false);
    const uint8_t active = 1;
    ASSERT_EQ(surface->setProperty(0, 1, &active), 0u);
    surface->process();
    surface->process();
    EXPECT_FALSE(surface->linkSlot());
    EXPECT_EQ(surface->keypadProcessor(), 0u) << "the surface reads no keypad";
    // Reads the far end of the link's line for 50 ms to show that the process() calls so far wrote
    // nothing to it.
    EXPECT_TRUE(linkLine.readFromSlave(1, std::chrono::milliseconds(50)).empty());
    listPorts({listedPort("RZD", kLinkPort)});
    surface->process();
    ASSERT_TRUE(surface->linkSlot());
    // The flag is 1 at the diver and 0 here, so just one end of the link starts out holding the
    // token.
    EXPECT_EQ(surface->linkSlot()->config().flag, 0u);
}

TEST_F(DiverDevice, AKeypadReportKeepsTheLinkDownForGood)
{
    // The ports are listed before the device is made, as its keypad channel id is checked without
    // a process() call in between. The id is the number listed for COM6, 9, not the port's own 6.
    listPorts({listedPort("RZD", kLinkPort), listedPort("COM6", 9)});
    auto diver = addDevice(kSonarId, true);
    ASSERT_NE(diver->keypadProcessor(), 0u);
    EXPECT_EQ(diver->keypadChannelId(), 9u);
    keypad.writeToSlave(keypadReport());
    // The report travels through the pseudo-terminal, so the test waits for its message before it
    // moves the clock; otherwise the time could run out before the keypad was heard.
    const auto up = log.waitFor(kMsgKeypadUp, 1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].bytes, std::vector<uint8_t>({1}));
    EXPECT_TRUE(diver->keypadUp());
    // A minute is far beyond the quiet time and the link port is listed, so the earlier keypad
    // report is what keeps the link down.
    time.advance(std::chrono::seconds(60));
    diver->process();
    EXPECT_FALSE(diver->linkSlot());

    const uint32_t button = 0x11;
    // Hands the decoded button straight to the handler instead of sending it over the line, which
    // tests the published KeypadEvent apart from the packet decoding.
    diver->onKeypadItem(static_cast<Processor::EProcessorDecodedType>(25), reinterpret_cast<const uint8_t*>(&button),
                        sizeof button);
    const auto events = log.waitFor(kMsgKeypadEvent, 1);
    ASSERT_EQ(events.size(), 1u);
    KeypadEvent event;
    ASSERT_EQ(events[0].bytes.size(), sizeof event);
    std::memcpy(&event, events[0].bytes.data(), sizeof event);
    // The unary plus makes a copy of the value: KeypadEvent is packed, and EXPECT_EQ takes its
    // arguments by reference, which cannot bind to a packed field.
    EXPECT_EQ(+event.button, button);
}

// The port table still names COM6, but no link is made for it, so the keypad's port cannot be
// opened.
class DiverWithoutKeypad : public DiverBench {
protected:
    testsupport::PseudoTerminal linkLine;
    ScopedComTable ports{{{kLinkPort, linkLine.slavePath()}}};
};

TEST_F(DiverWithoutKeypad, TheKeypadChannelIdIsTheDefaultAndTheLinkComesAfterTheQuietTime)
{
    auto diver = addDevice(kSonarId, true);
    EXPECT_EQ(diver->keypadProcessor(), 0u);
    EXPECT_EQ(diver->keypadChannelId(), DiverDisplay::kDefaultKeypadChannel);
    listPorts({listedPort("RZD", kLinkPort)});
    // The quiet time has to pass even when no keypad was opened: the six seconds are counted as
    // silence all the same.
    letKeypadQuietPass();
    diver->process();
    EXPECT_TRUE(diver->linkSlot());
}

// Puts the code in front as two bytes, low byte first, as the link carries it: code 3 with eight
// data bytes becomes a message of ten bytes beginning 3, 0.
std::vector<uint8_t> withCode(uint16_t code, std::vector<uint8_t> rest)
{
    rest.insert(rest.begin(), {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)});
    return rest;
}

// Calls onSonarData directly and reads the log straight after it, so the test relies on a message
// being published before that call returns.
TEST_F(DiverDevice, TheDiverPublishesWellFormedLinkMessagesOnlyAndRefusesTheRest)
{
    auto diver = addDevice(kSonarId, true);
    // The refused lengths sit right next to accepted ones, such as seven and eight data bytes for
    // code 3. Code 8 is sent 7, 7 but expected as 7, 0, which shows that one byte is taken and the
    // rest of the record stays zero.
    struct Case {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> data;
        int32_t published;        // the message type published, -1 for none
        std::vector<uint8_t> recordData;   // status records: the start of their data
    } cases[] = {
        {"status code of one byte", kStatusCode, {3}, -1, {}},
        {"code 11", kStatusCode, withCode(11, {1, 2, 3, 4}), -1, {}},
        {"code 3 short of its pair", kStatusCode, withCode(3, {1, 2, 3, 4, 5, 6, 7}), -1, {}},
        {"code 3", kStatusCode, withCode(3, {1, 2, 3, 4, 5, 6, 7, 8}), kMsgStatusRecord, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"code 4", kStatusCode, withCode(4, {9}), kMsgStatusRecord, {9}},
        {"code 4 without its byte", kStatusCode, withCode(4, {}), -1, {}},
        {"code 8", kStatusCode, withCode(8, {7, 7}), kMsgStatusRecord, {7, 0}},
        {"code 10", kStatusCode, withCode(10, {4, 3, 2, 1}), kMsgStatusRecord, {4, 3, 2, 1}},
        {"code 10 short", kStatusCode, withCode(10, {4, 3, 2}), -1, {}},
        {"text one byte short", kText, std::vector<uint8_t>(kTextBytes - 1, 'a'), -1, {}},
        {"text", kText, std::vector<uint8_t>(kTextBytes, 'a'), kText, {}},
        {"target", kTarget, std::vector<uint8_t>(kTargetBytes, 2), kTarget, {}},
        {"position one byte long", kPosition, std::vector<uint8_t>(kPositionBytes + 1, 3), -1, {}},
        {"settings one byte short", kSettings, std::vector<uint8_t>(kSettingsBytes - 1, 0), -1, {}},
        {"an image at the diver", kImage, std::vector<uint8_t>(400, 0), -1, {}},
        {"aux data shorter than its block", kV4Data, std::vector<uint8_t>(sizeof(V4DataMessage) - 1, 0), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = log.size();
        const std::vector<uint8_t> exact(c.data);   // exactly sized, so an over-read is caught
        diver->onSonarData(0, c.type, 0, static_cast<uint32_t>(exact.size()), exact.data());
        if (c.published < 0) {
            EXPECT_EQ(log.size(), before);
            continue;
        }
        const auto seen = log.ofType(c.published);
        // Exactly one new entry is allowed, so a message published twice, or together with one of
        // another type, fails here.
        ASSERT_EQ(log.size(), before + 1);
        ASSERT_FALSE(seen.empty());
        if (c.published == static_cast<int32_t>(kMsgStatusRecord)) {
            StatusRecord record;
            ASSERT_EQ(seen.back().bytes.size(), sizeof record);
            std::memcpy(&record, seen.back().bytes.data(), sizeof record);
            // The codes in the table are below 256, so the low byte at exact[0] is the whole code.
            // The plus copies the value out of the packed record.
            EXPECT_EQ(+record.code, exact[0]);
            EXPECT_EQ(std::vector<uint8_t>(record.data, record.data + c.recordData.size()), c.recordData);
        } else {
            // Messages that are not status codes are checked by size alone: they must come out as
            // long as they went in.
            EXPECT_EQ(seen.back().bytes.size(), exact.size());
        }
    }
}

// Takes the declared length and the real payload size separately so that they can disagree.
// v4OnTheWire(3, 5) is 29 bytes long, 24 of head and 5 of payload, with 3 written low byte first
// at offset 21.
std::vector<uint8_t> v4OnTheWire(uint16_t declaredLength, size_t payloadBytes)
{
    std::vector<uint8_t> message(kV4DataHeadBytes + payloadBytes, 0x61);
    CommonInterfaceHeader header;
    std::memcpy(message.data(), &header, sizeof header);
    std::memcpy(message.data() + 21, &declaredLength, sizeof declaredLength);
    return message;
}

TEST_F(DiverDevice, TheSurfacePublishesWellFormedLinkMessagesOnlyAndRefusesTheRest)
{
    auto surface = addDevice(DiverDisplay::kPlaceholderId, false);
    const uint8_t active = 1;
    // Property 0 is the active setting; it is set before the messages are handed over, as in the
    // other surface test that expects a link.
    ASSERT_EQ(surface->setProperty(0, 1, &active), 0u);
    StatusRecord full;
    full.code = kCodeFullRecord;
    std::vector<uint8_t> fullRecord(sizeof full);
    std::memcpy(fullRecord.data(), &full, sizeof full);
    // The same record with another code: a surface takes a message of this full size when its code
    // is 0, and this copy differs in nothing else.
    StatusRecord notFull = full;
    notFull.code = 4;
    std::vector<uint8_t> otherRecord(sizeof notFull);
    std::memcpy(otherRecord.data(), &notFull, sizeof notFull);
    auto truncatedImage = std::vector<uint8_t>(200, 0);
    truncatedImage[25] = 1;   // raw plane whose geometry runs past the message
    // Offsets 31 and 39 hold the last beam and last range line. All ones there, with the first
    // ones at 0, claim far more pixels than the 200 bytes could hold.
    std::memset(truncatedImage.data() + 31, 0xFF, 4);
    std::memset(truncatedImage.data() + 39, 0xFF, 4);
    // The first 47 bytes, up to the end of the main geometry, are cleared and then given a
    // believable 16 by 16 plane, so the record itself reads and the refusal comes from the 0x5C
    // bytes passed to the decoder.
    auto h264Garbage = std::vector<uint8_t>(300, 0x5C);
    std::memset(h264Garbage.data(), 0, 47);
    h264Garbage[25] = 2;
    h264Garbage[31] = 16;   // 16 beams
    h264Garbage[39] = 16;   // 16 range lines
    // The index is 47 + 128 + 31 = 206, as 16 bearings take 8 bytes each. Left at 0x5C, the byte
    // would announce a zoom plane and the reading could fail before it reached the decoder.
    h264Garbage[47 + 16 * 8 + 31] = 0;   // after the bearings and ping fields: no zoom plane

    struct Case {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> data;
        int32_t published;
    } cases[] = {
        {"status one byte short", kSonarStatus, std::vector<uint8_t>(kSonarStatusBytes - 1, 0), -1},
        {"status code of two bytes", kStatusCode, withCode(5, {}), -1},
        {"status record of another code", kStatusCode, otherRecord, -1},
        {"full status record", kStatusCode, fullRecord, static_cast<int32_t>(kStatusCode)},
        {"aux data longer than declared is fine", kV4Data, v4OnTheWire(3, 5), static_cast<int32_t>(MsgV4Data)},
        {"aux data declaring more than arrived", kV4Data, v4OnTheWire(60000, 5), -1},
        {"aux data shorter than its head", kV4Data, std::vector<uint8_t>(kV4DataHeadBytes - 1, 0), -1},
        {"image shorter than a record", kImage, std::vector<uint8_t>(kImageMinimumBytes - 1, 0), -1},
        {"image whose plane runs past the message", kImage, truncatedImage, -1},
        {"image whose H.264 plane does not decode", kImage, h264Garbage, -1},
        {"diver message shorter than a header", kDiverMessage, std::vector<uint8_t>(20, 0), -1},
        {"text", kText, std::vector<uint8_t>(kTextBytes, 'a'), -1},
    };
    // The well-formed text at the end of the table is refused as well: the surface does not
    // publish that type, although the diver does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = log.size();
        const std::vector<uint8_t> exact(c.data);
        surface->onSonarData(0, c.type, 0, static_cast<uint32_t>(exact.size()), exact.data());
        EXPECT_EQ(log.size(), before + (c.published < 0 ? 0 : 1));
    }
    // The sole sonar status in the table was one byte short, so nothing may have replaced the
    // placeholder id.
    EXPECT_EQ(surface->getDeviceId(), DiverDisplay::kPlaceholderId);
    const auto data = log.ofType(MsgV4Data);
    ASSERT_EQ(data.size(), 1u);
    // Of the 29 bytes that arrived, the 24 of the head and the 3 declared are published, 27 in
    // all; the two surplus ones are dropped.
    EXPECT_EQ(data[0].bytes.size(), kV4DataHeadBytes + 3u) << "the declared length is published";
}

TEST_F(DiverDevice, PropertiesCheckTheirDataAndAuxPortsBecomeDevices)
{
    auto diver = addDevice(kSonarId, true);
    // 0x40000008 is the result expected for null data on both setting and getting, and below for
    // an aux port out of range.
    EXPECT_EQ(diver->setProperty(38, 4, nullptr), 0x40000008u);
    uint8_t out = 0;
    EXPECT_EQ(diver->getProperty(0, 1, nullptr), 0x40000008u);
    EXPECT_EQ(diver->getProperty(0, 1, &out), 0u);

    LumoraAuxConfig aux;
    // Port 2 is refused while port 1 is accepted further down, and the refused call must leave no
    // device behind.
    aux.port = 2;
    EXPECT_EQ(diver->setProperty(15, sizeof aux, &aux), 0x40000008u);
    EXPECT_FALSE(diver->auxDevice(0));

    aux.port = 1;
    aux.baud = 4800;
    aux.processorType = 1;
    ASSERT_EQ(diver->setProperty(15, sizeof aux, &aux), 0u);
    const auto device = diver->auxDevice(1);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getDeviceType(), 34);
    EXPECT_EQ(device->getDeviceId(), kSonarId);
    NodeTable& nodes = DeviceController::instance().nodeTable();
    EXPECT_NE(nodes.indexOf(device.get()), kNoNode);
    // Repeating the same configuration must reuse the device: a second one would leave two nodes
    // for one port.
    ASSERT_EQ(diver->setProperty(15, sizeof aux, &aux), 0u);
    EXPECT_EQ(diver->auxDevice(1), device) << "one device per port";

    // Gone with the sonar device: the aux device forwards to it.
    const IDevice* auxAddress = device.get();
    // The node table, the bench's list and the local pointer each hold the display, so all three
    // must let go before it is destroyed.
    nodes.remove(diver.get());
    devices.clear();
    diver.reset();
    // The local `device` still owns the aux object, so its address cannot have been reused by
    // another node and the lookup is meaningful.
    EXPECT_EQ(nodes.indexOf(auxAddress), kNoNode);
}

// Runs each side through a whole cycle with its own cable: no output yet, output configured, block
// sent, device removed.
TEST_F(DiverWithoutKeypad, BothSidesTakeARemV4OutputAndSendARawBlockThroughIt)
{
    for (const bool diverSide : {true, false}) {
        SCOPED_TRACE(diverSide ? "diver" : "surface");
        remv4test::NullModem cable;
        // Declared before the peer, which is given its address, so that the inbox is destroyed
        // after the channel that delivers into it.
        remv4test::Inbox peerInbox;
        std::unique_ptr<RuzI4Viz::IComm> peer = RuzI4Viz::makeComm(RuzI4Viz::CommMode::SerialRs232, &peerInbox, {});
        ASSERT_TRUE(peer);
        ASSERT_EQ(peer->open(cable.endB(), 115200), 0u);

        auto display = addDevice(diverSide ? kSonarId : DiverDisplay::kPlaceholderId, diverSide);
        const uint16_t node = DeviceController::instance().nodeTable().indexOf(display.get());
        // This is the broadcast listener registered in SetUp. Later clients come from addDevice,
        // so the front one stays the same through both rounds.
        IClient* gui = clients.front()->get();   // the first client registered, which has control
        const std::string text = "Diver at 12 m\r\n";
        const auto sendText = [&] {
            return setProperty(gui, node, 49, static_cast<uint32_t>(text.size()), text.data());
        };
        // Sending without an output succeeds and the text is dropped, not queued; the comparison
        // at the end would otherwise find it twice.
        EXPECT_EQ(sendText(), 0u) << "nothing to send through yet";

        RemV4OutputRequest outputs;
        RemV4SlotConfig& output = outputs.slots[2];
        output.enabled = 1;
        output.commsMode = 3;   // a plain line: images and raw blocks only
        output.setting = 40;
        output.baudRate = 115200;
        output.setName(cable.endA());
        // The request holds several slots, and slotIndex names the one to apply; it must match the
        // slot filled in above.
        outputs.slotIndex = 2;
        ASSERT_EQ(setProperty(gui, node, 40, sizeof outputs, &outputs), 0u);
        ASSERT_TRUE(display->slot(2));
        EXPECT_TRUE(display->outputConnected());

        ASSERT_EQ(sendText(), 0u);
        // A plain line may deliver the 15 bytes in several pieces, so the sizes are added up over
        // all messages instead of waiting for one.
        ASSERT_TRUE(peerInbox.waitUntil([&](const std::vector<remv4test::Received>& all) {
            size_t n = 0;
            for (const auto& m : all)
                n += m.data.size();
            return n >= text.size();
        }));
        const std::vector<uint8_t> bytes = peerInbox.bytes();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text) << "sent once, as it is";

        // The output's line closes with the device, before the cable goes.
        DeviceController::instance().nodeTable().remove(display.get());
        // addDevice put this display last in the list, so pop_back drops the bench's reference to
        // it, and the reset below drops the local one.
        devices.pop_back();
        display.reset();
        peer->close();
    }
}

} // namespace

namespace {

// Checks that the factory's surface flag arrives inverted: true gives a display whose isDiver() is
// false, and false gives a diver. The recording library is passed in, so the default sonar library
// is not used.
TEST_F(DiverWithoutKeypad, TheInstalledKindMakesTheSideTheRunStateAsksFor)
{
    DeviceFactories factories;
    installDiverDisplayDevice(factories, &library);
    ASSERT_TRUE(factories.rzdDevice);
    // The factory returns the general DevicePtr, so the cast also proves that a DiverDisplay was
    // made; another kind would give null and stop at the assertion below.
    const auto surface = std::dynamic_pointer_cast<DiverDisplay>(factories.rzdDevice(DiverDisplay::kPlaceholderId, true));
    const auto diver = std::dynamic_pointer_cast<DiverDisplay>(factories.rzdDevice(kSonarId, false));
    ASSERT_TRUE(surface && diver);
    EXPECT_FALSE(surface->isDiver());
    EXPECT_TRUE(diver->isDiver());
    EXPECT_EQ(surface->getDeviceId(), DiverDisplay::kPlaceholderId);
    EXPECT_EQ(diver->getDeviceId(), kSonarId);
    EXPECT_EQ(diver->getDeviceType(), LumoraDevice::kDeviceType);
}

} // namespace
