/*
 * Checks the run-length coder for pixel bytes from both sides: what it writes for an image and
 * what it reads back from well-formed and damaged input. Two small wrappers turn the pointer and
 * size calls into functions from vector to vector, so a case can be one table row. Coding loses
 * detail, because pixels 0 to 2 come back as 0, so a row keeps the source pixels and the read-back
 * pixels apart.
 */
#include "ECDLogDataTypes/PixelRunLength.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> encode(const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    ecd::encodePixelRuns(pixels.data(), pixels.size(), out);
    return out;
}

std::vector<uint8_t> decode(const std::vector<uint8_t>& coded, size_t size)
{
    // Filled with 0xAA so that a byte the decoder leaves unwritten shows up as a mismatch instead
    // of passing for a zero pixel.
    std::vector<uint8_t> out(size, 0xAA);
    ecd::decodePixelRuns(coded.data(), coded.size(), out.data(), out.size());
    return out;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Case {
    const char* name;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> coded;
    std::vector<uint8_t> readBack;
};

TEST(PixelRunLength, CodesAndDecodesTheDocumentedForms)
{
    // A run of low pixels is 00 and a count up to 255, a lone low pixel is 01, and 02 02 ends the
    // data. So 600 low pixels become 255 + 255 + 90, the last count being 0x5A.
    const std::vector<Case> cases = {
        {"600 low pixels", std::vector<uint8_t>(600, 0), {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x5A, 0x02, 0x02},
         std::vector<uint8_t>(600, 0)},
        {"single low pixel between bright ones", {9, 1, 9}, {0x09, 0x01, 0x09, 0x02, 0x02}, {9, 0, 9}},
        {"values 1 and 2 read back as 0", {2, 200, 1, 1}, {0x01, 0xC8, 0x00, 0x02, 0x02, 0x02}, {0, 200, 0, 0}},
        {"threshold pixel kept", {3}, {0x03, 0x02, 0x02}, {3}},
        {"256 low pixels split 255 + 1", std::vector<uint8_t>(256, 0), {0x00, 0xFF, 0x01, 0x02, 0x02},
         std::vector<uint8_t>(256, 0)},
        {"run of 255 then pixel 255", concat({std::vector<uint8_t>(255, 0), {255}}), {0x00, 0xFF, 0xFF, 0x02, 0x02},
         concat({std::vector<uint8_t>(255, 0), {255}})},
        {"empty image", {}, {0x02, 0x02}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.pixels), c.coded);
        EXPECT_EQ(decode(c.coded, c.pixels.size()), c.readBack);
    }
}

TEST(PixelRunLength, DecodingStaysInsideBothBuffers)
{
    struct Damaged {
        const char* name;
        std::vector<uint8_t> coded;
        size_t size;
        std::vector<uint8_t> expected;
    };
    // None of these inputs carries the 02 02 end mark, so the input length and the output size
    // have to stop the decoder.
    const std::vector<Damaged> cases = {
        {"input ends early: rest is zero", {7, 8}, 4, {7, 8, 0, 0}},
        {"run longer than the image is cut", {0x00, 0xFF, 9}, 3, {0, 0, 0}},
        {"00 as the last byte is one pixel", {5, 0x00}, 3, {5, 0, 0}},
        {"zero-length run produces nothing", {0x00, 0x00, 7}, 1, {7}},
        {"more input than pixels is ignored", {4, 5, 6, 7}, 2, {4, 5}},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.coded, c.size), c.expected);
    }
}

} // namespace
