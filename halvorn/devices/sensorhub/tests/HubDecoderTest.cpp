// What the hub's node makes of each bus message, including messages that are
// short, truncated or point at records too small for what they claim.
#include "HubMessages.h"

#include "devices/sensorhub/model/HubMessageDecoder.h"

#include "console/ConsoleMessages.h"

#include <Qt>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace gui::sensorhub;
using namespace hubtest;

namespace {

// Passed to decodeHubMessage() as the receiving node. A Message starts with it as its sender too,
// so a case counts as the node's own unless fromNode() changes it.
constexpr rdx::UInt16 kOwnNode = 37;
// Matches the node address that versionReply() and reply() write by default, since the version
// case reads 252 back. The cases use 251 and 253 for other units and 253 for another device.
constexpr std::uint16_t kDeviceId = 252;

// A message together with the record it points to, both kept alive for the call.
struct Message {
    rdx::UInt32 node = kOwnNode;
    rdx::UInt32 type = 0;
    std::vector<char> bytes;
    // The bytes hold only the raw address of the record. Sharing ownership here keeps that address
    // valid while a Message is copied into a Case and into the table. It is null for messages that
    // carry no record.
    std::shared_ptr<Bytes> record;
};

// A status carries its fields in the message itself, so there is no record to keep alive.
Message status(std::int32_t code, std::uint16_t id, std::uint32_t state)
{
    return {kOwnNode, console::MsgDeviceStatus, statusMessage(code, id, state), nullptr};
}

Message block(rdx::UInt32 type, std::uint8_t kind, Bytes record)
{
    // The record moves to its shared place first and its address is taken afterwards. Taking the
    // address of the parameter instead would leave the message pointing at a vector that ends with
    // this call.
    auto kept = std::make_shared<Bytes>(std::move(record));
    return {kOwnNode, type, blockMessage(kind, kept->data(), static_cast<std::uint16_t>(kept->size())), kept};
}

Message programming(const ProgrammingStatusRecord& record)
{
    // The record travels as its raw memory, so the decoder is given the struct's own layout and
    // exact size.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&record);
    return block(console::MsgFirmwareStatus, 0x67, Bytes(b, b + sizeof(record)));
}

Message truncated(Message m, std::size_t size)
{
    // Only the message shrinks; the record and the lengths written inside the bytes keep their
    // values. A 32-byte block cut to 31 therefore still claims 32 in its header.
    m.bytes.resize(size);
    return m;
}

Message fromNode(Message m, rdx::UInt32 node)
{
    m.node = node;
    return m;
}

// The block's own length field disagrees with the bytes delivered.
Message lengthSkewed(Message m)
{
    // The length is a four-byte field at offset 2, read and written with memcpy because that
    // position need not be aligned. For a full block it goes from 32 to 33 while 32 bytes are
    // delivered.
    std::uint32_t length = 0;
    std::memcpy(&length, m.bytes.data() + 2, sizeof(length));
    ++length;
    std::memcpy(m.bytes.data() + 2, &length, sizeof(length));
    return m;
}

// The claimed length is one that would be accepted with a real record, such as 78 for a
// configuration reply, so the null pointer is the only reason left to reject the message.
Message nullRecord(rdx::UInt32 type, std::uint8_t kind, std::uint16_t claimed)
{
    return {kOwnNode, type, blockMessage(kind, nullptr, claimed), nullptr};
}

using Check = std::function<void(const DecodedHubMessage&)>;

struct Case {
    std::string name;
    Message message;
    DecodedHubMessage::Kind expected;
    // May be null, which is how the cases expecting Nothing are written; the test looks before
    // calling it.
    Check check;
};

// Most rejected cases differ from an accepted one in a single respect, so a failure points at one
// rule. The key reports show the priority of the bits: 0x600 is 0x400 and 0x200 together and gives
// F1 alone, 0x200 gives F2, and 0x1FF sets only lower bits and gives nothing.
std::vector<Case> cases()
{
    using K = DecodedHubMessage;
    // Both changed bytes are 0 in a default configuration, so the comparison cannot succeed on an
    // untouched one. Byte 69 is also the last byte, which catches a copy that stops early.
    TidewellUserCfg config;
    config.bytes[69] = 1;
    config.bytes[47] = 0x31;
    return {
        {"alive status of the hub's generic device", status(29, kDeviceId, 1), K::Alive,
         [](const K& d) { EXPECT_TRUE(d.alive); }},
        {"lost status of the hub's generic device", status(29, kDeviceId, 0), K::Alive,
         [](const K& d) { EXPECT_FALSE(d.alive); }},
        {"status with another status code", status(24, kDeviceId, 1), K::Nothing, nullptr},
        {"status of another device", status(29, kDeviceId + 1, 1), K::Nothing, nullptr},
        {"status one byte short", truncated(status(29, kDeviceId, 1), 35), K::Nothing, nullptr},
        {"status from another node", fromNode(status(29, kDeviceId, 1), kOwnNode + 1), K::Nothing, nullptr},

        {"version reply", block(console::MsgV4Reply, 3, versionReply(3)), K::Version,
         [](const K& d) {
             // The multi-byte fields are stored low byte first: 78 56 34 12 from byte 12 reads as
             // 0x12345678, and CD AB from byte 16 as 0xABCD.
             EXPECT_EQ(d.version.programVersion(), 3);
             EXPECT_EQ(d.version.programSize(), 0x12345678u);
             EXPECT_EQ(d.version.programChecksum(), 0xABCD);
             EXPECT_EQ(d.version.nodeAddress(), 252);
         }},
        {"version reply one byte short", block(console::MsgV4Reply, 3, reply(1, 18)), K::Nothing, nullptr},
        {"version reply from another unit is still passed on", block(console::MsgV4Reply, 3, versionReply(2, 253)),
         K::Version, [](const K& d) { EXPECT_EQ(d.version.nodeAddress(), 253); }},
        {"reply of another kind than a RemV4 reply", block(console::MsgV4Reply, 4, versionReply(3)), K::Nothing,
         nullptr},
        {"configuration reply", block(console::MsgV4Reply, 3, configReply(config)), K::UserConfig,
         [config](const K& d) { EXPECT_TRUE(d.userConfig.config() == config); }},
        {"configuration reply one byte short", block(console::MsgV4Reply, 3, reply(6, 77)), K::Nothing, nullptr},
        {"configuration reply of another unit", block(console::MsgV4Reply, 3, reply(6, 78, 251)), K::Nothing,
         nullptr},
        {"FPGA version reply", block(console::MsgV4Reply, 3, fpgaReply(2, 7, 0x1234)), K::FpgaVersion,
         [](const K& d) {
             // These come from bytes 8, 17 and 15 to 16 of the reply. The checksum has its low
             // byte first, so 34 12 reads as 0x1234.
             EXPECT_EQ(d.fpgaVersion.fpgaValue(), 2);
             EXPECT_EQ(d.fpgaVersion.fpgaVersion(), 7);
             EXPECT_EQ(d.fpgaVersion.fpgaChecksum(), 0x1234);
         }},
        {"FPGA version reply one byte short", block(console::MsgV4Reply, 3, reply(57, 21)), K::Nothing, nullptr},
        {"FPGA calibration reply is copied whole", block(console::MsgV4Reply, 3, reply(63, 9)), K::FpgaCalibration,
         [](const K& d) {
             // Fatal on a wrong size, because the next line reads the ninth byte.
             ASSERT_EQ(d.calibration.bytes.size(), 9);
             // reply() fills byte i with 0x40 + i, so the last of nine bytes, index 8, is 0x48.
             EXPECT_EQ(static_cast<std::uint8_t>(d.calibration.bytes[8]), 0x48);
         }},
        {"reply of an id the hub does not use", block(console::MsgV4Reply, 3, reply(2, 40)), K::Nothing, nullptr},
        {"reply shorter than its prefix", block(console::MsgV4Reply, 3, reply(1, 7)), K::Nothing, nullptr},
        {"reply without a record", nullRecord(console::MsgV4Reply, 3, 78), K::Nothing, nullptr},
        {"reply block one byte short", truncated(block(console::MsgV4Reply, 3, versionReply(3)), 31), K::Nothing,
         nullptr},
        {"reply block whose length field disagrees", lengthSkewed(block(console::MsgV4Reply, 3, versionReply(3))),
         K::Nothing, nullptr},
        {"reply block of 8 bytes", truncated(block(console::MsgV4Reply, 3, versionReply(3)), 8), K::Nothing, nullptr},

        {"alive status copies its packet", block(console::MsgDecodedReply, 0x66, alivePacket(0x80)), K::V4Status,
         [](const K& d) {
             EXPECT_EQ(d.status.packet.size(), 20);
             // The request is bit 0x80 of byte 15. The next case sends 15 bytes of 0xFF, whose
             // last index is 14, so the bit is absent and must read as not set.
             EXPECT_TRUE(d.status.asksForConfiguration());
         }},
        {"alive status of a packet too short for the request bit", block(console::MsgDecodedReply, 0x66, Bytes(15, 0xFF)),
         K::V4Status, [](const K& d) { EXPECT_FALSE(d.status.asksForConfiguration()); }},
        {"alive status block one byte short", truncated(block(console::MsgDecodedReply, 0x66, alivePacket(0x80)), 31),
         K::Nothing, nullptr},

        {"programming status", programming(programmingRecord("Erasing flash", 40, 5)), K::Programming,
         [](const K& d) {
             EXPECT_EQ(d.programming.text, "Erasing flash");
             EXPECT_EQ(d.programming.percent, 40u);
             EXPECT_EQ(d.programming.state, 5);
         }},
        {"programming status text without a terminator stays inside the record",
         programming([] {
             ProgrammingStatusRecord r = programmingRecord("", 100, 2);
             // programmingRecord() leaves a final zero in the text, so the fill has to come after
             // it. With all 256 characters set, a reader looking for a terminator would run on
             // into the percent field.
             std::memset(r.text, 'x', sizeof(r.text));
             return r;
         }()),
         K::Programming, [](const K& d) { EXPECT_EQ(d.programming.text, std::string(256, 'x')); }},
        {"programming message carrying a raw packet", block(console::MsgFirmwareStatus, 0x67, reply(12, 40)),
         K::Nothing, nullptr},
        {"programming message without a record", nullRecord(console::MsgFirmwareStatus, 0x67, 264), K::Nothing,
         nullptr},

        {"key report with both keys gives F1 only", block(31, 8, keyReport(0x600)), K::Key,
         [](const K& d) { EXPECT_EQ(d.key, Qt::Key_F1); }},
        {"key report of F2", block(31, 8, keyReport(0x200)), K::Key, [](const K& d) { EXPECT_EQ(d.key, Qt::Key_F2); }},
        {"key report without a key bit", block(31, 8, keyReport(0x1FF)), K::Nothing, nullptr},
        {"key report one byte short", block(31, 8, keyReport(0x400, 13)), K::Nothing, nullptr},
        {"key report of another kind", block(31, 3, keyReport(0x400)), K::Nothing, nullptr},
        {"key report of another reply id", block(31, 8, reply(12, 14)), K::Nothing, nullptr},

        {"sensor data is not the hub's", block(console::MsgV4Data, 0, Bytes(8, 'a')), K::Nothing, nullptr},
        {"empty message", Message {kOwnNode, console::MsgV4Reply, {}, nullptr}, K::Nothing, nullptr},
    };
}

} // namespace

TEST(HubDecoder, EachMessageGivesWhatItCarriesOrNothing)
{
    // The temporary table lives until the loop ends, and with it the records that the messages
    // point to.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The delivered bytes are a copy of exactly the message's size.
        const std::unique_ptr<char[]> delivered(new char[std::max<std::size_t>(c.message.bytes.size(), 1)]);
        // At least one byte is allocated, so the empty message arrives as size 0 with a non-null
        // pointer. A null pointer has its own test below.
        std::copy(c.message.bytes.begin(), c.message.bytes.end(), delivered.get());
        const DecodedHubMessage decoded =
            decodeHubMessage(c.message.node, c.message.type, static_cast<rdx::UInt32>(c.message.bytes.size()),
                             delivered.get(), kOwnNode, kDeviceId);
        EXPECT_EQ(decoded.kind, c.expected);
        // The payload is looked at only when the kind is right; after a mismatch it would only add
        // misleading failures.
        if (c.check && decoded.kind == c.expected)
            c.check(decoded);
    }
}

TEST(HubDecoder, NullMessageGivesNothing)
{
    // 32 is the full size of a block, so the size gives no reason to reject the message and the
    // null pointer has to.
    EXPECT_EQ(decodeHubMessage(kOwnNode, console::MsgV4Reply, 32, nullptr, kOwnNode, kDeviceId).kind,
              DecodedHubMessage::Nothing);
}

TEST(HubRecords, DefaultConfigurationAndFieldsKeepTheBytesAroundThem)
{
    TidewellUserCfg config;
    EXPECT_EQ(config.marker(), 0xFF);
    EXPECT_EQ(config.arcNetBaudCode(), 4);
    EXPECT_EQ(config.auxBaudCode(), 3);
    EXPECT_EQ(config.bytes[2], 0x34);
    EXPECT_EQ(config.bytes[3], 0x12);
    for (std::size_t i = 46; i < TidewellUserCfg::kSize; ++i)
        EXPECT_EQ(config.bytes[i], 0) << i;

    // Port 2 has its mode in the low bits of byte 49. Setting mode 2 turns 0xA1 into 0xA2, so the
    // high half of the byte must survive the write.
    config.bytes[49] = 0xA1;
    EXPECT_EQ(config.portMode(2), 1);
    config.setPortMode(2, 2);
    EXPECT_EQ(config.bytes[49], 0xA2);
    // Stored low byte first: 0x0107 becomes 07 in byte 36 and 01 in byte 37, and the bytes on both
    // sides stay 0.
    config.setAuxBaudCode(0x0107);
    EXPECT_EQ(config.bytes[36], 0x07);
    EXPECT_EQ(config.bytes[37], 0x01);
    EXPECT_EQ(config.bytes[35], 0x00);
    EXPECT_EQ(config.bytes[38], 0x00);
    config.setPortMode(4, 1);   // no fifth port: nothing written
    // Port 2 is at byte 49, so an index of 4 would land here, just past the bytes of ports 0 to 3.
    EXPECT_EQ(config.bytes[51], 0);
}
