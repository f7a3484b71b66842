// The generic device's table of decoded item types, driven as cases: what
// each type publishes (message type, data kind, length, node), what it
// writes to the port, and what it leaves alone.

#include "GenericBench.h"

#include "console/devices/generic/DataKind.h"
#include "console/helpers/V4PacketHeader.h"

using namespace console;
using generictest::SeenBlock;

namespace {

constexpr int32_t kGenericType = 25;
constexpr uint32_t kDeviceId = 12;   // outside 2-9: nothing is published as the sonar unit
// No 16-bit node id equals -1, so it can mark the cases whose header must carry the device's own
// node.
constexpr int kOwnNode = -1;

// Byte i is seed + 7i modulo 256: seed 1 gives 1, 8, 15 and so on. As 7 is odd, 256 bytes in a row
// all differ, so a block copied from the wrong offset does not compare equal.
std::vector<uint8_t> item(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

class GenericDecoded : public generictest::GenericBench {
protected:
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(addDevice(kGenericType, 0, 0, kDeviceId, "COM7"));
        // Drops what adding the device put on the bus.
        log.clear();
    }
    // Hands the item to the device as if already decoded, past port and decoder. The tests read
    // the log straight afterwards, so publication has to happen within this call.
    void feed(uint32_t type, const std::vector<uint8_t>& bytes)
    {
        device->onMessage(0, type, static_cast<int32_t>(bytes.size()), bytes.data());
    }
    // Leaves out the state messages, which accompany publications and would upset the block
    // counts.
    std::vector<SeenBlock> published() const
    {
        std::vector<SeenBlock> out;
        for (const SeenBlock& b : log.all())
            if (b.type != MsgDeviceStatus)
                out.push_back(b);
        return out;
    }
};

TEST_F(GenericDecoded, PublishingTypesGiveTheirBlock)
{
    // size is what is fed in, dataLength what must come out; they differ where a longer item is
    // cut, as with 400 and 336.
    struct Case {
        uint32_t decoded;
        size_t size;
        uint32_t messageType;
        uint8_t kind;
        uint16_t dataLength;
        int nodeId;
        uint8_t deviceClass;
    } cases[] = {
        {1, 336, MsgV4Data, 1, 336, kOwnNode, 99},
        {1, 400, MsgV4Data, 1, 336, kOwnNode, 99},      // longer items publish the first 336 bytes
        {2, 112, MsgV4Data, 2, 112, 228, 99},
        {3, 20, MsgV4Reply, 3, 20, kOwnNode, 1},
        {13, 20, MsgV4Reply, 0x0D, 20, kOwnNode, 1},
        {22, 20, MsgV4Reply, 5, 20, kOwnNode, 1},
        {23, 20, MsgV4Reply, 7, 20, kOwnNode, 1},
        {9, 72, MsgV4Data, 9, 72, kOwnNode, 99},
        {30, 50, MsgV4Data, 0x12, 50, kOwnNode, 99},
        {10, 20, MsgDecodedReply, 4, 20, kOwnNode, 1},
        {12, 20, MsgFirmwareStatus, 0x67, 20, kOwnNode, 1},
        {33, 56, MsgFirmwareStatus, 0x67, 56, kOwnNode, 1},
        {33, 60, MsgFirmwareStatus, 0x67, 56, kOwnNode, 1},    // a serial unit's progress: its 56 bytes
        {21, 112, MsgV4Data, 2, 112, kOwnNode, 99},
        {24, 192, MsgV4Data, 6, 192, kOwnNode, 99},
        {27, 96, MsgV4Data, 0x0A, 96, 227, 99},
        {28, 64, MsgV4Data, 0x11, 64, kOwnNode, 99},
        {31, 480, MsgV4Data, 0x13, 480, kOwnNode, 99},
        {501, 10, MsgV4Data, 0x6A, 10, kOwnNode, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoded);
        log.clear();
        // The seed is the type's low byte, so 501 gives 245 and most cases carry different bytes.
        const auto bytes = item(c.size, static_cast<uint8_t>(c.decoded));
        feed(c.decoded, bytes);
        const auto blocks = published();
        // Has to stop the test on failure, because blocks[0] is read next.
        ASSERT_EQ(blocks.size(), 1u);
        const SeenBlock& b = blocks[0];
        EXPECT_EQ(b.type, static_cast<int32_t>(c.messageType));
        EXPECT_EQ(b.dataKind, c.kind);
        EXPECT_EQ(b.dataLength, c.dataLength);
        // The header's node and the node of delivery are checked separately: types 2 and 27 name
        // 228 and 227, yet b.node is the device's own.
        EXPECT_EQ(uint16_t(b.header.nodeId), c.nodeId == kOwnNode ? deviceNode : c.nodeId);
        EXPECT_EQ(b.header.deviceClass, c.deviceClass);
        EXPECT_EQ(uint16_t(b.header.deviceId), kDeviceId);
        EXPECT_EQ(b.node, deviceNode);
        // Compares only as many bytes as were published, so a cut item passes if it is the item's
        // beginning.
        EXPECT_TRUE(std::equal(b.data.begin(), b.data.end(), bytes.begin())) << "the item's own bytes";
    }
}

TEST_F(GenericDecoded, TextIsPublishedUpToItsEnd)
{
    // Seven bytes go in, the five letters, a zero and an 'x'; only the five letters may come out.
    const std::string text = "ALARM";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    bytes.push_back('x');
    feed(0, bytes);
    const auto blocks = published();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].dataKind, 0);
    EXPECT_EQ(std::string(blocks[0].data.begin(), blocks[0].data.end()), text);
}

TEST_F(GenericDecoded, ShortUnknownAndPortOnlyTypesPublishNothing)
{
    // Most of the first row is one byte short of a size published above, such as 335 against 336.
    // The second row holds types that publish nothing at the size given, and type 33 one byte
    // below its 56.
    const struct {
        uint32_t decoded;
        size_t size;
    } cases[] = {{1, 335}, {2, 111}, {9, 71}, {21, 84}, {24, 191}, {27, 95}, {28, 63}, {31, 479},
                 {5, 20},  {29, 20}, {19, 20}, {32, 20}, {17, 4},  {505, 20}, {506, 20}, {6, 20}, {18, 1},
                 {33, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded);
        log.clear();
        feed(c.decoded, item(c.size, 1));
        EXPECT_TRUE(published().empty());
    }
    // Having a data kind does not mean being published: 505 has one, yet stays off the bus above.
    EXPECT_EQ(dataKindOf(505), 0x6E);
    EXPECT_EQ(dataKindOf(6), 0xFF);
}

TEST_F(GenericDecoded, PortWritesReachTheLineAndAVersionRequestAddsItsHeaderOnce)
{
    const auto ask = item(4, 0);
    feed(29, {1, 2, 3});
    EXPECT_EQ(line.readFromSlave(3, std::chrono::seconds(30)), (std::vector<uint8_t>{1, 2, 3}));

    feed(15, ask);   // remembers the request
    std::vector<uint8_t> reply = item(14, 0);
    reply[10] = 0x19;
    feed(5, reply);
    const V4PacketHeader header = makeV4PacketHeader(0x43, static_cast<uint8_t>(kDeviceId), 8);
    std::vector<uint8_t> expected(header.begin(), header.end());
    expected.insert(expected.end(), reply.begin(), reply.end());
    // Reads exactly header and reply, leaving the line empty for the next comparison.
    EXPECT_EQ(line.readFromSlave(expected.size(), std::chrono::seconds(30)), expected);

    feed(5, reply);   // the request was answered: the data only
    // A header sent again would come first in these bytes and make the comparison fail.
    EXPECT_EQ(line.readFromSlave(reply.size(), std::chrono::seconds(30)), reply);
}

} // namespace
