/*
 * Pins down the bytes of the configuration messages as they are built in memory, with no network
 * involved. The network and serial messages have a fixed length and are compared whole against
 * their defaults, so a moved field shows at once. The MDIO message holds a list of 16-bit words
 * that grows with append, and its tests follow the stored list length up to the limit and back
 * after clear.
 */
#include "device/ConfigurationMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace lmr {
namespace {

std::vector<uint8_t> bytes(const uint8_t* data, size_t length) { return {data, data + length}; }

TEST(LmrConfigurationMessages, NetworkConfigurationDefaults)
{
    NetworkConfigMessage m;
    // Values of more than one byte are stored low byte first: 0x16, 0x05, 0x50, 0xC3 is the rate
    // code 0xC3500516, and 0x10, 0x27 is 10000.
    const std::vector<uint8_t> expected{0x31, 1, 0, 0, 0, 0, 0, 1,
                                        15, 15, 0, 0,
                                        0x16, 0x05, 0x50, 0xC3,
                                        0, 0,
                                        0x00, 0x01,
                                        0x10, 0x27};
    EXPECT_EQ(bytes(m.data(), NetworkConfigMessage::Length), expected);
}

TEST(LmrConfigurationMessages, NetworkDefaultsKeepTheGaps)
{
    NetworkConfigMessage m;
    m.setByte(NetworkConfigMessage::Gap1, 40);
    m.setByte(NetworkConfigMessage::Gap2, 41);
    m.setByte(NetworkConfigMessage::AdvertiseGigabit, 1);
    m.setRateCode(0x186A006C);
    m.setWord(NetworkConfigMessage::Routing, 5);
    // A reset leaves the two gaps as the caller set them and puts the rate code, the routing word
    // and the gigabit byte back.
    m.resetToDefaults();
    EXPECT_EQ(m.byteAt(NetworkConfigMessage::Gap1), 40);
    EXPECT_EQ(m.byteAt(NetworkConfigMessage::Gap2), 41);
    EXPECT_EQ(m.byteAt(NetworkConfigMessage::AdvertiseGigabit), 0);
    EXPECT_EQ(m.rateCode(), 0xC3500516u);
    EXPECT_EQ(m.word(NetworkConfigMessage::Routing), 0x0100);
}

TEST(LmrConfigurationMessages, SerialConfigurationDefaultsPerPort)
{
    // The port appears in byte 8, and the other defaults are the same for both ports. The last
    // four bytes are 9600, low byte first.
    for (uint8_t port : {0, 1}) {
        SerialConfigMessage m(port);
        const std::vector<uint8_t> expected{0xB6, 1, 0, 0, 0, 0, 0, 1,
                                            port,
                                            0x16, 0x05, 0x50, 0xC3,
                                            0, 1,
                                            0x10, 0x27,
                                            0,
                                            0x80, 0x25, 0, 0};
        EXPECT_EQ(bytes(m.data(), SerialConfigMessage::Length), expected) << int(port);
    }
}

TEST(LmrConfigurationMessages, MdioListStartsEmpty)
{
    MdioMessage m;
    // The list length counts its own two bytes, so an empty list has length 2.
    EXPECT_EQ(m.listLength(), 2);
    EXPECT_EQ(m.messageLength(), 10u);
    EXPECT_EQ(m.data()[0], 0x32);
}

TEST(LmrConfigurationMessages, MdioVdslRegisterEntries)
{
    MdioMessage m;
    const uint16_t words[] = {83, 16, 0x1234, 83, 17, 0x0501};
    ASSERT_TRUE(m.append(words, 6));
    // Two entries of three words go in with one call: 2 + 6 x 2 = 14.
    EXPECT_EQ(m.listLength(), 14);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.entryWord(i), words[i]);
}

TEST(LmrConfigurationMessages, MdioRefusesAnEntryThatDoesNotFit)
{
    MdioMessage m;
    const uint16_t one = 85;
    // 1024 words of two bytes fill the list. The next word is refused and the length stays as it
    // was.
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(m.append(&one, 1)) << i;
    EXPECT_EQ(m.listLength(), 2 + 2048);
    EXPECT_FALSE(m.append(&one, 1));
    EXPECT_EQ(m.listLength(), 2 + 2048);
    m.clear();
    EXPECT_EQ(m.listLength(), 2);
    // Clearing also zeroes the old words, not just the length.
    EXPECT_EQ(m.entryWord(0), 0);
}

TEST(LmrConfigurationMessages, MdioThreeWordEntryNearTheEndIsWhollyRefused)
{
    MdioMessage m;
    const uint16_t one = 85;
    // 1022 words leave room for two more. Writing part of the three-word entry would leave a
    // broken one at the end, so none of it is taken.
    for (int i = 0; i < 1022; ++i)
        m.append(&one, 1);
    const uint16_t entry[] = {83, 16, 7};
    EXPECT_FALSE(m.append(entry, 3));
    EXPECT_EQ(m.listLength(), 2 + 2044);
}

} // namespace
} // namespace lmr
