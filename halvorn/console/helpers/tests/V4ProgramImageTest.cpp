/*
 * Checks how a program image file is loaded, where its 11-byte header is found for each kind, and
 * which files are refused. The fixture writes pattern files into a temporary folder, and each
 * image is then loaded from its path. Expected header fields are read from the same bytes with
 * le32, except for kind 0, which has no header, and kind 3, whose length, checksum and flag are
 * stamped into the image during loading.
 */
#include "console/helpers/V4ProgramImage.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace console {
namespace {

// The pattern repeats only after 256 bytes and neighbouring bytes differ, so a header read a few
// bytes off shows up as wrong values.
std::vector<uint8_t> patternBytes(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Little-endian. The top byte is widened to unsigned before the shift, since shifting it as an int
// could reach the sign bit.
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

class V4ProgramImageTest : public ::testing::Test {
protected:
    // The counter gives each file of a test its own name, so a later image does not overwrite an
    // earlier one.
    std::string write(const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_dir.file("image" + std::to_string(m_files++) + ".bin");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    testsupport::TempDir m_dir;
    int m_files = 0;
};

TEST_F(V4ProgramImageTest, HeaderIsReadWhereTheKindPutsIt)
{
    // Kind 1 has its header in the last 11 bytes (300 - 11 = 289), kind 2 at offset 5 and kind 7
    // at the start. Blocks are 128 bytes with a partial one counted: 300 bytes make 3 and 129 make
    // 2. Lengths 11 and 16 are the smallest that hold the header at offsets 0 and 5.
    struct Case {
        uint32_t kind;
        size_t length;
        uint32_t offset;
        uint16_t blocks;
    } cases[] = {
        {1, 11, 0, 1}, {1, 300, 289, 3}, {2, 16, 5, 1}, {2, 128, 5, 1}, {7, 11, 0, 1}, {7, 129, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", " << c.length << " bytes");
        const std::vector<uint8_t> file = patternBytes(c.length);
        const V4ProgramImage image(write(file), c.kind);
        ASSERT_TRUE(image.loaded()) << image.error();
        EXPECT_EQ(image.headerOffset(), c.offset);
        EXPECT_EQ(image.blockCount(), c.blocks);
        EXPECT_EQ(image.imageLength(), c.length);
        EXPECT_EQ(image.progress(), 0u);
        EXPECT_EQ(image.header().word0, le32(file, c.offset));
        EXPECT_EQ(image.header().word1, le32(file, c.offset + 4));
        EXPECT_EQ(image.header().checksum, file[c.offset + 8] | (file[c.offset + 9] << 8));
        EXPECT_EQ(image.header().flag, file[c.offset + 10]);
        EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + c.length), file);
    }
}

TEST_F(V4ProgramImageTest, KindWithoutHeaderReportsOnlyTheLength)
{
    // An empty file loads here, with 0 blocks. A file that fills the buffer exactly is still
    // accepted: 384 blocks of 128 bytes.
    const struct {
        size_t length;
        uint16_t blocks;
    } cases[] = {{0, 0}, {5, 1}, {128, 1}, {V4ProgramImage::BufferSize, 384}};
    for (const auto& [length, blocks] : cases) {
        const V4ProgramImage image(write(patternBytes(length)), 0);
        ASSERT_TRUE(image.loaded()) << image.error();
        EXPECT_EQ(image.header().word0, 0u);
        EXPECT_EQ(image.header().word1, length);
        EXPECT_EQ(image.header().checksum, 0u);
        EXPECT_EQ(image.header().flag, 0u);
        EXPECT_EQ(image.blockCount(), blocks);
    }
}

TEST_F(V4ProgramImageTest, StampedKindCarriesLengthAndChecksumInTheImage)
{
    // 155 is the smallest length that holds a header of 11 bytes at offset 144.
    for (size_t length : {size_t{155}, size_t{1000}}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> file = patternBytes(length);
        const V4ProgramImage image(write(file), 3);
        ASSERT_TRUE(image.loaded()) << image.error();
        EXPECT_EQ(image.headerOffset(), 144u);

        // The header as stamped before the checksum: word 1 the length, flag 0.
        std::vector<uint8_t> want = file;
        // The length goes in low byte first: 1000 is 0x3E8, stored as E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            want[148 + i] = static_cast<uint8_t>(length >> (8 * i));
        want[154] = 0;
        uint32_t sum = 0;
        // Bytes 152 and 153 still hold the file's own values while the sum is taken. The checksum
        // is stored after that, so swapping these steps would change the result.
        for (uint8_t b : want)
            sum += b;
        // The negated sum modulo 65536; the cast turns 0x10000 into 0 when the low 16 bits of the
        // sum are 0.
        const uint16_t checksum = static_cast<uint16_t>(0x10000 - (sum & 0xFFFF));
        want[152] = static_cast<uint8_t>(checksum);
        want[153] = static_cast<uint8_t>(checksum >> 8);

        EXPECT_EQ(image.header().word0, le32(file, 144));
        EXPECT_EQ(image.header().word1, length);
        EXPECT_EQ(image.header().checksum, checksum);
        EXPECT_EQ(image.header().flag, 0u);
        EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + length), want);
    }
}

TEST_F(V4ProgramImageTest, ImagesThatCannotHoldTheirHeaderOrDoNotFitAreRefused)
{
    // Each header case is one byte short of its need or less: 10 of 11, 15 of 5 + 11, 154 of 144 +
    // 11.
    struct Case {
        const char* what;
        uint32_t kind;
        size_t length;
        uint16_t blocks;
    } cases[] = {
        {"shorter than a trailing header", 1, 10, 1},
        {"empty with a trailing header", 1, 0, 0},
        {"header offset past the end", 2, 15, 1},
        {"stamped header past the end", 3, 154, 2},
        {"header at the start past the end", 9, 10, 1},
        {"one byte over the buffer", 0, V4ProgramImage::BufferSize + 1, 385},
        {"over the buffer with a trailing header", 1, V4ProgramImage::BufferSize + 1, 385},
        {"over the buffer with a stamped header", 3, 2 * V4ProgramImage::BufferSize, 768},
    };
    for (const Case& c : cases) {
        const V4ProgramImage image(write(patternBytes(c.length)), c.kind);
        EXPECT_FALSE(image.loaded()) << c.what;
        EXPECT_FALSE(image.error().empty()) << c.what;
        // The length and block count describe the file even when it is refused, so they do not
        // show that an image was loaded; loaded() does.
        EXPECT_EQ(image.imageLength(), c.length) << c.what;
        EXPECT_EQ(image.blockCount(), c.blocks) << c.what;
    }
}

TEST_F(V4ProgramImageTest, MissingFileIsNotLoaded)
{
    const V4ProgramImage image(m_dir.file("absent.bin"), 1);
    EXPECT_FALSE(image.loaded());
    EXPECT_FALSE(image.error().empty());
    EXPECT_EQ(image.imageLength(), 0u);
}

} // namespace
} // namespace console
