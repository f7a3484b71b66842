// The sonar-specific command payloads, the serial rate codes and the VDSL
// line profiles, against values worked out by hand.
#include "commands/SerialRateCodes.h"
#include "commands/SonarCommandMessages.h"
#include "commands/VdslProfile.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

namespace lmr::commands {
namespace {

TEST(LmrSerialRateCodes, EveryListedRateAndTheFallbacks)
{
    struct Case {
        uint32_t baud;
        uint32_t port;
        uint32_t network;
    };
    // The two look-ups differ in one row only: 14400 has a code of its own for a port, while the
    // network takes the 9600 code. The last two rows and the one for 0 are unlisted rates and take
    // the 9600 code in both. 9601 shows that the match is exact and not to the nearest rate.
    const Case cases[] = {
        {300, 0xC350A2C3, 0xC350A2C3},     {600, 0xC3505161, 0xC3505161},     {1200, 0xC35028B1, 0xC35028B1},
        {2400, 0xC3501458, 0xC3501458},    {4800, 0xC3500A2C, 0xC3500A2C},    {9600, 0xC3500516, 0xC3500516},
        {14400, 0xC3500364, 0xC3500516},   {19200, 0xC350028B, 0xC350028B},   {28800, 0xC35001B2, 0xC35001B2},
        {38400, 0x61A80145, 0x61A80145},   {57600, 0x30D400D9, 0x30D400D9},   {115200, 0x186A006C, 0x186A006C},
        {230400, 0x0C350036, 0x0C350036},  {0, 0xC3500516, 0xC3500516},       {460800, 0xC3500516, 0xC3500516},
        {9601, 0xC3500516, 0xC3500516},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serialPortRateCode(c.baud), c.port) << c.baud;
        EXPECT_EQ(networkRateCode(c.baud), c.network) << c.baud;
    }
}

TEST(LmrCommandMessages, GpoWriteWord)
{
    struct Case {
        uint32_t a, kind, b;
        uint16_t word;
    };
    // The last row sets everything: 1 from a, 3 << 1 = 6 from the kind and 8 from b add up to
    // 0x000F. The others probe the edges: a = 3 counts by its lowest bit only, kind 4 adds nothing
    // instead of spilling into bit 3, and b = 0x10000 has no low bits and so leaves bit 3 clear.
    const Case cases[] = {
        {0, 0, 0, 0x0000}, {1, 0, 0, 0x0001}, {3, 0, 0, 0x0001}, {0, 1, 0, 0x0002}, {0, 2, 0, 0x0004},
        {0, 3, 0, 0x0006}, {1, 4, 0, 0x0001}, {0, 0, 1, 0x0008}, {0, 0, 0x10000, 0x0000}, {1, 3, 0xFFFF, 0x000F},
    };
    for (const Case& c : cases) {
        const CommandMessage m = gpoWrite(c.a, c.kind, c.b);
        // The 8 header bytes plus two 16-bit words. It is an ASSERT because the reads below would
        // run past a shorter message.
        ASSERT_EQ(m.bytes.size(), 12u);
        EXPECT_EQ(readU16(m.bytes.data(), 8), c.word) << c.a << " " << c.kind << " " << c.b;
        EXPECT_EQ(readU16(m.bytes.data(), 10), 0);
    }
}

TEST(LmrCommandMessages, FixedGainFillsWordsOf4095)
{
    struct Case {
        uint32_t gain;
        std::vector<uint32_t> leading;   // every later word is 0
    };
    // A used word holds its share of the gain in the top 12 bits and 1 at the bottom. 5000 fills
    // the first word with 4095 (0xFFF) and leaves 905 (0x389) for the second, hence 0x38900001. A
    // gain of 0 uses no word, so not even the low 1 is set.
    const Case cases[] = {
        {0, {}},
        {1, {0x00100001}},
        {4095, {0xFFF00001}},
        {4096, {0xFFF00001, 0x00100001}},
        {5000, {0xFFF00001, 0x38900001}},
        {8190, {0xFFF00001, 0xFFF00001}},
    };
    for (const Case& c : cases) {
        const CommandMessage m = fixedFirmwareGain(c.gain);
        // 8 header bytes, two 16-bit words and 256 words of 4 bytes: 8 + 4 + 1024.
        ASSERT_EQ(m.bytes.size(), 1036u);
        EXPECT_EQ(m.bytes[0], 0xF1);
        EXPECT_EQ(readU16(m.bytes.data(), 10), 6);
        for (size_t i = 0; i < FixedGainWords; ++i) {
            const uint32_t expected = i < c.leading.size() ? c.leading[i] : 0;
            EXPECT_EQ(readU32(m.bytes.data(), 12 + 4 * i), expected) << c.gain << " word " << i;
        }
    }
}

TEST(LmrCommandMessages, FixedGainAboveTheTableSaturatesInsteadOfOverrunning)
{
    // 256 * 4095 = 1048320 fits exactly. One more, and the largest 32-bit value, must give the
    // same full table and the same message size.
    for (uint32_t gain : {MaxFixedGain, MaxFixedGain + 1, 0xFFFFFFFFu}) {
        const CommandMessage m = fixedFirmwareGain(gain);
        ASSERT_EQ(m.bytes.size(), 1036u);
        for (size_t i = 0; i < FixedGainWords; ++i)
            ASSERT_EQ(readU32(m.bytes.data(), 12 + 4 * i), 0xFFF00001u) << gain << " word " << i;
    }
}

TEST(LmrVdslProfile, RegisterWritesOfEverySetting)
{
    using W = VdslRegisterWrite;
    // The ASSERTs leave only this lambda when they fail, so the remaining settings are still
    // checked. The first one also guards the use of an empty optional.
    auto expectWrites = [](uint16_t setting, const std::vector<W>& expected) {
        const auto writes = vdslRegisterWrites(setting);
        ASSERT_TRUE(writes) << setting;
        ASSERT_EQ(writes->size(), expected.size()) << setting;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*writes)[i].address, expected[i].address) << setting << " #" << i;
            EXPECT_EQ((*writes)[i].value, expected[i].value) << setting << " #" << i;
        }
    };
    // a = 50 gives 758 steps, b = 20 gives 303; a = 45 gives 682, b = 15 gives 227.
    expectWrites(0, {{0x5B11, 0x2801}, {0x5B12, 0x2801}, {0x5B13, 0x2801}, {0x5B14, 0x2801}, {0x5B19, 0x0201},
                     {0x5B1A, 0xF601}, {0x5B1B, 0x0101}, {0x5B1C, 0x2F01}, {0x5B2F, 0x0A01}, {0x5B30, 0x0A01},
                     {0x5B10, 0x0301}});
    // 227 is 0x00E3: its high byte is 0, so 0x5B1B carries just the low 1, and 0x5B1C carries
    // 0xE3. 682 is 0x02AA, which gives 0x0201 and 0xAA01.
    expectWrites(1, {{0x5B11, 0x3001}, {0x5B12, 0x3001}, {0x5B13, 0x3001}, {0x5B14, 0x3001}, {0x5B19, 0x0201},
                     {0x5B1A, 0xAA01}, {0x5B1B, 0x0001}, {0x5B1C, 0xE301}, {0x5B2F, 0x1601}, {0x5B30, 0x1601},
                     {0x5B10, 0x0301}});
    expectWrites(2, {{0x5B11, 0x3801}, {0x5B12, 0x3801}, {0x5B13, 0x3801}, {0x5B14, 0x3801}, {0x5B19, 0x0201},
                     {0x5B1A, 0xAA01}, {0x5B1B, 0x0001}, {0x5B1C, 0xE301}, {0x5B2F, 0x2001}, {0x5B30, 0x2001},
                     {0x5B10, 0x0301}});
    // Differs from setting 2 in the last register alone, 2 << 8 instead of 3 << 8.
    expectWrites(3, {{0x5B11, 0x3801}, {0x5B12, 0x3801}, {0x5B13, 0x3801}, {0x5B14, 0x3801}, {0x5B19, 0x0201},
                     {0x5B1A, 0xAA01}, {0x5B1B, 0x0001}, {0x5B1C, 0xE301}, {0x5B2F, 0x2001}, {0x5B30, 0x2001},
                     {0x5B10, 0x0201}});
    // The re-apply value is no profile of its own: the caller has to replace it by the stored
    // setting before asking for the writes.
    for (uint16_t setting : {uint16_t{4}, uint16_t{100}, ReapplyVdslSetting})
        EXPECT_FALSE(vdslRegisterWrites(setting)) << setting;
}

TEST(LmrVdslProfile, MdioListSwitchesToVdslThenWritesEachRegisterAsTwoEntries)
{
    const auto entries = vdslProfileEntries(0);
    ASSERT_TRUE(entries);
    // One switch entry, then two for each of the 11 registers. Register n, counted from 0, sits at
    // 1 + 2n and 2 + 2n, so the last pair is 21 and 22.
    ASSERT_EQ(entries->size(), 1u + 2 * 11);
    EXPECT_EQ((*entries)[0], MdioEntry{86});
    EXPECT_EQ((*entries)[1], (MdioEntry{83, 16, 0x5B11}));
    EXPECT_EQ((*entries)[2], (MdioEntry{83, 17, 0x2801}));
    EXPECT_EQ((*entries)[21], (MdioEntry{83, 16, 0x5B10}));
    EXPECT_EQ((*entries)[22], (MdioEntry{83, 17, 0x0301}));
    EXPECT_FALSE(vdslProfileEntries(4));
}

} // namespace
} // namespace lmr::commands
