/*
 * Checks the binary form of a device block list by writing it to a string stream and reading it
 * back, and by offering the reader byte strings it must turn down. The layout is a 32-bit count,
 * then for each block a label length, the label, a data length and the data.
 */
#include "application/project/DeviceBlocks.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace app;

std::string bytesOf(const std::vector<DeviceBlock>& blocks)
{
    std::ostringstream out;
    writeDeviceBlocks(out, blocks);
    return out.str();
}

std::string le32(std::uint32_t v)
{
    // Lowest byte first: 16 becomes 10 00 00 00 in hex.
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

TEST(DeviceBlocks, RoundTripKeepsLabelsAndBytes)
{
    const std::vector<DeviceBlock> blocks{{"sonar [binary] 1", {0, 1, 2, 255}}, {"", {}}, {"gps", {'\r', '\n'}}};
    std::istringstream in(bytesOf(blocks));
    const auto read = readDeviceBlocks(in);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ((*read)[i].label, blocks[i].label);
        EXPECT_EQ((*read)[i].data, blocks[i].data);
    }
    // The explicit length 4 is needed because the data starts with a zero byte, which would
    // otherwise end the literal at once.
    const std::string expected = le32(3) + le32(16) + "sonar [binary] 1" + le32(4) + std::string("\0\1\2\xff", 4) +
                                 le32(0) + le32(0) + le32(3) + "gps" + le32(2) + "\r\n";
    EXPECT_EQ(bytesOf(blocks), expected);
}

TEST(DeviceBlocks, HostileOrDamagedDataIsRefused)
{
    const std::string good = bytesOf({{"ab", {1, 2, 3}}});
    // The "count above maximum" entry carries eight zero bytes per block, enough for that many
    // empty blocks, so only the limit itself can refuse it.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"huge count", le32(0xFFFFFFFF)},
        {"count beyond data", le32(200)},
        {"count above maximum", le32(maxDeviceBlocks + 1) + std::string((maxDeviceBlocks + 1) * 8, '\0')},
        {"label length beyond data", le32(1) + le32(0x7FFFFFFF) + le32(0)},
        {"data length beyond data", le32(1) + le32(0) + le32(0xFFFFFFF0)},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.second);
        EXPECT_FALSE(readDeviceBlocks(in)) << c.first;
    }
}

} // namespace
