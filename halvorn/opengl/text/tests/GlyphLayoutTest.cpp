#include "opengl/text/FontFace.h"
#include "opengl/text/GlyphLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace opengl {
namespace {

TEST(GlyphCacheSlots, SlotSizeFollowsTheLargestStandardGlyph)
{
    const std::vector<GlyphData> cacheSlots = makeCacheSlots(12, 16);
    ASSERT_EQ(cacheSlots.size(), 80u);   // 10 columns of 12 px, 8 rows of 16 px
    EXPECT_EQ(cacheSlots.front().loc, QPoint(0, 0));
    // Handed out from the end: the first glyph cached takes the bottom-right slot.
    EXPECT_EQ(cacheSlots.back().loc, QPoint(108, 112));
    EXPECT_FLOAT_EQ(cacheSlots.back().u[0], 108.0f / 128.0f);
    EXPECT_FLOAT_EQ(cacheSlots.back().v[0], 112.0f / 128.0f);
    EXPECT_EQ(cacheSlots[10].loc, QPoint(0, 16));   // second row

    EXPECT_TRUE(makeCacheSlots(0, 16).empty());   // no standard glyph loaded
    EXPECT_EQ(makeCacheSlots(129, 10).size(), 0u);
    EXPECT_EQ(makeCacheSlots(128, 128).size(), 1u);
}

TEST(MonochromeGlyphs, BitsBecomeFullAndEmptyPixelsRowByRow)
{
    // Two rows of 10 pixels; the pitch of 3 bytes leaves padding that is not read.
    const std::uint8_t bits[] = {0b10100000, 0b01000000, 0xFF, 0xFF, 0b10000000, 0x00};
    const std::vector<std::uint8_t> out = expandMonochrome(bits, 3, 10, 2);
    const std::vector<std::uint8_t> expected = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255,
                                                255, 255, 255, 255, 255, 255, 255, 255, 255, 0};
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(expandMonochrome(nullptr, 1, 4, 1).empty());
}

TEST(DepthFading, HalfwayThroughTheRangeIsHalfStrength)
{
    const QVector2D range(-10.0f, -100.0f);
    EXPECT_FLOAT_EQ(depthFadeFactor(-5.0f, range), 1.0f);
    EXPECT_FLOAT_EQ(depthFadeFactor(-10.0f, range), 1.0f);
    EXPECT_FLOAT_EQ(depthFadeFactor(-55.0f, range), 0.5f);
    EXPECT_LE(depthFadeFactor(-120.0f, range), 0.0f);   // drawn not at all
}

TEST(FontFaces, ShareOneLibraryUntilTheLastGoes)
{
    const int before = FontFace::liveFaces();
    auto first = std::make_unique<FontFace>();
    auto second = std::make_unique<FontFace>();
    ASSERT_TRUE(first->libraryReady());
    EXPECT_EQ(FontFace::liveFaces(), before + 2);
    first.reset();
    EXPECT_TRUE(second->libraryReady());
    EXPECT_NE(second->loadFile("/no/such/font.ttf"), 0);
    EXPECT_FALSE(second->loaded());
    EXPECT_EQ(FontFace::liveFaces(), before + 1);
}

} // namespace
} // namespace opengl
