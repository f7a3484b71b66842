/*
 * Checks the byte-level helpers beneath the message codecs: header and integer fields are
 * little-endian, addresses big-endian, and reads that do not fit give zero or no value instead of
 * failing. The last test covers the text form of addresses and the loopback check.
 */
#include "sonarsim/Wire.h"

#include <gtest/gtest.h>

using namespace sonarsim;

TEST(SonarsimWire, HeaderIsWrittenInLayoutOrder)
{
    // The buffer starts as 0xEE, so a byte the writer leaves out would show.
    Bytes b(8, 0xEE);
    writeHeader(b, CommonHeader { 0x44, 2, 0x1234, 0xABCD, 30, 4 });
    EXPECT_EQ(b, (Bytes { 0x44, 0x02, 0x34, 0x12, 0xCD, 0xAB, 0x1E, 0x04 }));
    const auto back = readHeader(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->deviceId, 0x1234);
    EXPECT_EQ(back->word4, 0xABCD);
    EXPECT_EQ(back->destination, 30);
    EXPECT_EQ(back->source, 4);
}

TEST(SonarsimWire, HeaderNeedsEightBytes)
{
    EXPECT_FALSE(readHeader(Bytes(7, 0)));
    // A null pointer is refused even when the stated size is sufficient.
    EXPECT_FALSE(readHeader(nullptr, 8));
}

TEST(SonarsimWire, LittleEndianFieldsAndBigEndianAddresses)
{
    // Starts empty: each put extends the buffer to hold its field.
    Bytes b;
    putU16(b, 0, 0x0102);
    putU32(b, 2, 0x03040506);
    putU64(b, 6, 0x0708090A0B0C0D0EULL);
    putAddress(b, 14, 0x7F000005);
    EXPECT_EQ(b, (Bytes { 0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x07,
                          0x7F, 0x00, 0x00, 0x05 }));
    EXPECT_EQ(getU16(b.data(), b.size(), 0), 0x0102);
    EXPECT_EQ(getU32(b.data(), b.size(), 2), 0x03040506u);
    EXPECT_EQ(getU64(b.data(), b.size(), 6), 0x0708090A0B0C0D0EULL);
    EXPECT_EQ(getAddress(b.data(), b.size(), 14), 0x7F000005u);
}

TEST(SonarsimWire, ReadsPastTheEndGiveZero)
{
    const Bytes b { 1, 2, 3 };
    EXPECT_EQ(getU8(b.data(), b.size(), 3), 0);
    // One byte is left at offset 2, and the result is 0, not a partial value of 3.
    EXPECT_EQ(getU16(b.data(), b.size(), 2), 0);
    EXPECT_EQ(getU32(b.data(), b.size(), 0), 0u);
    EXPECT_EQ(getU64(b.data(), b.size(), 0), 0u);
}

TEST(SonarsimWire, ParsesOnlyDottedIPv4)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        { "127.0.0.1", 0x7F000001 }, { "127.1.2.3", 0x7F010203 }, { "10.0.0.1", 0x0A000001 },
        { "", std::nullopt }, { "localhost", std::nullopt }, { "127.0.0.256", std::nullopt },
        { "127.0.0", std::nullopt }, { "127.0.0.1 ", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIPv4(c.text), c.value) << c.text;
    EXPECT_EQ(formatIPv4(0x7F000105), "127.0.1.5");
    // The top byte alone decides: 0x7F with any lower bytes is loopback, 0x80 is not.
    EXPECT_TRUE(isLoopback(0x7FFFFFFF));
    EXPECT_FALSE(isLoopback(0x80000001));
}
