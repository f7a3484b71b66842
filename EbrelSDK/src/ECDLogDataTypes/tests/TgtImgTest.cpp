/*
 * Exercises the sonar image frame: its defaults, buffer handling, the mapping between pixels and
 * range or bearing, the operations that mix two frames, and the record size estimate. Most tests
 * start from frameOf(), which gives a frame whose spans cover the whole image; fiveBeamFrame()
 * adds a bearing table on top. Pixels are stored row by row, one row per range line with one byte
 * per beam.
 */
#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CTgtImg frameOf(uint32_t ranges, uint32_t beams, std::vector<uint8_t> pixels)
{
    // The size is set first and the buffer replaced afterwards, so the caller must pass exactly
    // ranges * beams bytes; nothing here checks it.
    CTgtImg f;
    f.setImageSize(ranges, beams);
    f.m_pixels = std::move(pixels);
    f.m_firstRange = 0;
    f.m_lastRange = int32_t(ranges);
    f.m_firstBeam = 0;
    f.m_lastBeam = int32_t(beams);
    return f;
}

TEST(TgtImg, DefaultsAndEmptySpans)
{
    CTgtImg f;
    EXPECT_EQ(f.m_imageType, 12u);
    EXPECT_EQ(f.m_rangeCompression, 1);
    EXPECT_EQ(f.m_gain, 10);
    EXPECT_EQ(f.m_bytesPerPixel, 1);
    EXPECT_FLOAT_EQ(f.m_header.m_speedOfSound, 1500.0f);
    EXPECT_EQ(f.m_header.m_sampleRate, 40000u);
    EXPECT_DOUBLE_EQ(f.m_header.m_zoomScale, 1.5);
    EXPECT_EQ(f.m_header.m_modeHigh, 1);
    EXPECT_TRUE(f.m_pixels.empty());
    double r = -1, b = -1;
    EXPECT_FALSE(f.pixelToRangeBearing(0, 0, r, b));
}

TEST(TgtImg, SameByteSizeKeepsTheBufferAndCopiesAreDeep)
{
    CTgtImg f;
    f.setImageSize(10, 20);
    f.m_pixels[7] = 42;
    const uint8_t* before = f.m_pixels.data();
    // 10 * 20 and 20 * 10 are both 200 bytes, so the buffer must be neither reallocated nor
    // cleared, although the counts change.
    f.setImageSize(20, 10);
    EXPECT_EQ(f.m_pixels.data(), before);
    EXPECT_EQ(f.m_pixels[7], 42);
    EXPECT_EQ(f.m_rangeCount, 20u);
    EXPECT_EQ(f.m_beamCount, 10u);

    CTgtImg copy = f;
    copy.m_pixels[7] = 1;
    copy.m_header.setBearingCount(3);
    EXPECT_EQ(f.m_pixels[7], 42);
    EXPECT_TRUE(f.m_header.m_bearings.empty());
}

TEST(TgtImg, RangeAndAperturalBearing)
{
    CTgtImg f = frameOf(1000, 256, std::vector<uint8_t>(256000));
    EXPECT_DOUBLE_EQ(f.m_header.rangeOfLine(500), 9.375);
    double range = 0, bearing = 0;
    ASSERT_TRUE(f.pixelToRangeBearing(500, 128, range, bearing));
    EXPECT_DOUBLE_EQ(range, 9.375);
    EXPECT_DOUBLE_EQ(bearing, 0.0);
    ASSERT_TRUE(f.pixelToRangeBearing(0, 0, range, bearing));
    EXPECT_DOUBLE_EQ(bearing, -60.0);
    EXPECT_FALSE(f.pixelToRangeBearing(1000, 0, range, bearing));
    EXPECT_FALSE(f.pixelToRangeBearing(0, 256, range, bearing));
}

CTgtImg fiveBeamFrame()
{
    CTgtImg f = frameOf(100, 5, std::vector<uint8_t>(500));
    f.m_header.setBearingCount(5);
    f.m_header.m_bearings = {0.2, 0.1, 0.0, -0.1, -0.2}; // descending, as the live path delivers
    return f;
}

TEST(TgtImg, BearingTableMapsBothWays)
{
    // The table is in radians while the calls speak degrees, hence the factor 57.29577951308232,
    // which is 180 / pi.
    CTgtImg f = fiveBeamFrame();
    double range = 0, bearing = 0;
    ASSERT_TRUE(f.pixelToRangeBearing(10, 1, range, bearing));
    EXPECT_NEAR(bearing, -0.1 * 57.29577951308232, 1e-12); // descending table: sign inverted

    // maxRange = 1500 * 0.5 * 100 / 40000 = 1.875 m; 0.9375 m is line 50.
    int r = -1, b = -1;
    // Since the sign is inverted, 0.15 rad looks up -0.15, which lies between beam 3 (-0.1) and
    // beam 4 (-0.2). For -0.15 rad the bracket is beams 0 and 1, and beam 1 wins as the one nearer
    // to centre beam 2.
    ASSERT_TRUE(f.rangeBearingToPixel(0.9375, 0.15 * 57.29577951308232, r, b));
    EXPECT_EQ(r, 50);
    EXPECT_EQ(b, 3); // bracketed by beams 3 and 4: the one nearer the centre line
    ASSERT_TRUE(f.rangeBearingToPixel(0.0, -0.15 * 57.29577951308232, r, b));
    EXPECT_EQ(b, 1);
}

TEST(TgtImg, RangeBearingToPixelRefusals)
{
    struct Case {
        const char* name;
        void (*spoil)(CTgtImg&);
        double range;
    };
    // The ranges of 0.5 m lie inside the 1.875 m span, so those rows must be refused for what the
    // spoiling function did. The lambdas capture nothing, which lets them convert to the plain
    // function pointer in Case.
    const Case cases[] = {
        {"speed of sound 0", [](CTgtImg& f) { f.m_header.m_speedOfSound = 0; }, 0.5},
        {"no bearing table", [](CTgtImg& f) { f.m_header.setBearingCount(0); }, 0.5},
        {"table shorter than the span", [](CTgtImg& f) { f.m_header.setBearingCount(4); }, 0.5},
        {"range beyond the span", [](CTgtImg&) {}, 2.0},
        {"negative range", [](CTgtImg&) {}, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTgtImg f = fiveBeamFrame();
        c.spoil(f);
        // The value 77 is a marker: a refused call must leave both outputs untouched.
        int r = 77, b = 77;
        EXPECT_FALSE(f.rangeBearingToPixel(c.range, 0.0, r, b));
        EXPECT_EQ(r, 77);
        EXPECT_EQ(b, 77);
    }
}

TEST(TgtImg, PersistenceOperations)
{
    const CTgtImg other = frameOf(1, 3, {201, 40, 30});
    struct Case {
        const char* name;
        void (*apply)(CTgtImg&, const CTgtImg&);
        std::vector<uint8_t> expected;
    };
    // Traced on the first pixel, 100 against 201: blending gives 150.5, stored as 150; decayMax
    // takes the larger of 201 and 100 * 0.5; subtracting 2 * 201 would be negative and stops at 0.
    const Case cases[] = {
        {"blend 0.5", [](CTgtImg& f, const CTgtImg& o) { f.blend(o, 0.5); }, {150, 70, 65}},
        {"decayMax 0.5", [](CTgtImg& f, const CTgtImg& o) { f.decayMax(o, 0.5); }, {201, 50, 50}},
        {"subtractScaled 2", [](CTgtImg& f, const CTgtImg& o) { f.subtractScaled(o, 2.0); }, {0, 20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTgtImg f = frameOf(1, 3, {100, 100, 100});
        c.apply(f, other);
        EXPECT_EQ(f.m_pixels, c.expected);
    }
}

TEST(TgtImg, PersistenceOnZeroBeamsOnlyTakesTheHeader)
{
    CTgtImg f = frameOf(1, 3, {100, 100, 100});
    // A frame with no beams and no pixels: the target must take over its header, type and zero
    // size without combining pixels of unequal buffers.
    CTgtImg empty;
    empty.m_header.m_deviceId = 9;
    empty.m_imageType = 3;
    f.blend(empty, 0.5);
    EXPECT_EQ(f.m_header.m_deviceId, 9);
    EXPECT_EQ(f.m_imageType, 3u);
    EXPECT_EQ(f.m_beamCount, 0u);
    EXPECT_TRUE(f.m_pixels.empty());
}

TEST(TgtImg, FlipRowsMirrorsEachRow)
{
    CTgtImg f = frameOf(2, 3, {1, 2, 3, 4, 5, 6});
    f.flipRows();
    EXPECT_EQ(f.m_pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(TgtImg, FlipRowsOfAnImageWithoutBeamsChangesNothing)
{
    CTgtImg f;
    // Set directly and not through setImageSize(), so the row count is huge while the buffer stays
    // empty.
    f.m_rangeCount = 0xFFFFFFFF;   // lines, but not one beam: nothing to mirror
    f.m_beamCount = 0;
    f.flipRows();
    EXPECT_TRUE(f.m_pixels.empty());
}

TEST(TgtImg, EstimatedRecordSize)
{
    CTgtImg f = frameOf(10, 4, std::vector<uint8_t>(40));
    f.m_header.m_listEntries.resize(2);
    // (1*10 + 8) * 4 + 4*10 + 24*2 + 291
    EXPECT_EQ(f.estimatedRecordSize(), 451u);
    f.m_header.m_zoomEnabled = 1;
    f.setZoomImageSize(3, 2);
    // 160 is the sum of the first three terms above, 72 + 40 + 48. Zoom adds its 3 * 2 pixels and
    // raises the fixed part from 291 to 364.
    EXPECT_EQ(f.estimatedRecordSize(), 160u + 6u + 364u);
}

} // namespace
