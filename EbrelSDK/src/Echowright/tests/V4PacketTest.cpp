// '@'-framed V4 packets through the packet processor, and the packets it
// makes for nodes.

#include "core/NavHubReports.h"
#include "core/V4PacketProcessor.h"

#include "Echowright/Echowright.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace echowright;

// Builds an incoming packet: the length in bytes 0 and 1, low byte first, the message type in byte
// 5 and the node in byte 7; bytes not set here keep the filler 0x55. The length must be at least
// 8, since byte 7 is written without a check. The filler is not '@', so a scan through the body
// finds no false frame start.
std::vector<uint8_t> packet(uint8_t messageType, uint8_t node, size_t length)
{
    std::vector<uint8_t> p(length, 0x55);
    p[0] = static_cast<uint8_t>(length);
    p[1] = static_cast<uint8_t>(length >> 8);
    p[3] = 0xFF;
    p[5] = messageType;
    p[7] = node;
    return p;
}

// Puts '@' and the packet's size as four upper-case hex digits in front of the packet, so 24 bytes
// give "@0018" and then the packet. The size must fit in 16 bits, because a fifth digit would be
// cut off.
std::vector<uint8_t> framed(const std::vector<uint8_t>& p)
{
    // Six chars hold the five of the frame head and the terminator snprintf writes; only the first
    // five are copied out.
    char head[6];
    std::snprintf(head, sizeof(head), "@%04X", static_cast<unsigned>(p.size()));
    std::vector<uint8_t> out(5 + p.size());
    std::copy(head, head + 5, out.begin());
    std::copy(p.begin(), p.end(), out.begin() + 5);
    return out;
}

TEST(V4Packets, KnownMessageTypesBecomeItemsHoldingThePacket)
{
    // Each type is paired with the item it must become. Several message types share
    // DecodedNodeReply, so the item type alone does not tell which message came in; the packet
    // kept in the item does.
    struct Case {
        uint8_t messageType;
        Processor::EProcessorDecodedType type;
    } cases[] = {{4, Processor::DecodedNodeReply},       {89, Processor::DecodedNodeReply},
                 {0x0A, Processor::DecodedReply},        {0x0C, Processor::DecodedFirmwareReply},
                 {0x0F, Processor::DecodedVersionRequest}, {0x11, Processor::DecodedAddressRequest},
                 {0x17, Processor::DecodedBathyReply},     {1, Processor::DecodedNodeReply},
                 {2, Processor::DecodedNodeReply},         {6, Processor::DecodedNodeReply},
                 {8, Processor::DecodedNodeReply},         {57, Processor::DecodedNodeReply},
                 {63, Processor::DecodedNodeReply},        {0x0B, Processor::DecodedRemoteControl}};
    for (const auto& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.messageType));
        // A new processor for each case, so that no buffered bytes or counts carry over from the
        // one before.
        V4PacketProcessor processor;
        const auto p = packet(c.messageType, 42, 24);
        const auto bytes = framed(p);
        std::vector<DecodedItem> items;
        processor.process(bytes.data(), bytes.size(), 1, items);
        // Fatal on purpose: the lines below index items[0], which must exist.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, c.type);
        EXPECT_EQ(items[0].bytes, p);
        // In this packet only byte 7 holds 42, so this also ties V4NodeOffset to the place where
        // packet() writes the node.
        EXPECT_EQ(items[0].bytes[V4NodeOffset], 42);
    }
}

TEST(V4Packets, BadFramesAreSkippedAndSplitPacketsJoined)
{
    // One processor takes the whole stream, because it has to keep an unfinished frame from one
    // call to the next.
    V4PacketProcessor processor;
    std::vector<uint8_t> stream;
    const auto add = [&](const std::vector<uint8_t>& bytes) { stream.insert(stream.end(), bytes.begin(), bytes.end()); };
    add({'x', 'y'});                                  // noise
    add({'@', 'Z', 'Z', '0', '0'});                   // length not hex
    add(framed({6, 0, 0, 0xFF, 0, 4}));               // shorter than a packet header: skipped, its bytes rescanned
    add(framed(packet(0x33, 2, 8)));                  // unknown message type
    add(framed(packet(0x0C, 3, 17)));                 // firmware reply too short for its node byte
    add(framed(packet(0x0A, 4, 300)));                // good, arrives in pieces below
    std::vector<DecodedItem> items;
    // The stream is 358 bytes, so this makes 51 calls with 7 bytes and a last one with a single
    // byte. The good frame starts at offset 53, which splits even its length digits: one call ends
    // with "@01" and the next begins with "2C" (0x012C is 300).
    for (size_t at = 0; at < stream.size(); at += 7)
        processor.process(stream.data() + at, std::min<size_t>(7, stream.size() - at), 1, items);
    // Only the last frame may give an item. It comes after all the bad ones, so it is found only
    // if the processor gets back in step after each of them.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, Processor::DecodedReply);
    EXPECT_EQ(items[0].bytes.size(), 300u);
    EXPECT_EQ(items[0].bytes[V4NodeOffset], 4);
    // A lower bound, one for each of the four bad frames; the test leaves open whether the noise
    // or the rescanned bytes add to the count.
    EXPECT_GE(processor.counts().refused, 4u);
}

TEST(V4Packets, SendToNodeMakesAFramedPacketForTheNode)
{
    V4PacketProcessor processor;
    SendToNodeConfig request{};
    // Here the header's length is the size of the whole struct, as the payload is held inside it;
    // the PointerConfig requests further down give the length of the data they point to instead.
    request.header = {sizeof(SendToNodeConfig), ConfigSendToNode, 42};
    request.messageType = 0x43;
    request.payloadLength = 3;
    request.payload[0] = 1;
    request.payload[1] = 2;
    request.payload[2] = 3;
    std::vector<DecodedItem> items;
    ASSERT_EQ(processor.configure(sizeof(request), &request, items), Ok);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, Processor::DecodedPortWrite);
    // Three payload bytes after an 8-byte head make 11, hence "@000B" and the length bytes 11, 0.
    // The 6 is 11 - 5, the bytes from the message type to the end. The node stands twice, in bytes
    // 3 and 7 of the packet.
    const std::vector<uint8_t> expected{'@', '0', '0', '0', 'B', 11, 0, 0xFF, 42, 6, 0x43, 0x80, 42, 1, 2, 3};
    EXPECT_EQ(items[0].bytes, expected);

    request.payloadLength = MaxSendPayload + 1;
    // Emptied once before both refused calls, so the check at the end shows that neither of them
    // added an item.
    items.clear();
    EXPECT_EQ(processor.configure(sizeof(request), &request, items), ErrBadArgument);
    EXPECT_EQ(processor.configure(sizeof(request) - 1, &request, items), ErrBadArgument);
    EXPECT_TRUE(items.empty());
}

// '@', the packet length in hex, then the packet's head for node 42 and the payload.
std::vector<uint8_t> packetFor42(uint8_t type, const std::vector<uint8_t>& payload)
{
    // The 8 is the size of packetHead below; the '@' and the four digits are not counted in a
    // packet's length.
    const size_t length = 8 + payload.size();
    char head[6];
    std::snprintf(head, sizeof(head), "@%04X", static_cast<unsigned>(length));
    // Byte 4 counts what follows it, length - 5, and keeps only the low eight bits. The 296-byte
    // routing block gives length 304 (0x0130), so the length bytes are 0x30, 0x01, and byte 4 is
    // 299 cut to 43.
    const uint8_t packetHead[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0xFF, 42,
                                  static_cast<uint8_t>(length - 5), type, 0x80, 42};
    std::vector<uint8_t> out(5 + length);
    std::copy(head, head + 5, out.begin());
    std::copy(std::begin(packetHead), std::end(packetHead), out.begin() + 5);
    std::copy(payload.begin(), payload.end(), out.begin() + 5 + sizeof packetHead);
    return out;
}

TEST(V4Packets, RequestsBecomePacketsForTheirNodeOrAreRefused)
{
    // One byte more than a packet's payload may hold, to hit the limit exactly.
    const std::vector<uint8_t> big(MaxSendPayload + 1, 0x22);
    const std::vector<uint8_t> record(83, 0x33);
    // These sizes are the exact lengths the processor accepts for the three records; the cases
    // below also try lengths next to them or taken from another record.
    std::vector<uint8_t> fix(199), heading(112), routing(296);
    // Each buffer gets its own pattern, so a shifted copy or the wrong record shows up in the
    // comparison. The loop runs over the longest buffer, and the two conditions keep the shorter
    // ones within their bounds.
    for (size_t i = 0; i < routing.size(); ++i) {
        routing[i] = static_cast<uint8_t>(i * 7 + 1);
        if (i < fix.size())
            fix[i] = static_cast<uint8_t>(i + 3);
        if (i < heading.size())
            heading[i] = static_cast<uint8_t>(0xF0 - i);
    }
    // For a request that carries no payload the length is ignored: a reboot with length 8 and no
    // data still becomes a bare 8-byte packet. Where a payload is needed, a null pointer is
    // refused whatever the length says. Refused cases leave type and bytes empty, as the loop
    // never compares them.
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t length;
        const void* data;
        uint32_t status;
        Processor::EProcessorDecodedType type;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"reboot", RequestReboot, 8, nullptr, Ok, Processor::DecodedPortWrite,
         {'@', '0', '0', '0', '8', 8, 0, 0xFF, 42, 3, RequestReboot, 0x80, 42}},
        {"reboot into the configuration mode", RequestRebootToConfiguration, 8, nullptr, Ok,
         Processor::DecodedPortWrite, {'@', '0', '0', '0', '8', 8, 0, 0xFF, 42, 3, RequestRebootToConfiguration, 0x80, 42}},
        {"receiver calibration (a length, no data)", RequestReceiverCalibrate, 8, nullptr, Ok,
         Processor::DecodedPortWrite, {'@', '0', '0', '0', '8', 8, 0, 0xFF, 42, 3, RequestReceiverCalibrate, 0x80, 42}},
        {"AHRS configuration mode", RequestAhrsConfigMode, 0, nullptr, Ok, Processor::DecodedPortWrite,
         {'@', '0', '0', '0', '8', 8, 0, 0xFF, 42, 3, RequestAhrsConfigMode, 0x80, 42}},
        {"AHRS orientation reset, stored", RequestAhrsResetOrientation, 1, "\x01", Ok, Processor::DecodedPortWrite,
         {'@', '0', '0', '0', '9', 9, 0, 0xFF, 42, 4, RequestAhrsResetOrientation, 0x80, 42, 1}},
        {"magnetic filter period", RequestAhrsMagFilterPeriod, 4, "\x3c\0\0\0", Ok, Processor::DecodedPortWrite,
         {'@', '0', '0', '0', 'C', 12, 0, 0xFF, 42, 7, RequestAhrsMagFilterPeriod, 0x80, 42, 0x3c, 0, 0, 0}},
        {"AHRS gyros without their byte", RequestAhrsGyros, 1, nullptr, ErrBadArgument, {}, {}},
        {"a code no processing knows", 99, 8, nullptr, ErrUnknownConfig, {}, {}},
        {"cursor record", RequestCursorOutput, 83, record.data(), Ok, Processor::DecodedRawWrite, record},
        {"configuration above the packet limit", RequestSetUserConfig, static_cast<uint16_t>(big.size()), big.data(),
         ErrBadArgument, {}, {}},
        {"configuration without data", RequestSetUserConfig, 70, nullptr, ErrBadArgument, {}, {}},
        {"firmware without a type byte", RequestUpdateFirmware, 1, "x", ErrBadArgument, {}, {}},
        {"diver alarm acknowledgement", RequestDiverAlarmAck, 1, "\x05", Ok, Processor::DecodedPortWrite,
         {'@', '0', '0', '0', '9', 9, 0, 0xFF, 42, 4, RequestDiverAlarmAck, 0x80, 42, 5}},
        {"diver alarm acknowledgement without its unit", RequestDiverAlarmAck, 1, nullptr, ErrBadArgument, {}, {}},
        // The hub's data outputs: a fix and a heading record, whole, and the routing.
        {"fix to the outputs", RequestFixToOutputs, 199, fix.data(), Ok, Processor::DecodedPortWrite,
         packetFor42(44, fix)},
        {"fix to the outputs announcing more than its record", RequestFixToOutputs, 250, fix.data(), ErrBadArgument,
         {}, {}},
        {"fix to the outputs cut short", RequestFixToOutputs, 198, fix.data(), ErrBadArgument, {}, {}},
        {"fix to the outputs without its record", RequestFixToOutputs, 199, nullptr, ErrBadArgument, {}, {}},
        {"heading to the outputs", RequestHeadingToOutputs, 112, heading.data(), Ok, Processor::DecodedPortWrite,
         packetFor42(45, heading)},
        {"heading to the outputs announcing a fix's length", RequestHeadingToOutputs, 199, heading.data(),
         ErrBadArgument, {}, {}},
        {"routing", ConfigRouting, 296, routing.data(), Ok, Processor::DecodedPortWrite, packetFor42(9, routing)},
        {"routing announcing more than its block", ConfigRouting, 300, routing.data(), ErrBadArgument, {}, {}},
        {"routing without its block", ConfigRouting, 296, nullptr, ErrBadArgument, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V4PacketProcessor processor;
        // The header's length describes the data behind the pointer, while configure() is given
        // the size of this struct. The request only borrows the data, so the buffers above have to
        // outlive the loop.
        const PointerConfig request{{c.length, c.kind, 42}, c.data};
        std::vector<DecodedItem> items;
        EXPECT_EQ(processor.configure(sizeof(request), &request, items), c.status);
        // A refusal must leave the list untouched, so the caller never finds a partly made packet
        // in it.
        if (c.status != Ok) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, c.type);
        EXPECT_EQ(items[0].bytes, c.bytes);
    }
}

// The navigation hub's reports: the fix and the diagnostics record are
// items of the whole packet, the others of the record they carry; a report
// from another node or shorter than its record is refused.
TEST(V4Packets, NavigationHubReportsBecomeItemsOfTheirRecords)
{
    // Where wholePacket is false, itemSize is the packet's length less its 8-byte head: a ping
    // notice of 12 gives 4, a position of 344 gives 336. Diver status is the exception: its 5
    // bytes are padded to 8.
    struct Case {
        const char* name;
        uint8_t messageType;
        uint8_t node;
        size_t length;
        bool taken;
        Processor::EProcessorDecodedType type;
        size_t itemSize;
        bool wholePacket;
    } cases[] = {
        {"fix", HubPositionFix, 90, 199, true, Processor::DecodedNavFix, 199, true},
        {"fix of the wrong size", HubPositionFix, 90, 198, false, {}, 0, false},
        {"fix of another node", HubPositionFix, 2, 199, false, {}, 0, false},
        {"ping notice", HubPingNotice, 90, 12, true, Processor::DecodedPingNotice, 4, false},
        {"short ping notice", HubPingNotice, 90, 11, false, {}, 0, false},
        {"interrogation status", HubInterrogationStatus, 90, 16, true, Processor::DecodedInterrogationStatus, 8, false},
        {"diver status", HubDiverStatus, 90, 13, true, Processor::DecodedDiverStatus, 8, false},
        {"short diver status", HubDiverStatus, 90, 12, false, {}, 0, false},
        {"raw AHRS sample", HubAhrsRawSample, 90, 72, true, Processor::DecodedAhrsRawRecord, 64, false},
        {"heading", HubHeading, 90, 120, true, Processor::DecodedHeadingRecord, 112, false},
        {"position", HubPosition, 90, 344, true, Processor::DecodedGpsRecord, 336, false},
        {"short position", HubPosition, 90, 343, false, {}, 0, false},
        {"diagnostics", HubDiagnostics, 90, 40, true, Processor::DecodedNavDiagnostics, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V4PacketProcessor processor;
        auto p = packet(c.messageType, c.node, c.length);
        // Every byte after the head holds its own index, modulo 256, so the comparisons below show
        // where in the packet an item's bytes came from. The head stays as packet() wrote it.
        for (size_t i = 8; i < p.size(); ++i)
            p[i] = static_cast<uint8_t>(i);
        const auto bytes = framed(p);
        std::vector<DecodedItem> items;
        processor.process(bytes.data(), bytes.size(), 2, items);
        if (!c.taken) {
            EXPECT_TRUE(items.empty());
            // One whole frame is passed in a single call, so the count is exact here, unlike in
            // the split stream above.
            EXPECT_EQ(processor.counts().refused, 1u);
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, c.type);
        // Fatal, because the std::equal below walks the packet by the item's size and relies on
        // that size being right.
        ASSERT_EQ(items[0].bytes.size(), c.itemSize);
        if (c.wholePacket) {
            EXPECT_EQ(items[0].bytes, p);
        } else if (c.type == Processor::DecodedDiverStatus) {
            // Packet bytes 8 to 12 are the five the report carries; two zeros follow, and the last
            // byte is the node the report came from, 90.
            const std::vector<uint8_t> padded{8, 9, 10, 11, 12, 0, 0, 90};
            EXPECT_EQ(items[0].bytes, padded);
        } else {
            EXPECT_TRUE(std::equal(items[0].bytes.begin(), items[0].bytes.end(), p.begin() + 8));
        }
    }
}

} // namespace

// The altimeter-with-attitude unit's own commands become packets for node 45;
// the parameters go whole and only whole, and other nodes do not take them.
TEST(V4Packets, TheAltimeterWithAttitudeUnitsCommandsReachNode45)
{
    // Two bytes that are not zero, far apart, so that a shifted or blank copy of the block differs
    // from it.
    std::vector<uint8_t> params(84, 0);
    params[5] = 1;
    params[60] = 'S';
    // packetStart covers the 5 frame bytes and the 8-byte head. For the parameters, 84 + 8 is 92,
    // hence "@005C", and byte 4 is 92 - 5 = 87. A command sent to node 44 is answered as an
    // unknown configuration, not as a bad argument.
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t node;
        uint16_t length;
        const void* data;
        uint32_t status;
        std::vector<uint8_t> packetStart;
    } cases[] = {
        {"online", 16, 45, 8, nullptr, Ok, {'@', '0', '0', '0', '8', 8, 0, 0xFF, 45, 3, 16, 0x80, 45}},
        {"pass-through", 21, 45, 8, nullptr, Ok, {'@', '0', '0', '0', '8', 8, 0, 0xFF, 45, 3, 21, 0x80, 45}},
        {"parameters", 23, 45, 84, params.data(), Ok, {'@', '0', '0', '5', 'C', 92, 0, 0xFF, 45, 87, 23, 0x80, 45}},
        {"parameters cut short", 23, 45, 83, params.data(), ErrBadArgument, {}},
        {"parameters without data", 23, 45, 84, nullptr, ErrBadArgument, {}},
        {"online for another node", 16, 44, 8, nullptr, ErrUnknownConfig, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V4PacketProcessor processor;
        const PointerConfig request{{c.length, c.kind, c.node}, c.data};
        std::vector<DecodedItem> items;
        EXPECT_EQ(processor.configure(sizeof(request), &request, items), c.status);
        if (c.status != Ok) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].type, Processor::DecodedPortWrite);
        // Has to come before the comparison, which would otherwise read past the end of a shorter
        // item.
        ASSERT_GE(items[0].bytes.size(), c.packetStart.size());
        EXPECT_EQ(std::vector<uint8_t>(items[0].bytes.begin(), items[0].bytes.begin() + c.packetStart.size()),
                  c.packetStart);
        if (c.kind == 23) {
            // Frame, head and block add up to 97 bytes, and the block starts at 5 + 8 = 13. The
            // exact size shows that nothing follows the parameters.
            ASSERT_EQ(items[0].bytes.size(), 5u + 8u + 84u);
            EXPECT_EQ(std::vector<uint8_t>(items[0].bytes.begin() + 13, items[0].bytes.end()), params);
        }
    }
}
