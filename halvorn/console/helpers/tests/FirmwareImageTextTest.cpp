/*
 * Checks the parsing of ":" record text into a flat image, the refusal of malformed text with a
 * telling error, and the 16-bit byte sum of the filled image. The inputs are mostly assembled by
 * record(), which computes a valid checksum, so that a case fails for its intended reason and not
 * for a bad sum. Expected sizes follow from the page size: the image is filled with 0xFF up to the
 * next page boundary.
 */
#include "console/helpers/FirmwareImageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace console {
namespace {

// One ":" record with its checksum.
std::string record(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    // The order is data count, address high byte, address low byte, type. The count is held in one
    // byte, so data must not exceed 255 bytes.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The checksum is the two's complement of the byte sum, so that all bytes of a record add up
    // to 0 modulo 256. For the end record the sum is 1 and the checksum 0xFF.
    bytes.push_back(static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0u)));
    std::string text = ":";
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text + "\n";
}

// Comes out as ":00000001FF" and a newline.
const std::string End = record(0x01, 0, {});

TEST(FirmwareImageText, PlacesDataAtItsAddressAndFillsGapsUpToThePage)
{
    // The 0xFF record sets a page size of 0x10. The last data byte before the end record lies at
    // 0x13, so the image ends at the next multiple of 0x10, which is 0x20.
    const std::string text = "; built by the test\n" + record(0xFF, 0, {0x00, 0x10}) +
                             record(0x00, 0x0000, {1, 2, 3}) + record(0x00, 0x0012, {0xAA, 0xBB}) + End +
                             record(0x00, 0x0040, {9});   // after the end: not part of the image
    const FirmwareImage image = parseFirmwareImageText(text);
    ASSERT_TRUE(image.ok()) << image.error;
    std::vector<uint8_t> want(0x20, 0xFF);
    want[0] = 1, want[1] = 2, want[2] = 3, want[0x12] = 0xAA, want[0x13] = 0xBB;
    EXPECT_EQ(image.bytes, want);
}

TEST(FirmwareImageText, UpperAddressRecordsAndTheDefaultPage)
{
    // The type 4 record supplies the upper 16 address bits: 0x0001 and 0x0003 make 0x10003.
    // Without a page size record the image is rounded up to 512 bytes, here from 0x10004 to
    // 0x10200.
    std::string text = record(0x04, 0, {0x00, 0x01}) + record(0x00, 0x0003, {0x5A}) + End;
    // Carriage returns of files written on other systems are tolerated.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    const FirmwareImage image = parseFirmwareImageText(text);
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.bytes.size(), 0x10000u + 512);
    EXPECT_EQ(image.bytes[0x10003], 0x5A);
    // Exactly one byte differs from the fill, so the whole gap below 0x10003 must hold 0xFF too.
    EXPECT_EQ(std::count(image.bytes.begin(), image.bytes.end(), 0xFF), static_cast<long>(image.bytes.size() - 1));
}

TEST(FirmwareImageText, MalformedTextIsRefused)
{
    const std::string data = record(0x00, 0x0000, {1, 2, 3, 4});
    std::string badChecksum = data;
    // The last character is the newline, so this changes the final checksum digit, from F2 to F3.
    // It stays a hexadecimal digit, which leaves the checksum as the one thing wrong.
    badChecksum[badChecksum.size() - 2] ^= 1;
    // Each reason is a fragment expected within the error text. The last two cases separate two
    // limits: with page size 1, four data bytes overrun a limit of 3, whereas with page size 64
    // the same bytes fit into 63 and it is the rounding up to 64 that does not.
    struct Case {
        const char* what;
        std::string text;
        size_t maxBytes;
        const char* reason;
    } cases[] = {
        {"checksum error", badChecksum + End, MaxFirmwareImageBytes, "checksum"},
        {"truncated record", data.substr(0, data.size() - 5) + "\n" + End, MaxFirmwareImageBytes, "count says"},
        {"count larger than the record", ":0500000001020304F2\n" + End, MaxFirmwareImageBytes, "count says"},
        {"too short for a record", ":00000001\n", MaxFirmwareImageBytes, "too short"},
        {"odd digit count", ":0000000100F\n", MaxFirmwareImageBytes, "odd number"},
        {"not hexadecimal", ":0100000Z0100\n" + End, MaxFirmwareImageBytes, "not a hexadecimal"},
        {"no end record", data, MaxFirmwareImageBytes, "no end record"},
        {"empty text", "", MaxFirmwareImageBytes, "no end record"},
        {"page size 0", record(0xFF, 0, {0, 0}) + data + End, MaxFirmwareImageBytes, "page size 0"},
        {"upper address record of one byte", record(0x04, 0, {0x01}) + End, MaxFirmwareImageBytes, "two data bytes"},
        {"segment addressing", record(0x02, 0, {0x10, 0x00}) + data + End, MaxFirmwareImageBytes, "not supported"},
        {"data past the limit", record(0x04, 0, {0xFF, 0xFF}) + data + End, MaxFirmwareImageBytes, "beyond the image limit"},
        {"data ending past the limit", record(0xFF, 0, {0, 1}) + data + End, 3, "beyond the image limit"},
        {"page rounding past the limit", record(0xFF, 0, {0, 64}) + data + End, 63, "rounding to the page size"},
    };
    for (const Case& c : cases) {
        const FirmwareImage image = parseFirmwareImageText(c.text, c.maxBytes);
        EXPECT_NE(image.error.find(c.reason), std::string::npos) << c.what << ": " << image.error;
        // A refused text must not leave a partly filled image behind.
        EXPECT_TRUE(image.bytes.empty()) << c.what;
    }
}

TEST(FirmwareImageText, ErrorsNameTheLine)
{
    const FirmwareImage image = parseFirmwareImageText("\n" + record(0x00, 0, {1}) + ":00000001FE\n");
    EXPECT_EQ(image.error.rfind("line 3:", 0), 0u) << image.error;
}

TEST(FirmwareImageText, ByteSumCoversTheFilledImage)
{
    const std::string text = record(0xFF, 0, {0x00, 0x08}) + record(0x00, 0x0001, {0x10, 0x20}) + End;
    // Six bytes of fill and the two data bytes.
    EXPECT_EQ(firmwareImageByteSum(text, false), uint16_t(6 * 0xFF + 0x10 + 0x20));
    // With true as the second argument the sum is 0 whatever the text holds, even text that does
    // not parse; with false, a text that cannot be parsed gives no value.
    EXPECT_EQ(firmwareImageByteSum(text, true), uint16_t{0});
    EXPECT_EQ(firmwareImageByteSum(record(0x00, 0, {1}), false), std::nullopt);
    EXPECT_EQ(firmwareImageByteSum("not an image", true), uint16_t{0});
}

TEST(FirmwareImageText, ByteSumOfAnImageShorterThanAPageCountsTheFillOfTheDefaultPage)
{
    // Four data bytes (1+2+3+4) in the default page of 512 bytes: the image the
    // instrument is programmed with holds 508 bytes of 0xFF fill after them.
    const std::string text = record(0x00, 0, {1, 2, 3, 4}) + End;
    const FirmwareImage image = parseFirmwareImageText(text);
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.bytes.size(), 512u);
    // 508 * 255 + 10 = 129550, which leaves 64014 after taking off 65536. The next line states
    // that number outright, independent of this formula.
    EXPECT_EQ(firmwareImageByteSum(text, false), uint16_t((508 * 0xFF + 10) & 0xFFFF));
    EXPECT_EQ(firmwareImageByteSum(text, false), uint16_t{64014});
}

TEST(FirmwareImageText, ByteSumKeepsTheLowSixteenBits)
{
    // 1023 bytes of 0xFF fill and one data byte sum to more than 16 bits.
    const std::string text = record(0xFF, 0, {0x04, 0x00}) + record(0x00, 0, {0x02}) + End;
    // 1023 * 255 + 2 = 260867, and the low 16 bits of that are 64259.
    EXPECT_EQ(firmwareImageByteSum(text, false), uint16_t((1023 * 0xFF + 2) & 0xFFFF));
}

} // namespace
} // namespace console
