/*
 * Starts from intact frames, damages them one way at a time, and checks which fault is reported
 * and how the validator counts it. The remaining tests read geometry and simple queries from
 * frames, including ones with no bearing table or no content. The faults mostly concern sizes that
 * must agree, such as beams and lines with the pixel block, or the zoom window with the bearing
 * table. The zoom validation and geometry tests share one base frame, so changing its numbers
 * affects both.
 */
#include "devices/lumora/imagepath/FrameGeometry.h"
#include "devices/lumora/imagepath/FrameQueries.h"
#include "devices/lumora/imagepath/FrameValidation.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace lumora {
namespace {

using testing::makeFrame;

// A frame with a valid zoom window of 8 beams x 10 lines from beam 4.
CTgtImg zoomFrame()
{
    CTgtImg f = makeFrame(32, 100);
    f.m_header.m_zoomEnabled = 1;
    // Lines come first, then beams. The sizes match the spans set below, whose ends are exclusive:
    // 12 - 4 is 8 beams and 30 - 20 is 10 lines.
    f.setZoomImageSize(10, 8);
    f.m_zoomFirstBeam = 4;
    f.m_zoomLastBeam = 12;
    f.m_zoomFirstRange = 20;
    f.m_zoomLastRange = 30;
    return f;
}

struct FaultCase {
    const char* name;
    // Changes the frame in place; each case gets a newly built one, so no damage carries over to
    // the next.
    std::function<void(CTgtImg&)> damage;
    FrameFault fault;
};

TEST(FrameValidationTest, EachDamageIsFoundAndCountedByItsReason)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With 32 beams and 100 lines the block must hold 3200 bytes. One row less leaves 3168, 101
    // lines would need 3232, and two bytes per pixel 6400, so all three are the same fault. A
    // bearing table may be absent altogether, but a count without entries, or entries without a
    // count, is a fault.
    const FaultCase cases[] = {
        {"intact", [](CTgtImg&) {}, FrameFault::None},
        {"intact without a bearing table", [](CTgtImg& f) { f.m_header.setBearingCount(0); }, FrameFault::None},
        {"no beams", [](CTgtImg& f) { f.m_beamCount = 0; }, FrameFault::EmptyImage},
        {"no range lines", [](CTgtImg& f) { f.m_rangeCount = 0; }, FrameFault::EmptyImage},
        {"beams beyond any sonar", [](CTgtImg& f) { f.m_beamCount = kMaxBeams + 1; }, FrameFault::TooLarge},
        {"pixel block one row short", [](CTgtImg& f) { f.m_pixels.resize(f.m_pixels.size() - 32); },
         FrameFault::PixelBlockSize},
        {"more lines than pixels", [](CTgtImg& f) { f.m_rangeCount = 101; }, FrameFault::PixelBlockSize},
        {"two bytes per pixel", [](CTgtImg& f) { f.m_bytesPerPixel = 2; }, FrameFault::PixelBlockSize},
        {"bearing table shorter than the beams", [](CTgtImg& f) { f.m_header.setBearingCount(31); },
         FrameFault::BearingTable},
        {"bearing count without entries", [](CTgtImg& f) { f.m_header.m_bearings.clear(); },
         FrameFault::BearingTable},
        {"entries without a count", [](CTgtImg& f) { f.m_header.m_bearingCount = 0; }, FrameFault::BearingTable},
        {"bearing not a number", [nan](CTgtImg& f) { f.m_header.m_bearings[7] = nan; }, FrameFault::BearingTable},
        {"zero sample rate", [](CTgtImg& f) { f.m_header.m_sampleRate = 0; }, FrameFault::SampleRate},
        {"zero speed of sound", [](CTgtImg& f) { f.m_header.m_speedOfSound = 0.0f; }, FrameFault::SpeedOfSound},
        {"reversed range span", [](CTgtImg& f) { f.m_firstRange = 50; f.m_lastRange = 10; }, FrameFault::RangeLines},
        {"ping time not a number", [nan](CTgtImg& f) { f.m_header.m_pingTime = nan; }, FrameFault::PingTime},
    };
    FrameValidator validator;
    std::uint64_t expectedTotal = 0;
    for (const FaultCase& c : cases) {
        CTgtImg frame = makeFrame(32, 100);
        c.damage(frame);
        EXPECT_EQ(validateFrame(frame), c.fault) << c.name;
        // Several cases share a reason, so the counter is compared with its value just before
        // accept() and not with 1.
        const std::uint64_t before = validator.dropped(c.fault);
        EXPECT_EQ(validator.accept(frame), c.fault == FrameFault::None) << c.name;
        if (c.fault != FrameFault::None) {
            EXPECT_EQ(validator.dropped(c.fault), before + 1) << c.name;
            ++expectedTotal;
        }
    }
    // Equality also shows that the intact frames added nothing to the total.
    EXPECT_EQ(validator.droppedTotal(), expectedTotal);
}

TEST(FrameValidationTest, AZoomWindowMustLieInsideTheBearingTable)
{
    // The table has 32 entries. A span of 30 to 38 has the right width of 8 but ends past it. A
    // span of 28 to 32 fits, yet the zoom image is still 8 beams wide, and 28 + 8 is 36. A missing
    // table, allowed for a plain frame, is a fault once zoom is on.
    const FaultCase cases[] = {
        {"intact zoom", [](CTgtImg&) {}, FrameFault::None},
        {"zoom flag off ignores the block", [](CTgtImg& f) { f.m_header.m_zoomEnabled = 0; f.m_zoomLastBeam = 999; },
         FrameFault::None},
        {"zoom pixels short", [](CTgtImg& f) { f.m_zoomPixels.pop_back(); }, FrameFault::ZoomBlock},
        {"zoom span past the last beam", [](CTgtImg& f) { f.m_zoomFirstBeam = 30; f.m_zoomLastBeam = 38; },
         FrameFault::ZoomBlock},
        {"negative first zoom beam", [](CTgtImg& f) { f.m_zoomFirstBeam = -1; }, FrameFault::ZoomBlock},
        {"zoom count reaching past the table", [](CTgtImg& f) { f.m_zoomFirstBeam = 28; f.m_zoomLastBeam = 32; },
         FrameFault::ZoomBlock},
        {"zoom on a frame without a table", [](CTgtImg& f) { f.m_header.setBearingCount(0); },
         FrameFault::ZoomBlock},
        {"reversed zoom lines", [](CTgtImg& f) { f.m_zoomFirstRange = 40; }, FrameFault::ZoomBlock},
    };
    for (const FaultCase& c : cases) {
        CTgtImg frame = zoomFrame();
        c.damage(frame);
        EXPECT_EQ(validateFrame(frame), c.fault) << c.name;
    }
}

TEST(FrameGeometryTest, ApertureRangeAndZoomComeFromTheFrame)
{
    CTgtImg frame = zoomFrame();
    frame.m_header.m_sampleRate = 1000;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_rangeCompression = 2;
    frame.m_header.m_zoomCompression = 1;
    const FrameGeometry g = frameGeometry(frame, -65.0, 65.0);
    ASSERT_TRUE(g.hasBearingTable);
    // The table takes precedence over the -65 and 65 passed in, and its order is kept, so here the
    // start is greater than the end.
    EXPECT_NEAR(g.apertureStart, 60.0, 1e-9);
    EXPECT_NEAR(g.apertureEnd, -60.0, 1e-9);
    // Half the speed of sound, since the ping travels out and back: 1500 x 0.5 x 100 / 1000 is 75.
    // The main compression of 2 does not enter here.
    EXPECT_DOUBLE_EQ(g.range, 1500.0 * 0.5 * 100 / 1000);
    ASSERT_TRUE(g.zoom);
    EXPECT_NEAR(g.zoomStartBearing, frame.m_header.m_bearings[4] * kDegreesPerRadian, 1e-12);
    // The last zoom beam, 12, is exclusive, so the end bearing is entry 11.
    EXPECT_NEAR(g.zoomEndBearing, frame.m_header.m_bearings[11] * kDegreesPerRadian, 1e-12);
    EXPECT_DOUBLE_EQ(g.zoomStartRange, 20 * 0.75 * 0.5);
    EXPECT_DOUBLE_EQ(g.zoomEndRange, 30 * 0.75 * 0.5);

    frame.m_header.setBearingCount(0);
    // Without a table the aperture falls back to the arguments, and range and zoom are withheld
    // too, although sample rate, speed and zoom flag are still set.
    const FrameGeometry bare = frameGeometry(frame, -65.0, 65.0);
    EXPECT_FALSE(bare.hasBearingTable);
    EXPECT_EQ(bare.apertureStart, -65.0);
    EXPECT_EQ(bare.apertureEnd, 65.0);
    EXPECT_EQ(bare.range, 0.0);
    EXPECT_FALSE(bare.zoom);
}

TEST(FrameQueriesTest, FrequencyIndexFollowsTheBandBit)
{
    CTgtImg frame = makeFrame(4, 4);
    frame.m_header.m_modeHigh = 0x0000;
    EXPECT_EQ(frame.getFrequencyIndex(), 1);
    // Bit 0x0100 alone moves the index from 1 to 2.
    frame.m_header.m_modeHigh = 0x0100;
    EXPECT_EQ(frame.getFrequencyIndex(), 2);
    EXPECT_EQ(frame.frequencyFlags() & 1, 1);
}

TEST(FrameQueriesTest, QueriesOnAnEmptyFrameAnswerZero)
{
    CTgtImg empty;
    // The sample rate divides the range, so zero has to be caught and answered with 0.0 instead of
    // an infinity or NaN.
    empty.m_header.m_sampleRate = 0;
    EXPECT_FALSE(empty.hasBearingTable());
    EXPECT_EQ(empty.getStartBearingDegrees(), 0.0);
    EXPECT_EQ(empty.getEndBearingDegrees(), 0.0);
    EXPECT_EQ(empty.getRange(), 0.0);
    EXPECT_FALSE(hasZoomBlock(empty));
}

} // namespace
} // namespace lumora
