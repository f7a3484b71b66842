// The scanning sonar's grid as geometry, and the dragging of its sector
// limits: ring spacing and count by range, the cardinal lines a sector
// holds, the labels, the limit under the pointer, the swap at crossing and
// the widening below 2 degrees; the scan image's fan through north, of no
// width and closed round a full circle.
#include "devices/mechanical/render/ScanGrid.h"
#include "devices/mechanical/render/ScanMesh.h"
#include "devices/mechanical/render/SectorDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace opengl {
namespace {

ScanGridInput sector(double start, double end, double range, bool continuous = false)
{
    ScanGridInput in;
    in.startBearing = start;
    in.endBearing = end;
    in.range = range;
    in.continuous = continuous;
    in.segments = 720;
    return in;
}

// The bearings of the grid's lines from the head, rounded to 0.01 degree.
std::set<double> lineBearings(const ScanGrid& grid)
{
    std::set<double> out;
    for (std::size_t i = 0; i + 6 <= grid.bearingLines.size(); i += 6) {
        double b = std::atan2(grid.bearingLines[i + 3], grid.bearingLines[i + 4]) * 180.0 / 3.14159265358979323846;
        if (b < 0)
            b += 360.0;
        out.insert(std::round(b * 100.0) / 100.0);
    }
    return out;
}

bool hasLabel(const ScanGrid& grid, const QString& text)
{
    for (const ScanGridLabel& l : grid.labels)
        if (l.text == text)
            return true;
    return false;
}

// The bearing of a mesh vertex, degrees in [0, 360), rounded to 0.01.
double vertexBearing(const std::vector<float>& v, std::size_t vertex)
{
    double b = std::atan2(v[vertex * 5], v[vertex * 5 + 1]) * 180.0 / 3.14159265358979323846;
    if (b < 0)
        b += 360.0;
    return std::fmod(std::round(b * 100.0) / 100.0, 360.0);
}

} // namespace

TEST(ScanGrid, RingsAreSpacedByTheRoundedQuarterOfTheRange)
{
    struct Case {
        double range;
        double spacing;
        std::size_t rings;
    };
    const Case cases[] = {{20, 5, 3}, {50, 15, 3}, {10, 2.5, 3}, {100, 25, 3}, {30, 7.5, 3}, {75, 20, 3}};
    for (const Case& c : cases) {
        const ScanGrid grid = buildScanGrid(sector(270, 90, c.range));
        EXPECT_DOUBLE_EQ(grid.spacing, c.spacing) << c.range;
        EXPECT_EQ(grid.rings.size(), c.rings) << c.range;
        EXPECT_EQ(grid.arc.size(), 3u * 721u);
    }
    // Range 20 m: ring labels 5, 10, 15 without decimals, on the 180 line of a continuous scan.
    const ScanGrid full = buildScanGrid(sector(180, 179.94375, 20, true));
    EXPECT_TRUE(full.rangeLabelsOnNorthSouthLine);
    for (const char* text : {"5", "10", "15", "20.00m"})
        EXPECT_TRUE(hasLabel(full, QString::fromLatin1(text))) << text;
}

TEST(ScanGrid, CardinalLinesAndLabelsFollowTheSector)
{
    struct Case {
        double start, end;
        bool continuous;
        std::set<double> lines;
        std::set<QString> cardinals;
    };
    const QString deg = QChar(0x00B0);
    const Case cases[] = {
        {300, 60, false, {0, 300, 60}, {"0" + deg}},
        {0.5, 60, false, {0.5, 60}, {}},
        {300, 0.5, false, {300, 0.5}, {}},
        {45, 135, false, {45, 90, 135}, {"90" + deg}},
        {89.2, 200, false, {89.2, 180, 200}, {}},
        {180, 179.94375, true, {0, 90, 180, 270, 179.94}, {"0" + deg, "90" + deg, "270" + deg}},
    };
    for (const Case& c : cases) {
        const ScanGrid grid = buildScanGrid(sector(c.start, c.end, 20, c.continuous));
        std::set<double> expected;
        for (double b : c.lines)
            expected.insert(std::round(b * 100.0) / 100.0);
        EXPECT_EQ(lineBearings(grid), expected) << c.start << ".." << c.end;
        for (const QString& cardinal : {"0" + deg, "90" + deg, "270" + deg})
            EXPECT_EQ(hasLabel(grid, cardinal), c.cardinals.count(cardinal) == 1)
                << c.start << ".." << c.end << " " << cardinal.toStdString();
        // Limit labels only outside continuous scans.
        EXPECT_EQ(hasLabel(grid, QString("%1%2").arg(c.start, 0, 'f', 0).arg(deg)), !c.continuous);
    }
}

TEST(ScanGrid, TheHeadLabelIsTheNamesSuffixOrTheDeviceID)
{
    EXPECT_EQ(headLabel("Zephal - Port", 3), "Port");
    EXPECT_EQ(headLabel("Zephal", 3), "ID 3");
    EXPECT_EQ(headLabel("Zephal - 3", 3), "ID 3");
    EXPECT_EQ(headLabel("Zephal - 12", 3), "12");
}

TEST(SectorDrag, TheLimitUnderThePointerTheSwapAtCrossingAndTheWidening)
{
    struct Hit {
        double bearing;
        SectorLimit limit;
    };
    for (const Hit h : {Hit{45.5, SectorLimit::Start}, Hit{134.2, SectorLimit::End}, Hit{90, SectorLimit::None},
                        Hit{46.2, SectorLimit::None}})
        EXPECT_EQ(limitHit(h.bearing, 45, 135), h.limit) << h.bearing;
    // Both limits within a degree: the end wins.
    EXPECT_EQ(limitHit(45.5, 45, 46), SectorLimit::End);

    // Dragging the start of 45..135 past its end takes the end instead; moving within the sector does not.
    EXPECT_EQ(draggedLimit(SectorLimit::Start, 60, 45, 135), SectorLimit::Start);
    EXPECT_EQ(draggedLimit(SectorLimit::Start, 140, 45, 135), SectorLimit::End);
    EXPECT_EQ(draggedLimit(SectorLimit::End, 40, 45, 135), SectorLimit::Start);
    EXPECT_EQ(draggedLimit(SectorLimit::End, 200, 45, 135), SectorLimit::End);

    EXPECT_EQ(widenedEnd(45, 46.5), 48.0);
    EXPECT_EQ(widenedEnd(358.5, 359.9), std::fmod(361.5, 360.0));
    EXPECT_FALSE(widenedEnd(45, 47.5));
    EXPECT_FALSE(widenedEnd(46.5, 45)) << "an end just below the start is a nearly full circle";

    EXPECT_EQ(limitCursor(0), Qt::SizeHorCursor);
    EXPECT_EQ(limitCursor(90), Qt::SizeVerCursor);
    EXPECT_EQ(limitCursor(200), Qt::SizeHorCursor);

    // Bearings of points seen from a mounting turned by its heading.
    EXPECT_NEAR(pointBearing(QVector3D(0, 10, 0), QVector3D(), 0), 0.0, 1e-9);
    EXPECT_NEAR(pointBearing(QVector3D(10, 0, 0), QVector3D(), 0), 90.0, 1e-9);
    EXPECT_NEAR(pointBearing(QVector3D(10, 0, 0), QVector3D(), 90), 0.0, 1e-9);
    EXPECT_NEAR(pointBearing(QVector3D(1, 5, 0), QVector3D(1, 0, 0), 0), 0.0, 1e-9);
}

TEST(ScanImageFan, RunsClockwiseFromTheStartBearingAndClosesAFullCircle)
{
    struct Case {
        double b0, b1;
        bool continuous;
        double middle;   // bearing of the middle rim vertex
        const char* what;
    };
    const Case cases[] = {
        {300.0, 60.0, false, 0.0, "an end numerically below the start runs through north"},
        {60.0, 300.0, false, 180.0, "clockwise the long way, never back through north"},
        {90.0, 90.0, false, 90.0, "equal bearings give a fan of no width"},
        {180.0, 179.94375, true, 359.97, "a full circle runs round from 180 degrees"},
    };
    const unsigned lines = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> v;
        buildFanMesh(v, lines, 50.0, c.b0, c.b1, c.continuous);
        ASSERT_EQ(v.size(), 10u * lines + (c.continuous ? 20u : 10u));
        EXPECT_DOUBLE_EQ(vertexBearing(v, 0), std::round(c.b0 * 100.0) / 100.0);
        EXPECT_DOUBLE_EQ(vertexBearing(v, 2 * lines), std::round(c.b1 * 100.0) / 100.0);
        EXPECT_NEAR(vertexBearing(v, lines), c.middle, 0.02);
        for (unsigned e = 0; e <= lines; ++e) {
            const float* rim = &v[10 * e];
            const float* centre = rim + 5;
            EXPECT_NEAR(std::hypot(rim[0], rim[1]), 50.0, 1e-3);
            EXPECT_FLOAT_EQ(rim[3], 1.0f);
            EXPECT_FLOAT_EQ(rim[4], float(e) / lines);
            EXPECT_FLOAT_EQ(centre[0], 0.0f);
            EXPECT_FLOAT_EQ(centre[3], 0.0f);
            EXPECT_FLOAT_EQ(centre[4], (e + 0.5f) / lines) << "the centre lies half a line on";
        }
        if (c.continuous) {
            const float* close = &v[10 * (lines + 1)];
            EXPECT_DOUBLE_EQ(vertexBearing(v, 2 * (lines + 1)), c.b0);
            EXPECT_FLOAT_EQ(close[3], 1.0f);
            EXPECT_FLOAT_EQ(close[4], 0.0f);
            for (int i = 5; i < 10; ++i)
                EXPECT_FLOAT_EQ(close[i], 0.0f) << "the closing centre vertex is all zero";
        }
    }
}

} // namespace opengl
