// The positioning records at their byte offsets: a fix read from fixture
// bytes, the user-configuration blocks' initial heads and equality, the AHRS
// block's wire form, the data-output routing as the hub gets it and the diver
// statuses that raise an alarm.
#include "devices/positioning/records/NavAhrsConfig.h"
#include "devices/positioning/records/NavConfigOf.h"
#include "devices/positioning/records/NavRecords.h"
#include "devices/positioning/records/OutputRoutingWire.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace positioning;

namespace {

// Copies the value's bytes in host order with memcpy, because record fields sit at odd offsets
// such as 85 and 87 where a typed pointer write would be misaligned. Nothing checks bounds: the
// caller sizes the buffer to at least at + sizeof(T).
template <typename T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof(T));
}

TEST(NavRecords, AFixIsReadAtItsOffsetsAndNeedsAllItsBytes)
{
    // 199 bytes is exactly one fix record. The 0xEE fill makes a field read from a wrong offset
    // show up as a nonsense value instead of a plausible zero.
    std::vector<std::uint8_t> b(199, 0xEE);
    b[10] = 90;
    b[19] = 1;
    put<std::uint16_t>(b, 85, 16);
    put<double>(b, 87, 1.5);
    put<double>(b, 95, -2.5);
    put<double>(b, 103, 3.5);
    put<double>(b, 143, 3.0);
    put<double>(b, 151, 4.0);
    put<double>(b, 159, 12.0);
    // Longitude comes before latitude in the record: 167 holds the longitude, 175 the latitude and
    // 183 the depth.
    put<double>(b, 167, -2.1);
    put<double>(b, 175, 57.1);
    put<double>(b, 183, 21.0);
    const auto fix = recordFrom<ZeRavQXNavDataMsg>(b.data(), b.size());
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->sourceNode(), 90);
    EXPECT_TRUE(fix->replyOk());
    EXPECT_EQ(fix->trackedUnit(), 16);
    EXPECT_DOUBLE_EQ(fix->relativeX(), 1.5);
    EXPECT_DOUBLE_EQ(fix->relativeY(), -2.5);
    EXPECT_DOUBLE_EQ(fix->relativeZ(), 3.5);
    EXPECT_DOUBLE_EQ(fix->offsetX(), 3.0);
    EXPECT_DOUBLE_EQ(fix->offsetY(), 4.0);
    EXPECT_DOUBLE_EQ(fix->offsetZ(), 12.0);
    EXPECT_DOUBLE_EQ(fix->longitude(), -2.1);
    EXPECT_DOUBLE_EQ(fix->latitude(), 57.1);
    EXPECT_DOUBLE_EQ(fix->depth(), 21.0);
    EXPECT_TRUE(fix->hasGeographicPosition());
    EXPECT_EQ(fix->bytes[0], 0xEE) << "unread bytes are carried";
    // One byte short gives no record at all rather than a partly filled one, and a null pointer is
    // refused even when the length given is sufficient.
    EXPECT_FALSE(recordFrom<ZeRavQXNavDataMsg>(b.data(), 198));
    EXPECT_FALSE(recordFrom<ZeRavQXNavDataMsg>(nullptr, 199));

    ZeRavQXNavDataMsg made;
    // With both leading coordinates zero the record counts as having no geographic position,
    // although the third value is 5.0.
    made.setPosition(0.0, 0.0, 5.0);
    EXPECT_FALSE(made.hasGeographicPosition());
}

TEST(NavRecords, UserBlocksStartWithTheInitialHeadAndCompareWhole)
{
    const std::uint8_t head[46] = {0xFF, 0x00, 0x34, 0x12, 0, 0, 15,   0, 0, 0, 0, 0, 5, 0, 4, 0,
                                   2,    0,    2,    0,    3, 0, 3,    0, 7, 0, 0, 0, 0, 0, 0, 0,
                                   0,    0,    3,    0,    3, 0, 0,    0, 0, 0, 0, 0, 0, 0};
    const WayholdUserCfg hub;
    // Only the 46 head bytes are compared here; the block itself runs on to 153 bytes.
    EXPECT_EQ(std::memcmp(hub.bytes.data(), head, sizeof(head)), 0);
    EXPECT_EQ(hub.bytes[46], 0);
    EXPECT_EQ(hub.marker(), 0xFF);
    const PipitSenUserCfg attitude;
    EXPECT_EQ(std::memcmp(attitude.bytes.data(), head, sizeof(head)), 0);
    const NavAHRSUserCfg ahrs;
    EXPECT_EQ(std::memcmp(ahrs.cfgHead.data(), head, sizeof(head)), 0);
    EXPECT_EQ(ahrs.deviceChar, '*');
    EXPECT_EQ(ahrs.calculateFromRaw, 1);

    WayholdUserCfg changed = hub;
    EXPECT_EQ(changed, hub);
    // Index 152 is the end of the 153-byte block. Flipping a bit guarantees a difference whatever
    // value the byte held, so an equality that stopped early would be caught.
    changed.bytes[152] ^= 1;
    EXPECT_NE(changed, hub) << "the last byte counts";
    PipitSenUserCfg other = attitude;
    other.bytes[177] = 9;
    EXPECT_NE(other, attitude);
}

TEST(NavRecords, HubBlockFieldsAndTheReplyItCameIn)
{
    // 161 bytes are the 8-byte message head plus the 153-byte configuration block.
    std::vector<std::uint8_t> reply(161, 0);
    reply[5] = 6;
    reply[7] = 90;
    // Each byte holds its own index in the reply, so block byte k must read k + 8: byte 0 gives 8
    // and byte 152 gives 160. A block taken from the wrong start would shift all of them.
    for (std::size_t i = 8; i < reply.size(); ++i)
        reply[i] = static_cast<std::uint8_t>(i);
    // These two writes must follow the loop, which would otherwise overwrite them. The character
    // '0' at block byte 46 is what isZephalNav200() is expected to recognise.
    reply[8 + 46] = '0';
    put<std::uint32_t>(reply, 8 + 138, 123456);
    const auto message = recordFrom<WayholdBBUserMsg>(reply.data(), reply.size());
    ASSERT_TRUE(message);
    const WayholdUserCfg config = message->config();
    EXPECT_TRUE(config.isZephalNav200());
    EXPECT_EQ(config.serialNumber(), 123456u);
    EXPECT_EQ(config.bytes[0], 8);
    EXPECT_EQ(config.bytes[152], 160);
    EXPECT_FALSE(recordFrom<WayholdBBUserMsg>(reply.data(), 160));
}

TEST(NavRecords, TheAhrsBlockKeepsItsNameInAFixedSlotOnTheWire)
{
    NavAHRSUserCfg c;
    // The two halves are joined as four hex digits each with leading zeros kept, so 0x00AB and
    // 0x12CD read "00AB12CD".
    c.serialHigh = 0x00AB;
    c.serialLow = 0x12CD;
    c.rateDivider = 1152;
    c.ratePrescaler = 9;
    c.modelName = "MTi-30-AHRS-2A5G4-DK-long-name";
    c.fwMajor = 1;
    c.fwMinor = 2;
    c.fwPatch = 3;
    c.fwBuild = 44;
    c.fwRevision = 55;
    // 0x1FF does not fit in one byte, so the round trip below fails if the field is narrowed on
    // the wire.
    c.selfTest = 0x1FF;
    c.ahrsOptions = 0x90;
    c.outputFormat = 16;
    c.filterSelect = 41;
    c.outputFormatFirst = 1;
    // The carried bytes get non-zero values so that the comparison after the round trip notices if
    // they are dropped.
    c.carried55[3] = 7;
    c.carried213[15] = 8;
    EXPECT_EQ(c.serialText(), "00AB12CD");
    EXPECT_DOUBLE_EQ(c.outputRateHz(), 10.0);

    const auto wire = c.toWire();
    EXPECT_EQ(wire.size(), 236u);
    EXPECT_EQ(wire[46], '*');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wire[165])), "MTi-30-AHRS-2A5G4-DK-lo") << "cut to 23 bytes";
    EXPECT_EQ(wire[188], 0) << "NUL-terminated in its slot";
    EXPECT_EQ(wire[189], 1);
    EXPECT_EQ(wire[210], 16);
    EXPECT_EQ(wire[211], 41);
    EXPECT_EQ(wire[234], 1);
    EXPECT_EQ(wire[235], 1);

    // Eight head bytes precede the block in a reply, making 244 bytes; leaving out the last one
    // must make the read fail.
    std::vector<std::uint8_t> reply(8, 0);
    reply.insert(reply.end(), wire.begin(), wire.end());
    const auto back = NavAHRSBBUserMsg::fromWire(reply.data(), reply.size());
    ASSERT_TRUE(back);
    // The 30-character name is the one field that does not survive the trip whole, so the expected
    // block differs from c only there.
    NavAHRSUserCfg expected = c;
    expected.modelName = "MTi-30-AHRS-2A5G4-DK-lo";
    EXPECT_EQ(back->config, expected);
    EXPECT_FALSE(NavAHRSBBUserMsg::fromWire(reply.data(), reply.size() - 1));

    // A name that fills its slot without a NUL is read no further than the slot.
    auto full = wire;
    // This overwrites the closing NUL at 188 too. Byte 189 holds the firmware major number 1, not
    // a NUL, so a read that searched for the terminator would run on past the slot.
    std::memset(&full[165], 'x', 24);
    const auto read = NavAHRSUserCfg::fromWire(full.data(), full.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modelName, std::string(24, 'x'));
}

TEST(NavRecords, DistressStatusesAreThreeFourAndSeven)
{
    // The loop goes beyond 7 so that 8 and 9 are checked as neither known nor distress.
    for (std::uint8_t status = 0; status < 10; ++status) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(int(status));
        EXPECT_EQ(isDistressStatus(status), status == 3 || status == 4 || status == 7);
        EXPECT_EQ(isKnownDiverStatus(status), status <= 7);
    }
    const USBLDiverStatusRec r = USBLDiverStatusRec::of(12, 4);
    EXPECT_EQ(r.trackedUnit(), 12);
    EXPECT_EQ(r.status(), 4);
}

TEST(NavRecords, TheProcessingConfigurationCarriesTheSettingsAndTheOfflineFlag)
{
    devset::DeviceZephalNavSettings s;
    s.unitIds = {0, 3, 16, 20};
    s.range = 150.0f;
    s.headingSource = "Compass - 2";
    s.transducerROffset = 30.0;
    const Processor::NavConfig c = navConfigOf(s, true);
    EXPECT_EQ(c.modemIds, s.unitIds);
    EXPECT_FLOAT_EQ(c.range, 150.0f);
    EXPECT_EQ(c.headingSource, "Compass - 2");
    EXPECT_DOUBLE_EQ(c.transducerROffset, 30.0);
    EXPECT_EQ(c.offline, 1);
    EXPECT_EQ(navConfigOf(s, false).offline, 0);
    // The id set becomes flags indexed by unit number, so unit 1, which is not in the set, reads
    // false.
    const auto selected = selectedUnits(s.unitIds);
    EXPECT_TRUE(selected[0] && selected[3] && selected[16]);
    EXPECT_FALSE(selected[1]);
}

} // namespace

namespace {

// Reads four bytes in host order through memcpy, with no bounds check: in the 296-byte routing the
// last valid offset is 292.
std::uint32_t word(const OutputRoutingWire& w, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, w.data() + at, sizeof(v));
    return v;
}

} // namespace

// The routing's 296 bytes: the lead byte padded to a word, four 72-byte
// outputs from byte 4 with their fields at their offsets, the port name a
// NUL-terminated text in its 24-byte slot, and the output last edited at 292.
TEST(NavRecords, TheOutputRoutingGoesToTheHubInItsWireLayout)
{
    devset::OutputRouting routing;
    routing.leadByte = 90;
    routing.activeSlot = 2;
    // Values vary with the output's index so that swapped outputs or fields show up in the checks,
    // for instance baud rates 9600, 19200, 28800 and 38400.
    for (int i = 0; i < 4; ++i) {
        RuzI4Viz::RemV4OutputConfig& e = routing.entries[static_cast<std::size_t>(i)];
        e.enabled = i % 2 == 0;
        // Only modes 0 and 3 are used because they are sent unchanged; a stored 1 would arrive as
        // 2.
        e.outputMode = i == 3 ? 3 : 0;
        e.outputFormat = 4 + i;
        e.commsMode = i == 1 ? 1 : 3;
        e.flag = i != 2;
        e.setting = 30 + i;
        e.baudRate = 9600 * (i + 1);
        e.port = i == 0 ? "/dev/pts/17" : (i == 1 ? "UDP" : "<None>");
        e.udpHost = app::storedAddress(127, 0, 0, static_cast<std::uint8_t>(1 + i));
        e.addressMask = 0x00FFFFFFu;
        e.secondUdpPort = 52905u + static_cast<std::uint32_t>(i);
        e.udpPort = 10110u + static_cast<std::uint32_t>(i);
        e.imageCompression = static_cast<std::uint32_t>(i);
    }
    const OutputRoutingWire w = outputRoutingWire(routing);
    ASSERT_EQ(w.size(), 296u);
    EXPECT_EQ(w[0], 90);
    EXPECT_EQ(w[1] | w[2] | w[3], 0) << "the lead byte's padding";
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The outputs start at 4, 76, 148 and 220, and the last one ends at 292, where the active
        // slot follows.
        const std::size_t at = 4 + 72 * i;
        EXPECT_EQ(word(w, at + 0), i % 2 == 0 ? 1u : 0u) << "enabled";
        EXPECT_EQ(word(w, at + 4), i == 3 ? 3u : 0u) << "mode";
        EXPECT_EQ(word(w, at + 8), 4 + i) << "format";
        EXPECT_EQ(word(w, at + 12), i == 1 ? 1u : 3u) << "comms mode";
        EXPECT_EQ(word(w, at + 16), i != 2 ? 1u : 0u) << "address byte";
        EXPECT_EQ(word(w, at + 20), 30 + i) << "word";
        EXPECT_EQ(word(w, at + 24), 9600 * (i + 1)) << "baud rate";
        // The explicit length keeps the NULs in the string, so the whole slot is compared:
        // "/dev/pts/17" must be followed by 13 zero bytes, with nothing left over behind the name.
        const std::string name(reinterpret_cast<const char*>(w.data() + at + 28), 24);
        const std::string expected = i == 0 ? "/dev/pts/17" : (i == 1 ? "UDP" : "<None>");
        EXPECT_EQ(name, expected + std::string(24 - expected.size(), '\0')) << "port name slot";
        EXPECT_EQ(word(w, at + 52), app::storedAddress(127, 0, 0, static_cast<std::uint8_t>(1 + i)));
        EXPECT_EQ(w[at + 52], 127) << "first octet in the lowest byte";
        EXPECT_EQ(word(w, at + 56), 0x00FFFFFFu) << "mask";
        EXPECT_EQ(word(w, at + 60), 52905 + i) << "second port";
        EXPECT_EQ(word(w, at + 64), 10110 + i) << "UDP port";
        EXPECT_EQ(word(w, at + 68), i) << "image compression";
    }
    EXPECT_EQ(static_cast<std::int32_t>(word(w, 292)), 2) << "the output last edited";

    // A name longer than its slot keeps the slot's closing NUL.
    routing.entries[0].port = std::string(40, 'p');
    const OutputRoutingWire cut = outputRoutingWire(routing);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.data() + 4 + 28)), std::string(23, 'p'));
    routing.activeSlot = -1;
    // The slot is a signed 32-bit value, so -1 appears as all bits set when read as an unsigned
    // word.
    EXPECT_EQ(word(outputRoutingWire(routing), 292), 0xFFFFFFFFu) << "no output last edited";
}

// The routing numbers the modes "ASCII" 0, "Hex" 1, "Binary" 2, "CSV" 3; the
// positioning outputs' mode combo once stored binary as its index 1.
TEST(NavRecords, OutputModesReachTheHubInTheRoutingsNumbering)
{
    // Stored 1 and 2 both go out as binary, 2, so none of these stored values reaches the hub as
    // "Hex".
    const struct {
        int stored;
        std::uint32_t sent;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(routedOutputMode(c.stored), c.sent);
        devset::OutputRouting routing;
        // The last output is used, so its mode word lies at 4 + 216 + 4 = 224.
        routing.entries[3].outputMode = c.stored;
        EXPECT_EQ(word(outputRoutingWire(routing), 4 + 72 * 3 + 4), c.sent);
    }
}
