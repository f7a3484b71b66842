#include "zoom/ZoomWindow.h"

#include "FakeZoomHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr::zoomwindow {
namespace {

using lmr::testing::evenAngles;

TEST(ZoomBeamInterval, FindsTheBeamsAroundTheSpan)
{
    const auto angles = evenAngles(5, -40, 40);   // -40 -20 0 20 40 degrees
    struct Case {
        double start, end;
        uint16_t first, last;
    };
    const Case cases[] = {
        { -60, 60, 0, 4 },    // the whole fan
        { -10, 10, 1, 3 },    // one beam of margin on each side
        { 25, 60, 3, 4 },
        { 50, 60, 0, 4 },     // no angle above the start, every angle below the end
        { -60, -50, 0, 4 },   // no angle below the end
        { 10, -10, 2, 2 },
        { 30, -30, 1, 3 },    // crossed limits give an exchanged interval
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << ".." << c.end);
        const auto b = beamInterval(angles.data(), angles.size(), c.start, c.end);
        EXPECT_EQ(b.first, c.first);
        EXPECT_EQ(b.last, c.last);
    }
    const auto single = evenAngles(1, 0, 0);
    const auto b = beamInterval(single.data(), 1, -10, 10);
    EXPECT_EQ(b.first, 0);
    EXPECT_EQ(b.last, 0);
}

TEST(ZoomBeamInterval, RowsOfTwoSectorsAndLongTablesStayInsideTheBuffer)
{
    struct Case {
        uint8_t row;
        size_t reported, held;
        size_t offset, count;
    };
    const Case cases[] = {
        { 0, 256, AngleCapacity, 0, 256 },
        { 0, 0, AngleCapacity, 0, 0 },
        { 1, 1024, AngleCapacity, 0, 512 },
        { 3, 1024, AngleCapacity, 512, 512 },
        { 0, 600, AngleCapacity, 512, 88 },     // only what follows the first sector
        { 2, 5000, AngleCapacity, 512, 512 },   // a table longer than the buffer
        { 1, 5000, AngleCapacity, 0, 512 },
        { 0, 300, 200, 0, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << int(c.row) << " reported " << c.reported);
        const auto span = rowAngles(c.row, c.reported, c.held);
        EXPECT_EQ(span.offset, c.offset);
        EXPECT_EQ(span.count, c.count);
        EXPECT_LE(span.offset + span.count, c.held);
    }
}

TEST(ZoomDecimation, CodeFollowsTheSampleSpan)
{
    struct Case {
        uint16_t first, last;
        bool flag;
        uint16_t code;
    };
    const Case cases[] = {
        { 0, 1206, false, 0 },       // 0-10 m at 1500 m/s and 90422.45 Hz: G = 2
        { 0, 1206, true, 0x100 },
        { 0, 1499, false, 0 },       // G = 2
        { 0, 1500, false, 1 },       // G = 3: decimation 2
        { 0, 2499, false, 1 },       // G = 4: decimation 2
        { 0, 2500, false, 2 },       // G = 5: decimation 4
        { 0, 6000, false, 3 },       // G = 12: decimation 8
        { 1000, 7000, true, 0x103 },
        { 0, 65535, false, 4 },      // capped at 16
        { 100, 50, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last << " flag " << c.flag);
        EXPECT_EQ(decimationCode(c.first, c.last, c.flag), c.code);
    }
}

TEST(ZoomConversions, SaturateInsteadOfOverflowing)
{
    EXPECT_EQ(truncToInt16(40000.0), 32767);
    EXPECT_EQ(truncToInt16(-1e9), -32768);
    EXPECT_EQ(truncToInt16(-1.9), -1);
    EXPECT_EQ(truncToInt16(NAN), 0);
    EXPECT_EQ(truncToUint16(-5.0), 0);
    EXPECT_EQ(truncToUint16(1e9), 65535);
    EXPECT_EQ(truncToUint16(1.5 * 1638), 2457);
    EXPECT_EQ(truncToUint16(INFINITY), 65535);
}

TEST(ZoomComputeMessage, FillsEveryFieldFromTheRequest)
{
    const auto angles = evenAngles(5, -40, 40);
    AcousticZoomRequest r;
    r.zoomOn = 1;
    r.rangeStart = 0;
    r.rangeEnd = 10;
    r.angleStart = -10;
    r.angleEnd = 15;
    RowInputs in;
    in.row = 3;
    in.startSample = 0;
    in.endSample = 1206;
    in.angles = angles.data();
    in.angleCount = angles.size();
    in.flag = true;
    const auto m = computeMessage(r, in, ZoomMessage{});
    EXPECT_EQ(m.rowWord, 7);
    EXPECT_EQ(m.firstSample, 0);
    EXPECT_EQ(m.lastSample, 1206);
    EXPECT_EQ(m.firstBeam, 1);
    EXPECT_EQ(m.lastBeam, 3);
    EXPECT_EQ(m.decimationCode, 0x100);
    EXPECT_EQ(m.centreRange64, 320);   // 5 m
    EXPECT_EQ(m.centreAngle64, 160);   // 2.5 degrees
    EXPECT_EQ(m.zoomFactor1638, 2457);

    // A reversed range keeps the last sample at or after the first.
    in.startSample = 1206;
    in.endSample = 0;
    const auto reversed = computeMessage(r, in, ZoomMessage{});
    EXPECT_EQ(reversed.firstSample, 1206);
    EXPECT_EQ(reversed.lastSample, 1206);

    // Without angles the beams of the previous message stay.
    ZoomMessage previous;
    previous.firstBeam = 17;
    previous.lastBeam = 99;
    in.angles = nullptr;
    in.angleCount = 0;
    const auto blind = computeMessage(r, in, previous);
    EXPECT_EQ(blind.firstBeam, 17);
    EXPECT_EQ(blind.lastBeam, 99);
}

} // namespace
} // namespace lmr::zoomwindow
