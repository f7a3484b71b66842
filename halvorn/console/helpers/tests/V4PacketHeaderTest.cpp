#include "console/helpers/V4PacketHeader.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(V4PacketHeader, Layout)
{
    struct Case {
        uint8_t type, node;
        uint32_t length;
        V4PacketHeader bytes;
    } cases[] = {
        {0x43, 2, 8, {0x40, '0', '0', '0', '8', 0x08, 0x00, 0xFF, 0x02, 0x03, 0x43, 0x80, 0x02}},
        {0x01, 0xFE, 0xABCD, {0x40, 'A', 'B', 'C', 'D', 0xCD, 0xAB, 0xFF, 0xFE, 0xC8, 0x01, 0x80, 0xFE}},
        // Shorter than the header: the length field wraps as 8 bits.
        {0x10, 7, 3, {0x40, '0', '0', '0', '3', 0x03, 0x00, 0xFF, 0x07, 0xFE, 0x10, 0x80, 0x07}},
        // Five digits do not fit: the first four are kept.
        {0x10, 7, 0x12345, {0x40, '1', '2', '3', '4', 0x45, 0x23, 0xFF, 0x07, 0x40, 0x10, 0x80, 0x07}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeV4PacketHeader(c.type, c.node, c.length), c.bytes) << "length " << c.length;
}

} // namespace
} // namespace console
