/*
 * Pins the wire format of the device messages from two sides. The layout tests set known field
 * values and compare the encoded bytes, or hand fixed bytes to a decoder, which catches a mistake
 * that encoder and decoder share. The round-trip tests run over the table from families(), where
 * via() hides each message type behind one function from bytes to re-encoded bytes. The same table
 * then serves to check that altered lengths and types are refused.
 */
#include "sonarsim/DeviceMessages.h"

#include <functional>
#include <gtest/gtest.h>

using namespace sonarsim;

namespace {
// Does no range check: `from + n` must not exceed the size, which is why several tests assert the
// size first.
Bytes slice(const Bytes& b, std::size_t from, std::size_t n)
{
    return Bytes(b.begin() + from, b.begin() + from + n);
}

// Uses link version 2 where the default headers in the layout tests carry 1, so the round trips
// also show that this byte is kept rather than filled in anew.
CommonHeader hostHeader(uint8_t t, uint16_t id, uint8_t destination = node::Node2)
{
    return CommonHeader { t, 2, id, 0, destination, 1 };
}
} // namespace

TEST(SonarsimDeviceLayout, NetworkConfigDefaults)
{
    NetworkConfig m;
    m.header.deviceId = 0x0102;
    // Words go out low byte first: device id 0x0102 becomes 02 01 at offset 2.
    EXPECT_EQ(encode(m), (Bytes { 0x31, 0x01, 0x02, 0x01, 0x00, 0x00, 0x02, 0x01, 0x0F, 0x0F, 0x00, 0x00, 0x16,
                                  0x05, 0x50, 0xC3, 0x00, 0x00, 0x00, 0x01, 0x10, 0x27 }));
}

TEST(SonarsimDeviceLayout, SerialConfigOfPortOne)
{
    SerialConfig m;
    m.port = 1;
    // Fields are packed without padding, so wide ones may start at odd offsets after the single
    // port byte. The last four bytes, 80 25 00 00, are 0x2580 = 9600.
    EXPECT_EQ(encode(m), (Bytes { 0xB6, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x16, 0x05, 0x50, 0xC3,
                                  0x00, 0x01, 0x10, 0x27, 0x00, 0x80, 0x25, 0x00, 0x00 }));
}

TEST(SonarsimDeviceLayout, MdioRegisterWrite)
{
    // One register write of value 0x1234 to address 5: entries 83, 16, value; 83, 17, address * 256 + 1.
    MdioMessage m;
    m.entries = { mdio::RegisterWrite, 16, 0x1234, mdio::RegisterWrite, 17, 0x0501 };
    const Bytes b = encode(m);
    // The length word at offset 8 counts itself as well as the entries: 2 + 6 * 2 = 14, hence 0E
    // 00. The entries follow as 16-bit words, so 0x0501 appears as 01 05.
    EXPECT_EQ(b, (Bytes { 0x32, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x0E, 0x00, 0x53, 0x00, 0x10, 0x00, 0x34,
                          0x12, 0x53, 0x00, 0x11, 0x00, 0x01, 0x05 }));
    const auto back = decodeMdio(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entries, m.entries);
}

TEST(SonarsimDeviceLayout, EmptyMdioListHasLengthTwo)
{
    const Bytes b = encode(MdioMessage {});
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(slice(b, 8, 2), (Bytes { 0x02, 0x00 }));
}

TEST(SonarsimDeviceLayout, MdioLengthWordMustMatchTheDatagram)
{
    MdioMessage m;
    m.entries = { mdio::SwitchToVdsl };
    Bytes b = encode(m);
    // One entry makes the length word 4, and the extra byte leaves 5 behind the header. It is
    // removed again so that the next checks fail for their own reason.
    b.push_back(0);
    EXPECT_FALSE(decodeMdio(b));
    b.pop_back();
    b[8] = 0xFF;   // claims more than the entry area holds
    b[9] = 0x0F;
    EXPECT_FALSE(decodeMdio(b));
    // A length of 3 leaves one byte after the length word, half an entry.
    b[8] = 3;      // odd
    b[9] = 0;
    EXPECT_FALSE(decodeMdio(b));
}

TEST(SonarsimDeviceLayout, AltIpAddressPutsTheFirstOctetLast)
{
    AltIpAddress m;
    m.address = { 10, 1, 2, 3 };
    m.mask = { 255, 255, 255, 128 };
    const Bytes b = encode(m);
    // The total is 24 bytes up to the end of the mask plus 128 more, which are zero by default.
    ASSERT_EQ(b.size(), 152u);
    EXPECT_EQ(slice(b, 8, 4), (Bytes { 2, 0, 0, 0 }));
    EXPECT_EQ(slice(b, 16, 4), (Bytes { 3, 2, 1, 10 }));
    EXPECT_EQ(slice(b, 20, 4), (Bytes { 128, 255, 255, 255 }));
    EXPECT_EQ(slice(b, 24, 128), Bytes(128, 0));
}

TEST(SonarsimDeviceLayout, ProgramDeviceIdWords)
{
    ProgramDeviceId m;
    m.newId = 0x1234;
    m.word20 = 1;
    const Bytes b = encode(m);
    // The slice starts at offset 8, so index 8 in it is offset 16, where the new id sits, and
    // index 12 is offset 20, the place `word20` is named after.
    EXPECT_EQ(slice(b, 8, 20), (Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST(SonarsimDeviceLayout, RebootControlBytes)
{
    EXPECT_EQ(slice(encode(RebootCommand::restart(false)), 8, 4), (Bytes { 1, 0, 0, 0 }));
    // Restarting into the boot loader adds 8 to the plain restart value: 1 + 8 = 9.
    EXPECT_EQ(slice(encode(RebootCommand::restart(true)), 8, 4), (Bytes { 9, 0, 0, 0 }));
    EXPECT_EQ(slice(encode(RebootCommand::inhibit()), 8, 4), (Bytes { 2, 0, 0, 0 }));
    // kind() has to look at the whole word. 17 has bit 0 set and 0x101 has a low byte of 1, yet
    // neither counts as a restart.
    const struct {
        uint32_t word;
        RebootCommand::Kind kind;
    } cases[] = { { 1, RebootCommand::Kind::Restart }, { 9, RebootCommand::Kind::RestartIntoBootLoader },
                  { 2, RebootCommand::Kind::Inhibit }, { 17, RebootCommand::Kind::Other },
                  { 0x101, RebootCommand::Kind::Other } };
    for (const auto& c : cases) {
        RebootCommand m;
        m.word8 = c.word;
        EXPECT_EQ(m.kind(), c.kind) << c.word;
    }
}

TEST(SonarsimDeviceLayout, FlashWriteHeadAndData)
{
    FlashWrite m;
    m.address = 0x7C0400;
    m.flags = 3;
    // The pattern repeats after 256 bytes, which is enough to notice data shifted by a few bytes.
    for (std::size_t i = 0; i < m.data.size(); ++i)
        m.data[i] = static_cast<uint8_t>(i * 7);
    const Bytes b = encode(m);
    ASSERT_EQ(b.size(), 1040u);
    EXPECT_EQ(slice(b, 8, 8), (Bytes { 0x00, 0x04, 0x7C, 0x00, 0x03, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(b[17], 7);
    // The data starts at offset 16, so offset 1039 is data[1023]; 1023 * 7 = 7161, which is 249 in
    // one byte.
    EXPECT_EQ(b[1039], static_cast<uint8_t>(1023 * 7));
    // Flags 3 sets both bits at once, so these two checks do not tell which bit belongs to which
    // method.
    EXPECT_TRUE(m.readBack());
    EXPECT_TRUE(m.lastBlock());
}

TEST(SonarsimDeviceLayout, ProductionTestAndRetryAndSmallCommands)
{
    ProductionTest p;
    p.a = 5;
    // The high bit has to survive next to the small value: 0x80000006 is sent as 06 00 00 80.
    p.b = 6 | 0x80000000u;
    p.flag = 1;
    EXPECT_EQ(slice(encode(p), 8, 16), (Bytes { 5, 0, 0, 0, 6, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0 }));

    RetryRequest r;
    r.requestType = 1;
    r.firstLine = 0x0102;
    r.lineCount = 3;
    EXPECT_EQ(slice(encode(r), 8, 8), (Bytes { 1, 0, 2, 1, 3, 0, 0, 0 }));

    EXPECT_EQ(encode(ResetMaxTemps {}), (Bytes { 0x38, 1, 0, 0, 0, 0, 2, 1, 0xFF, 0xFF }));
    OfflineConfig o;
    o.flags = 3;
    EXPECT_EQ(encode(o), (Bytes { 0x37, 1, 0, 0, 0, 0, 2, 1, 3 }));
    EXPECT_EQ(encode(StayAlive {}), (Bytes { 0x20, 1, 0, 0, 0, 0, 2, 1 }));
    // AllNodes is 30 on the wire, seen at offset 6, the destination byte.
    EXPECT_EQ(encode(WordCommand { hostHeader(type::RequestDiagnosticInfo, 7, node::AllNodes), 0 }),
              (Bytes { 0x36, 2, 7, 0, 0, 0, 30, 1, 0, 0, 0, 0 }));
}

TEST(SonarsimDeviceLayout, AckAndFlashBlockFromTheWire)
{
    // The echo is the word at offset 8 and the status the half word at offset 12, where 01 80
    // reads as 0x8001.
    const Bytes ack { 0x44, 2, 0x34, 0x12, 0, 0, 1, 2, 0x00, 0x04, 0x7C, 0x00, 0x01, 0x80, 0x00, 0x00 };
    const auto a = decodeAck(ack);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->header.deviceId, 0x1234);
    EXPECT_EQ(a->echo, 0x7C0400u);
    EXPECT_EQ(a->status, 0x8001);

    Bytes block(1040, 0);
    block[0] = 0x45;
    block[8] = 3;
    block[16] = 0x5A;
    // Offset 20 is data[4]. Together with the first and last data bytes it shows that the block is
    // copied from offset 16 without a shift.
    block[20] = 0xA5;
    block[1039] = 0x11;
    const auto f = decodeFlashBlock(block);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->word8, 3u);
    EXPECT_EQ(f->data[0], 0x5A);
    EXPECT_EQ(f->data[4], 0xA5);
    EXPECT_EQ(f->data[1023], 0x11);
}

TEST(SonarsimDeviceLayout, ProgressRecordBytes)
{
    ProgressRecord p;
    p.deviceId = 0x0102;
    p.code = 21;
    p.values = { 1, 7, 0, 1, 0xFFFFFFFF };
    const Bytes b = encode(p);
    // Twelve bytes precede the five 32-bit values, which makes 12 + 5 * 4 = 32.
    EXPECT_EQ(b, (Bytes { 0, 1, 2, 1, 0, 0, 0, 1, 21, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0,
                          1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
    const auto back = decodeProgressRecord(b.data(), b.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, 21);
    EXPECT_EQ(back->values, p.values);
    EXPECT_FALSE(decodeProgressRecord(b.data(), 31));
    ProgressRecord initial;
    // A new record has code -1, which must come back negative. The temporary buffer behind data()
    // lives until the end of the full expression, so the decoder reads valid memory.
    EXPECT_EQ(decodeProgressRecord(encode(initial).data(), 32)->code, -1);
}

TEST(SonarsimDeviceLayout, DeviceStatusWords)
{
    DeviceStatus m;
    m.header.deviceId = 9;
    m.header.source = node::Node4;
    // word() takes a byte offset in the datagram, not an index: word(10) is sent at bytes 10 and
    // 11. 0x22 << 9 is 0x4400, hence 00 44.
    m.word(10) = 0x22 << 9;
    m.word(16) = 1632;
    const Bytes b = encode(m);
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(slice(b, 10, 2), (Bytes { 0x00, 0x44 }));
    EXPECT_EQ(slice(b, 16, 2), (Bytes { 0x60, 0x06 }));
    // The second argument sets the datagram's length. A status may be longer than the 20 bytes it
    // needs, but not shorter, as the 19-byte slice shows.
    const auto back = decodeDeviceStatus(encode(m, 40));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->words, m.words);
    EXPECT_FALSE(decodeDeviceStatus(slice(b, 0, 19)));
}

// Each family: a sample with distinct values, and its decoder as "re-encode or nothing".
struct Family {
    const char* name;
    Bytes sample;
    std::function<std::optional<Bytes>(const Bytes&)> reencode;
};

// Wraps a typed decoder so that messages of different types fit into one table. `Message` is given
// by the caller because it cannot be deduced from the decoder. Comparing re-encoded bytes also
// spares the message types an equality operator. The decoder is captured by value, since the
// returned function outlives this call.
template <typename Message, typename Decoder>
std::function<std::optional<Bytes>(const Bytes&)> via(Decoder decoder)
{
    return [decoder](const Bytes& b) -> std::optional<Bytes> {
        const std::optional<Message> m = decoder(b);
        if (!m)
            return std::nullopt;
        return encode(*m);
    };
}

// Builds the samples with mostly non-default values, because a field that a decoder forgot would
// otherwise come back right by chance. Aggregate initialisation follows the order of the members,
// so reordering a struct changes these samples.
std::vector<Family> families()
{
    FlashWrite fw { hostHeader(type::WriteToFlash, 11), 0x800400, 2, {} };
    fw.data.fill(0x3C);
    AltIpAddress alt { hostHeader(type::DeviceSetup, 12), 4, { 127, 0, 0, 9 }, { 255, 0, 0, 0 }, 0x11, 0x22 };
    NetworkConfig net;
    net.header = hostHeader(type::NetworkConfig, 13);
    net.rateAdaptionFlags = 0x0B;
    net.serialRateCode = 0x186A006C;
    net.interPacketGap = 77;
    net.routingWord = 0x0105;
    SerialConfig serial { hostHeader(type::SerialConfig, 14, node::Node4), 1, 0x186A006C, 2, 0, 0xFFFF, 0, 115200 };
    // Five entries do not form whole groups of three like the register write above, so the decoder
    // must treat the list as plain words.
    MdioMessage mdio { hostHeader(type::Mdio, 15), { mdio::SwitchToEthernet, mdio::SwitchToVdsl, 1, 2, 3 } };
    Ack ack { CommonHeader { type::Ack, 2, 16, 0, 1, 2 }, 0xDEADBEEF, 0x8001, 5 };
    FlashBlock fb;
    fb.header = CommonHeader { type::FlashBlock, 2, 17, 0, 1, 2 };
    fb.word8 = 0x900000;
    fb.data[100] = 0x42;
    // Four families share the WordCommand layout and differ in the type byte. Their decoder
    // therefore takes the expected type as an argument, which the small lambdas below supply.
    const auto word = [](uint8_t t) { return WordCommand { hostHeader(t, 18, node::AllNodes), 0 }; };
    return {
        { "stay-alive", encode(StayAlive { hostHeader(type::StayAlive, 10) }), via<StayAlive>(decodeStayAlive) },
        { "flash write", encode(fw), via<FlashWrite>(decodeFlashWrite) },
        { "flash read", encode(FlashRead { hostHeader(type::ReadFromFlash, 11), 0x123456 }), via<FlashRead>(decodeFlashRead) },
        { "program id", encode(ProgramDeviceId { hostHeader(type::DeviceSetup, 12), 0, 0x4321, 1, 0 }),
          via<ProgramDeviceId>(decodeProgramDeviceId) },
        { "alt address", encode(alt), via<AltIpAddress>(decodeAltIpAddress) },
        { "marker", encode(ImageValidMarker { hostHeader(type::DeviceSetup, 12), 0, 0xCAFEF00D }),
          via<ImageValidMarker>(decodeImageValidMarker) },
        { "info block", encode(FlashInfoRequest { hostHeader(type::ReadFlashInfoBlock, 12), 3 }),
          via<FlashInfoRequest>(decodeFlashInfoRequest) },
        { "reboot", encode(RebootCommand::restart(true)), via<RebootCommand>(decodeReboot) },
        { "test result", encode(word(type::RequestTestResult)),
          via<WordCommand>([](const Bytes& b) { return decodeWordCommand(b, type::RequestTestResult); }) },
        { "self-test", encode(word(type::PowerOnSelfTest)),
          via<WordCommand>([](const Bytes& b) { return decodeWordCommand(b, type::PowerOnSelfTest); }) },
        { "abort test", encode(word(type::AbortProductionTest)),
          via<WordCommand>([](const Bytes& b) { return decodeWordCommand(b, type::AbortProductionTest); }) },
        { "diagnostics", encode(word(type::RequestDiagnosticInfo)),
          via<WordCommand>([](const Bytes& b) { return decodeWordCommand(b, type::RequestDiagnosticInfo); }) },
        { "production test", encode(ProductionTest { hostHeader(type::ProductionTest, 19, 30), 1, 0x80000002, 1 }),
          via<ProductionTest>(decodeProductionTest) },
        { "retry", encode(RetryRequest { hostHeader(type::RequestRetry, 20), 2, 100, 50, 0 }),
          via<RetryRequest>(decodeRetryRequest) },
        { "network config", encode(net), via<NetworkConfig>(decodeNetworkConfig) },
        { "offline config", encode(OfflineConfig { hostHeader(type::OfflineConfig, 21), 2 }),
          via<OfflineConfig>(decodeOfflineConfig) },
        { "reset temps", encode(ResetMaxTemps { hostHeader(type::ResetMaxTemps, 22), 0xFFFF }),
          via<ResetMaxTemps>(decodeResetMaxTemps) },
        { "serial config", encode(serial), via<SerialConfig>(decodeSerialConfig) },
        { "mdio", encode(mdio), via<MdioMessage>(decodeMdio) },
        { "ack", encode(ack), via<Ack>(decodeAck) },
        { "flash block", encode(fb), via<FlashBlock>(decodeFlashBlock) },
    };
}

TEST(SonarsimDeviceRoundTrip, EveryFamilyDecodesWhatItEncodes)
{
    for (const auto& f : families()) {
        const auto again = f.reencode(f.sample);
        // Stops before the dereference below when a decoder returns nothing.
        ASSERT_TRUE(again) << f.name;
        EXPECT_EQ(*again, f.sample) << f.name;
    }
}

TEST(SonarsimDeviceRoundTrip, DecodersRefuseOtherLengthsAndTypes)
{
    for (const auto& f : families()) {
        Bytes longer = f.sample;
        longer.push_back(0);
        EXPECT_FALSE(f.reencode(longer)) << f.name << " one byte longer";
        const Bytes shorter(f.sample.begin(), f.sample.end() - 1);
        EXPECT_FALSE(f.reencode(shorter)) << f.name << " one byte shorter";
        Bytes otherType = f.sample;
        // Flipping the top bit is certain to give another type while the length stays right, so
        // the type check alone has to refuse it.
        otherType[0] ^= 0x80;
        EXPECT_FALSE(f.reencode(otherType)) << f.name << " other type";
        // The decoder must check the size before it reads the type byte, as there is none here.
        EXPECT_FALSE(f.reencode(Bytes {})) << f.name << " empty";
    }
}

TEST(SonarsimDeviceRoundTrip, SetupDecodersCheckTheSubCommand)
{
    const Bytes marker = encode(ImageValidMarker { hostHeader(type::DeviceSetup, 1), 0, 7 });
    EXPECT_EQ(setupSubCommand(marker), setup::ImageValidMarker);
    Bytes wrong = encode(ProgramDeviceId {});
    // Type and length still fit ProgramDeviceId after this change, so nothing but the sub-command
    // at offset 8 can make the decoder refuse.
    putU32(wrong, 8, setup::AltIpAddress);
    EXPECT_FALSE(decodeProgramDeviceId(wrong));
    // These eight bytes are a bare header of the setup type, with no room for the sub-command
    // word.
    EXPECT_FALSE(setupSubCommand(Bytes { 0x24, 1, 0, 0, 0, 0, 2, 1 }));
}
