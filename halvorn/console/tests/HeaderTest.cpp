/*
 * Pins the byte layout of the message header by comparing its raw memory with written-out bytes,
 * and checks the header copy and the clock that supplies its time.
 */
#include "console/CommonInterfaceHeader.h"
#include "console/DeviceStatusMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using console::CommonInterfaceHeader;

namespace {

std::vector<uint8_t> bytesOf(const CommonInterfaceHeader& header)
{
    std::vector<uint8_t> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

} // namespace

TEST(CommonInterfaceHeader, FreshHeaderIsMagicVersionAndNineteenZeros)
{
    // 21 bytes in all: magic, version and the nineteen zeros. Comparing whole vectors also catches
    // a change of size.
    std::vector<uint8_t> expected(21, 0);
    expected[0] = 0x2A;
    expected[1] = 0x02;
    EXPECT_EQ(bytesOf(CommonInterfaceHeader {}), expected);
}

TEST(CommonInterfaceHeader, FieldsLieLittleEndianAtTheirOffsets)
{
    CommonInterfaceHeader header;
    header.length = 0x04030201;
    header.time = 1.5;   // 0x3FF8000000000000
    header.deviceClass = 99;
    header.deviceId = 0xBBAA;
    header.nodeId = 0xDDCC;
    header.extra = 0xFFEE;
    // Low byte first: 0xBBAA becomes AA BB, and 1.5 becomes six zeros, then F8 3F.
    const std::vector<uint8_t> expected {0x2A, 0x02, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,
                                         99,   0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(bytesOf(header), expected);
}

TEST(CommonInterfaceHeader, CopyCarriesEveryField)
{
    CommonInterfaceHeader from;
    // Each value differs from that of a fresh header, so a field the copy skipped would show.
    from.magic = 1;
    from.version = 3;
    from.length = 77;
    from.time = 123.25;
    from.deviceClass = 1;
    from.deviceId = 9;
    from.nodeId = 216;
    from.extra = 5;
    CommonInterfaceHeader to;
    console::copyHeader(to, from);
    EXPECT_EQ(bytesOf(to), bytesOf(from));
}

TEST(CommonInterfaceHeader, TimeNowHasMicrosecondResolutionNearTheClock)
{
    const double now = console::timeNowSeconds();
    const double later = console::timeNowSeconds();
    EXPECT_GT(now, 1.6e9);
    // Equality is allowed, as both reads can fall within the same microsecond.
    EXPECT_GE(later, now);
    EXPECT_DOUBLE_EQ(now * 1e6, static_cast<double>(static_cast<int64_t>(now * 1e6 + 0.5)));
}
