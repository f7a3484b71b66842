// The digitisation-gates and channel-inhibit messages.
#include "sector/SectorMessages.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

namespace lmr::sector {
namespace {

TEST(LmrDigitisationGates, TakesOnePairPerBeamAndKeepsTheRest)
{
    DigitisationGates gates;
    const auto& m = gates.message();
    EXPECT_EQ(m.size(), 1034u);
    EXPECT_EQ(m[0], 0x3A);

    std::vector<GatePair> first(300);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = {static_cast<uint16_t>(100 + i), static_cast<uint16_t>(4000 - i)};
    const auto all = gates.update(first.data(), first.size(), 512);
    EXPECT_EQ(all.smallestStart, 100);
    EXPECT_EQ(all.largestEnd, 4000);
    EXPECT_EQ(readU16(m.data(), 10 + 4 * 255), 355);   // cut at 256 pairs

    const GatePair second[] = {{7, 9}, {3, 50}, {60, 70}};
    const auto some = gates.update(second, 3, 2);   // only two beams
    EXPECT_EQ(some.smallestStart, 3);
    EXPECT_EQ(some.largestEnd, 50);
    EXPECT_EQ(readU16(m.data(), 10), 7);
    EXPECT_EQ(readU16(m.data(), 12), 9);
    EXPECT_EQ(readU16(m.data(), 14), 3);
    EXPECT_EQ(readU16(m.data(), 16), 50);
    EXPECT_EQ(readU16(m.data(), 18), 102);   // beam 2 keeps its earlier pair
    EXPECT_EQ(readU16(m.data(), 20), 3998);
    EXPECT_EQ(readU16(m.data(), 8), 0);

    const auto none = gates.update(second, 3, 0);
    EXPECT_EQ(none.smallestStart, 0xFFFF);
    EXPECT_EQ(none.largestEnd, 0);
}

TEST(LmrChannelInhibit, WordsTwiceThenTheTerminator)
{
    struct Case {
        size_t count;
        size_t n;   // channels that fit
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{126, 126}, Case{200, 126}}) {
        std::vector<uint8_t> flags(c.count);
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i] = i % 3 == 1 ? 5 : 0;
        const auto m = channelInhibitMessage(flags.data(), flags.size());
        ASSERT_EQ(m.size(), 518u);
        EXPECT_EQ(m[0], 0x27);
        for (size_t i = 0; i < c.n; ++i) {
            const uint16_t expected = i % 3 == 1 ? 0xFFFF : 0;
            EXPECT_EQ(readU16(m.data(), 8 + 2 * i), expected) << c.count << " #" << i;
            EXPECT_EQ(readU16(m.data(), 8 + 2 * c.n + 2 * i), expected) << c.count << " #" << i;
        }
        EXPECT_EQ(readU32(m.data(), 8 + 4 * c.n), 0xFFFFFFFFu) << c.count;
        for (size_t i = 12 + 4 * c.n; i < m.size(); ++i)
            ASSERT_EQ(m[i], 0) << c.count << " byte " << i;
    }
}

TEST(LmrChannelInhibit, TwoHundredFlagsEndAtByte512)
{
    const std::vector<uint8_t> flags(200, 1);
    const auto m = channelInhibitMessage(flags.data(), flags.size());
    EXPECT_EQ(readU32(m.data(), 512), 0xFFFFFFFFu);
    EXPECT_EQ(readU16(m.data(), 510), 0xFFFF);
}

} // namespace
} // namespace lmr::sector
