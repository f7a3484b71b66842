// The packet processor on bytes handed to it directly: framing, resync, the
// order of control and node records, the overflow of the ring.

#include "net/AddressText.h"
#include "net/ControlRecord.h"
#include "net/PacketProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace navnet;

namespace {

// Makes a record whose first two bytes hold its length, low byte first, and whose other bytes are
// the fill. The length must be at least 2, as both bytes are written without a check.
std::vector<uint8_t> record(uint16_t length, uint8_t fill)
{
    std::vector<uint8_t> r(length, fill);
    r[0] = uint8_t(length);
    r[1] = uint8_t(length >> 8);
    return r;
}

std::vector<uint8_t> packet(uint8_t start, const std::vector<uint8_t>& rec)
{
    return framePacket(start, rec.data(), uint16_t(rec.size()));
}

// Joins byte strings so that a test can hand several packets to the processor as one stream.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Records what the processor delivers, sends and asks to have deferred. The deferred work is only
// counted, not run, so a test decides when processNodePackets() happens. The callbacks hold this,
// so a Harness must not be copied or moved, and the members they use are declared before
// processor.
struct Harness {
    std::vector<std::string> events;
    int scheduled = 0;
    std::vector<uint8_t> sent;
    PacketProcessor processor{[this](const uint8_t* d, size_t n) {
                                  sent.insert(sent.end(), d, d + n);
                                  return true;
                              },
                              [this] { ++scheduled; }};
    Harness()
    {
        processor.setNodeHandler([this](const std::vector<uint8_t>& r) { events.push_back("node " + std::to_string(r.size())); });
        processor.setControlHandler([this](const std::vector<uint8_t>& r) { events.push_back("control " + std::to_string(r.size())); });
    }
    // Offers the bytes until all are taken, as receive() may take fewer than it is given. When it
    // takes none, the node work is run to make room. Without that step the loop would not end on a
    // full ring.
    void feed(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const size_t taken = processor.receive(bytes.data() + done, bytes.size() - done);
            done += taken;
            if (taken == 0)
                processor.processNodePackets();
        }
    }
};

} // namespace

// The frame adds five bytes, a start character and four digits: 0x2AF is 687, so the packet has
// 692. The digits have the high part first, while the record's own length field behind them has
// the low byte first.
TEST(PacketFraming, FrameHasUpperCaseDigitsOfTheRecordLength)
{
    const auto bytes = packet(NodeStart, record(0x2AF, 0x11));
    ASSERT_EQ(bytes.size(), 0x2AFu + 5);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "@02AF");
    EXPECT_EQ(bytes[5], 0xAF);
    EXPECT_EQ(bytes[6], 0x02);
}

TEST(PacketFraming, SplitPacketIsDeliveredOnceAfterItsLastByte)
{
    Harness h;
    const auto bytes = packet(NodeStart, record(40, 0x55));
    // Stops one byte short, so 44 of the 45 bytes go in singly and none of them may cause a
    // delivery.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        h.processor.receive(&bytes[i], 1);
        h.processor.processNodePackets();
        ASSERT_TRUE(h.events.empty()) << "after byte " << i;
    }
    h.processor.receive(&bytes.back(), 1);
    EXPECT_EQ(h.scheduled, 1);
    EXPECT_TRUE(h.events.empty()) << "node messages wait for the deferred work";
    h.processor.processNodePackets();
    EXPECT_EQ(h.events, std::vector<std::string>{"node 40"});
    h.processor.processNodePackets();
    EXPECT_EQ(h.events.size(), 1u);
}

TEST(PacketFraming, LowerCaseDigitsAreSkippedByteByByte)
{
    Harness h;
    auto bogus = packet(NodeStart, record(0x1A, 0x00));
    bogus[4] = 'a';   // "@001a"
    // The good record is one byte longer than the bogus one, 27 against 26, so the event tells
    // which of them got through.
    h.feed(bogus + packet(NodeStart, record(0x1B, 0x00)));
    h.processor.processNodePackets();
    EXPECT_EQ(h.events, std::vector<std::string>{"node 27"});
}

TEST(PacketFraming, DigitsThatDisagreeWithTheRecordLengthResynchronise)
{
    Harness h;
    auto bogus = packet(ControlStart, record(30, 0x00));
    bogus[5] = 31;   // the record says another length
    // The stray '#' and '@' look like packet starts but have no digits behind them. The reader may
    // pass over only the character itself, or it would lose the real start that follows. The bogus
    // header says 001E, which is 30, against 31 in the record.
    h.feed(std::vector<uint8_t>{'x', '#', '@'} + bogus + packet(ControlStart, record(23, 0x00)));
    EXPECT_EQ(h.events, std::vector<std::string>{"control 23"});
}

TEST(PacketFraming, ControlBeforeNodeIsHandledInTheReadNodeLater)
{
    Harness h;
    // An empty read must change nothing.
    h.processor.receive(nullptr, 0);
    const auto bytes = packet(ControlStart, record(23, 0)) + packet(NodeStart, record(20, 0));
    h.processor.receive(bytes.data(), bytes.size());
    EXPECT_EQ(h.events, std::vector<std::string>{"control 23"});
    EXPECT_EQ(h.scheduled, 1);
    h.processor.processNodePackets();
    EXPECT_EQ(h.events, (std::vector<std::string>{"control 23", "node 20"}));
}

// A control record is handled at once only if no node packet stands before it. Here it has to
// wait, so that the order of the stream is kept.
TEST(PacketFraming, ControlBehindNodeWaitsForTheNodeWork)
{
    Harness h;
    const auto bytes = packet(NodeStart, record(20, 0)) + packet(ControlStart, record(23, 0));
    h.processor.receive(bytes.data(), bytes.size());
    EXPECT_TRUE(h.events.empty());
    h.processor.processNodePackets();
    EXPECT_EQ(h.events, (std::vector<std::string>{"node 20", "control 23"}));
}

TEST(PacketFraming, RecordsTooShortToHoldTheirLengthAreNoPackets)
{
    Harness h;
    // The digits and the record's length field agree on 0 here, so the comparison of the two
    // cannot reject it. Only a minimum length can.
    h.feed(std::vector<uint8_t>{'#', '0', '0', '0', '0', 0, 0} + packet(ControlStart, record(23, 0)));
    EXPECT_EQ(h.events, std::vector<std::string>{"control 23"});
}

// Each feed is one read.
TEST(PacketFraming, BurstBeyondTheRingIsDroppedAndTheStreamResynchronises)
{
    Harness h;
    // A header that promises more than the ring can ever hold.
    std::vector<uint8_t> burst{'@', 'F', 'F', 'F', 'F', 0xFF, 0xFF};
    // The rest of the burst is zeros, so it holds no start character that could be taken for
    // another packet.
    burst.resize(70000, 0x00);
    h.feed(burst);
    h.feed(packet(NodeStart, record(64, 0x01)));
    h.processor.processNodePackets();
    // Only a lower bound, since the number of drops depends on how the burst is divided.
    EXPECT_GE(h.processor.droppedBursts(), 1u);
    EXPECT_EQ(h.events, std::vector<std::string>{"node 64"});
    EXPECT_LE(h.processor.buffered(), RingCapacity);
}

TEST(PacketFraming, NodePacketWithoutHandlerIsDropped)
{
    std::vector<std::string> controls;
    // The second callback fails the test if deferred work is requested. Without a node handler the
    // node packet is dropped during the read, and the control record behind it is handled in that
    // same read.
    PacketProcessor processor([](const uint8_t*, size_t) { return true; }, [] { FAIL() << "nothing to defer"; });
    processor.setControlHandler([&](const std::vector<uint8_t>& r) { controls.push_back(std::to_string(r.size())); });
    const auto bytes = packet(NodeStart, record(20, 0)) + packet(ControlStart, record(23, 0));
    processor.receive(bytes.data(), bytes.size());
    EXPECT_EQ(controls, std::vector<std::string>{"23"});
    EXPECT_EQ(processor.buffered(), 0u);
}

TEST(PacketFraming, SendRefusesRecordsWhoseLengthFieldDisagrees)
{
    Harness h;
    auto bad = record(23, 0);
    // The field says 22 while the record has 23 bytes. The refusal must come before any byte is
    // written, so sent stays empty.
    bad[0] = 22;
    EXPECT_FALSE(h.processor.sendControl(bad));
    EXPECT_TRUE(h.sent.empty());
    EXPECT_TRUE(h.processor.sendControl(record(23, 0)));
    EXPECT_EQ(std::string(h.sent.begin(), h.sent.begin() + 5), "#0017");
}

TEST(ControlRecords, FixedRecordsShorterThan23BytesAreRefused)
{
    for (uint16_t length : {0, 2, 3, 4, 5, 22}) {
        std::vector<uint8_t> r(length, 0);
        // Writes only the bytes that exist. Where there is room the length field is correct, so it
        // is the shortness that gets the record refused.
        if (length >= 2) {
            r[0] = uint8_t(length);
        }
        if (length >= 4)
            r[3] = 1;
        EXPECT_FALSE(decodeFixed(r)) << length;
    }
    FixedControl request;
    request.nodeId = 7;
    request.type = ControlType::ConnectRequest;
    request.value = 9;
    request.appClass = 3;
    request.connectType = 7;
    // A mark far into the identity, which would be lost if only part of it were carried over.
    request.identity[15] = 0xEE;
    const auto encoded = encodeFixed(request);
    ASSERT_EQ(encoded.size(), 23u);
    const auto decoded = decodeFixed(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->nodeId, 7);
    EXPECT_EQ(decoded->value, 9);
    EXPECT_EQ(decoded->appClass, 3);
    EXPECT_EQ(decoded->connectType, 7);
    EXPECT_EQ(decoded->identity[15], 0xEE);
}

TEST(ControlRecords, TextRecordsCarryTheirTextAndEmptyTextIsNotSent)
{
    EXPECT_TRUE(encodeText(TextControl{3, ControlType::PropertyInfoRequest, ""}).empty());
    const auto encoded = encodeText(TextControl{3, ControlType::PropertyInfoRequest, "Priority"});
    // Four bytes of header and the eight characters of "Priority".
    ASSERT_EQ(encoded.size(), 12u);
    const auto decoded = decodeText(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, "Priority");
    // A bare header without text is refused on decoding too, matching the empty result for empty
    // text above.
    EXPECT_FALSE(decodeText(std::vector<uint8_t>{4, 0, 3, 9}));
}

// The check is about shape: four groups with three dots and at most three digits in a group. 999
// passes because the value is not looked at, and an empty group passes in first place but not
// later.
TEST(AddressText, LooksLikeAnAddressAsWorded)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", true},   {".1.2.3", true},       {"999.1.1.1", true},  {"1..2.3", false},
        {"1.2.3.", false},     {"1.2.3.4444", false},  {"1.2.3", false},     {"1.2.3.4.5", false},
        {"1.2.3.a", false},    {"", false},            {"host.name", false}, {"10.0.0.255", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidIPAddress(c.text), c.valid) << c.text;
}
