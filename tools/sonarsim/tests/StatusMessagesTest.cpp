/*
 * Checks the status codec against literal bytes, so a moved field, a changed byte order or a
 * changed total size fails here. One filled-in SonarStatus feeds the layout, round-trip, size and
 * refusal tests. The layout test compares encoded slices with hand-written bytes, which catches a
 * mistake that encoder and decoder share and that the round trip would miss. The link-rate tests
 * work on structs alone, without encoding, and the hub test repeats the layout and round-trip
 * checks for the shorter message.
 */
#include "sonarsim/StatusMessages.h"

#include <gtest/gtest.h>

using namespace sonarsim;

namespace {

// Every field a distinct value, so a field written at the wrong offset shows.
SonarStatus distinctStatus()
{
    SonarStatus s;
    s.header = { type::SonarStatus, 2, 0x0102, 0x0304, 0, node::Node4 };
    s.versionWord = 0x2021;
    s.word10 = 0x1110;
    s.words12 = { 0x1312, 0x1514 };
    s.ipAddress = 0x7F000005;
    s.hostAddress = 0x7F000001;
    s.flags24 = 0x01;
    // 29 is 0x1D, which comes back as the high byte of typeWord() in the round-trip test.
    s.modelCode = 29;
    s.bytes26 = { 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B };
    for (std::size_t i = 0; i < s.readings.size(); ++i)
        s.readings[i] = static_cast<uint16_t>(0x3200 + i);
    // The three top bytes are zero and the other five differ, so both a reversed order and a
    // truncation to 32 bits would show.
    s.uptimeMicroseconds = 0x0000000102030405ULL;
    s.word56 = 0x5756;
    s.subnetMask = 0xFFFFFF00;
    s.auxReadings = { 0x6362, 0x6564, 0x6766 };
    s.readiness = 0x00000105;
    s.modeWord = 0xBEEF;
    for (std::size_t i = 0; i < s.limits.size(); ++i)
        s.limits[i] = static_cast<uint16_t>(0x7400 + i);
    s.linkWord = 0x2003;
    for (std::size_t i = 0; i < s.linkRateWords.size(); ++i)
        s.linkRateWords[i] = static_cast<uint16_t>(0x9600 + i);
    return s;
}

// Does no bounds check: from + n must not exceed b.size(). Callers assert the size first.
Bytes slice(const Bytes& b, std::size_t from, std::size_t n)
{
    return Bytes(b.begin() + from, b.begin() + from + n);
}

} // namespace

TEST(SonarsimStatusLayout, FieldsSitAtTheirOffsets)
{
    const Bytes b = encodeSonarStatus(distinctStatus());
    // Must stay an ASSERT: with a shorter buffer the slices below would read past its end.
    ASSERT_EQ(b.size(), 112u);
    EXPECT_EQ(slice(b, 0, 8), (Bytes { 0x40, 0x02, 0x02, 0x01, 0x04, 0x03, 0x00, 0x04 }));
    EXPECT_EQ(slice(b, 8, 8), (Bytes { 0x21, 0x20, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15 }));
    EXPECT_EQ(slice(b, 16, 4), (Bytes { 127, 0, 0, 5 }));   // network byte order
    EXPECT_EQ(slice(b, 20, 4), (Bytes { 127, 0, 0, 1 }));
    EXPECT_EQ(b[24], 0x01);
    EXPECT_EQ(b[25], 29);
    EXPECT_EQ(slice(b, 26, 6), (Bytes { 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B }));
    EXPECT_EQ(slice(b, 32, 2), (Bytes { 0x00, 0x32 }));
    // The last of eight readings: 32 + 2 * 7 = 46, value 0x3207, low byte first.
    EXPECT_EQ(slice(b, 46, 2), (Bytes { 0x07, 0x32 }));
    EXPECT_EQ(slice(b, 48, 8), (Bytes { 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(slice(b, 56, 2), (Bytes { 0x56, 0x57 }));
    // The mask is written highest byte first like the two addresses, unlike the integers around
    // it.
    EXPECT_EQ(slice(b, 58, 4), (Bytes { 0xFF, 0xFF, 0xFF, 0x00 }));
    EXPECT_EQ(slice(b, 62, 6), (Bytes { 0x62, 0x63, 0x64, 0x65, 0x66, 0x67 }));
    EXPECT_EQ(slice(b, 68, 4), (Bytes { 0x05, 0x01, 0x00, 0x00 }));
    EXPECT_EQ(slice(b, 72, 2), (Bytes { 0xEF, 0xBE }));
    EXPECT_EQ(slice(b, 74, 2), (Bytes { 0x00, 0x74 }));
    // limits[9] sits at 74 + 2 * 9 = 92, directly before linkWord at 94.
    EXPECT_EQ(slice(b, 92, 2), (Bytes { 0x09, 0x74 }));
    EXPECT_EQ(slice(b, 94, 2), (Bytes { 0x03, 0x20 }));
    EXPECT_EQ(slice(b, 96, 2), (Bytes { 0x00, 0x96 }));
    EXPECT_EQ(slice(b, 106, 2), (Bytes { 0x05, 0x96 }));
    // linkRateWords[7] at 96 + 2 * 7 = 110 fills the last two of the 112 bytes.
    EXPECT_EQ(slice(b, 110, 2), (Bytes { 0x07, 0x96 }));
}

TEST(SonarsimStatusLayout, RoundTripKeepsEveryField)
{
    const SonarStatus s = distinctStatus();
    const auto back = decodeSonarStatus(encodeSonarStatus(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header, s.header);
    EXPECT_EQ(back->versionWord, s.versionWord);
    EXPECT_EQ(back->word10, s.word10);
    EXPECT_EQ(back->words12, s.words12);
    EXPECT_EQ(back->ipAddress, s.ipAddress);
    EXPECT_EQ(back->hostAddress, s.hostAddress);
    EXPECT_EQ(back->flags24, s.flags24);
    EXPECT_EQ(back->modelCode, s.modelCode);
    EXPECT_EQ(back->bytes26, s.bytes26);
    EXPECT_EQ(back->readings, s.readings);
    EXPECT_EQ(back->uptimeMicroseconds, s.uptimeMicroseconds);
    EXPECT_EQ(back->word56, s.word56);
    EXPECT_EQ(back->subnetMask, s.subnetMask);
    EXPECT_EQ(back->auxReadings, s.auxReadings);
    EXPECT_EQ(back->readiness, s.readiness);
    EXPECT_EQ(back->modeWord, s.modeWord);
    EXPECT_EQ(back->limits, s.limits);
    EXPECT_EQ(back->linkWord, s.linkWord);
    EXPECT_EQ(back->linkRateWords, s.linkRateWords);
    // typeWord() combines two neighbouring fields: modelCode 29 (0x1D) as the high byte and
    // flags24 (0x01) as the low byte.
    EXPECT_EQ(back->typeWord(), 0x1D01);
}

TEST(SonarsimStatusLayout, SizeCutsOrPads)
{
    const SonarStatus s = distinctStatus();
    const Bytes full = encodeSonarStatus(s);
    // 60 falls inside the subnet mask at 58 to 61, so the cut is made by bytes and may split a
    // field.
    const Bytes cut = encodeSonarStatus(s, 60);
    ASSERT_EQ(cut.size(), 60u);
    EXPECT_EQ(cut, slice(full, 0, 60));
    const Bytes padded = encodeSonarStatus(s, 120);
    ASSERT_EQ(padded.size(), 120u);
    EXPECT_EQ(slice(padded, 0, 112), full);
    EXPECT_EQ(slice(padded, 112, 8), Bytes(8, 0));
}

TEST(SonarsimStatusLayout, DecoderRefusesShortOrForeignMessages)
{
    const SonarStatus s = distinctStatus();
    // One byte below the full 112 is already too short, while the 200-byte message at the end,
    // longer than needed, is accepted.
    EXPECT_FALSE(decodeSonarStatus(encodeSonarStatus(s, 111)));
    EXPECT_FALSE(decodeSonarStatus(encodeSonarStatus(s, 8)));
    Bytes wrongType = encodeSonarStatus(s);
    // Only the type byte changes and the length stays valid, so the refusal can come from nothing
    // but the type.
    wrongType[0] = type::DeviceStatus;
    EXPECT_FALSE(decodeSonarStatus(wrongType));
    EXPECT_TRUE(decodeSonarStatus(encodeSonarStatus(s, 200)));
}

TEST(SonarsimLinkRates, VdslRatesMultiplyTheBytesOfEachWord)
{
    SonarStatus s;
    s.linkWord = link::Vdsl;
    // The argument is the byte offset in the message, 96 to 110 in steps of two, not an index into
    // linkRateWords.
    s.linkRateWord(96) = 0x2020;   // 32 * 32 = 1024
    s.linkRateWord(98) = 0x0A03;   // 10 * 3 = 30
    s.linkRateWord(106) = 0xFFFF;  // 255 * 255 = 65025
    s.linkRateWord(108) = 0x0001;  // 0 * 1 = 0
    const auto r = linkRatesOf(s);
    // Each direction adds up its words before scaling: 1024 + 30 = 1054 for upstream, 65025 + 0
    // for downstream.
    EXPECT_DOUBLE_EQ(r.upstream, 1054 * 0.0675);
    EXPECT_DOUBLE_EQ(r.downstream, 65025 * 0.0675);
}

TEST(SonarsimLinkRates, EthernetRatesComeFromTheSpeedClass)
{
    // Bits 8 and 9 of the link word choose the rate. 0x2102 has other bits set as well and still
    // gives 100, the same as 0x0100.
    const struct {
        uint16_t linkWord;
        double rate;
    } cases[] = { { 0x0000, 10 }, { 0x0100, 100 }, { 0x0200, 1000 }, { 0x0300, 0 }, { 0x2102, 100 } };
    for (const auto& c : cases) {
        SonarStatus s;
        s.linkWord = c.linkWord;
        // A non-zero rate word must have no effect here; multiplied out as for VDSL it would add
        // 1024 * 0.0675.
        s.linkRateWord(96) = 0x2020;
        const auto r = linkRatesOf(s);
        EXPECT_EQ(r.upstream, c.rate) << std::hex << c.linkWord;
        EXPECT_EQ(r.downstream, c.rate) << std::hex << c.linkWord;
    }
}

TEST(SonarsimLinkRates, RateWordForGivesTheProduct)
{
    // A product can have several byte pairs, such as 30 = 10 * 3 = 6 * 5, so the test checks the
    // product and not the word. 65025 = 255 * 255 is the largest a word can hold.
    for (unsigned product : { 0u, 1u, 30u, 1024u, 48000u, 65025u }) {
        const uint16_t w = rateWordFor(product);
        EXPECT_EQ((w & 0xFFu) * (w >> 8), product) << product;
    }
}

TEST(SonarsimHubStatusLayout, StateWordAtFiftyTwo)
{
    HubStatus h;
    h.header.deviceId = 0x0A0B;
    h.header.linkVersion = 2;
    h.versionWord = 0x0102;
    h.stateWord = 0x105;
    const Bytes b = encodeHubStatus(h);
    ASSERT_EQ(b.size(), 64u);
    // Type 0xA0 and source 2 appear although the test never sets them.
    EXPECT_EQ(slice(b, 0, 10), (Bytes { 0xA0, 0x02, 0x0B, 0x0A, 0, 0, 0, 0x02, 0x02, 0x01 }));
    EXPECT_EQ(slice(b, 52, 4), (Bytes { 0x05, 0x01, 0x00, 0x00 }));
    const auto back = decodeHubStatus(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header, h.header);
    EXPECT_EQ(back->stateWord, 0x105u);
    EXPECT_EQ(back->versionWord, 0x0102);
    // The state word takes bytes 52 to 55, so 55 bytes lack its last byte and the message is
    // refused.
    EXPECT_FALSE(decodeHubStatus(encodeHubStatus(h, 55)));
}
