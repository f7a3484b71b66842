// The data side of the unit's altitude chart and heading tape: the distance
// window's 5 m steps, the compact layout below 962 px, the histories' intake
// and pruning (across midnight too), the trace positions, and the heading
// tape's headings, labels and scale.
#include "devices/kestrelahrs/render/KestrelAltitudeChart.h"
#include "devices/kestrelahrs/render/KestrelHeadingTape.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

VQF::AltimeterDataRecord reading(char channel, double range, std::uint32_t timeOfDayMs, bool valid = true)
{
    VQF::AltimeterDataRecord r;
    r.channel = channel;
    r.rangeM = range;
    r.altitudeM = range - 1.0;
    r.timeOfDayMs = timeOfDayMs;
    r.valid = valid ? 1 : 0;
    return r;
}

TEST(KestrelAltitudeChart, TheDistanceWindowMovesInFiveMetreStepsWithinItsLimits)
{
    struct Case {
        float range, origin;
        bool rangeStep;
        int steps;
        float wantRange, wantOrigin;
    } cases[] = {
        {10, 5, true, -1, 10, 5},    // the far end stays 5 m beyond the near end
        {45, 0, true, 2, 50, 0},     // never beyond 50 m
        {50, 0, true, 1, 50, 0},
        {50, 0, true, -3, 35, 0},
        {50, 40, false, 1, 50, 45},
        {40, 30, false, 2, 40, 35},  // the near end stays 5 m short of the far end
        {50, 45, false, 1, 50, 45},
        {50, 5, false, -3, 50, 0},   // never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.origin << " " << c.steps);
        KestrelAltitudeChart chart;
        // The starting window, from 0-50 m in steps as the view sends them.
        chart.stepOrigin(static_cast<int>(c.origin / 5));
        chart.stepRange(static_cast<int>((c.range - 50) / 5));
        ASSERT_EQ(chart.range(), c.range);
        ASSERT_EQ(chart.origin(), c.origin);
        c.rangeStep ? chart.stepRange(c.steps) : chart.stepOrigin(c.steps);
        EXPECT_EQ(chart.range(), c.wantRange);
        EXPECT_EQ(chart.origin(), c.wantOrigin);
    }
    // The zoom reset's +10 range steps and -10 origin steps give 0 to 50 m from any window.
    KestrelAltitudeChart chart;
    chart.stepOrigin(4);
    chart.stepRange(-3);
    chart.stepRange(10);
    chart.stepOrigin(-10);
    EXPECT_EQ(chart.range(), 50);
    EXPECT_EQ(chart.origin(), 0);
}

TEST(KestrelAltitudeChart, ViewsBelow962PixelsUseTheCompactGrid)
{
    struct Case {
        int width;
        bool compact;
        int cells;
    } cases[] = {{961, true, 5}, {962, false, 10}, {400, true, 5}, {1600, false, 10}};
    for (const Case& c : cases) {
        KestrelAltitudeChart chart;
        chart.resize(c.width, 600);
        EXPECT_EQ(chart.compact(), c.compact) << c.width;
        EXPECT_EQ(chart.columns(), c.cells) << c.width;
        EXPECT_EQ(chart.rows(), c.cells) << c.width;
        const auto cells = chart.cells();
        EXPECT_FLOAT_EQ(cells.cellW, c.width / float(c.cells + 2));
        EXPECT_FLOAT_EQ(cells.x1, c.width - cells.cellW);
        EXPECT_FLOAT_EQ(cells.y1, 600 - 600 / float(c.cells + 2));
    }
}

TEST(KestrelAltitudeChart, RecordsArePlacedAtTheirTimeOfDayOrTheClocksAndInvalidOnesAreDropped)
{
    QTime now(10, 0, 0);
    KestrelAltitudeChart chart([&] { return now; });
    EXPECT_FALSE(chart.take(reading('A', 5.0, 36000000, false))) << "an invalid record is no sample";
    // The first stamped record is kept at its own time.
    EXPECT_TRUE(chart.take(reading('A', 5.0, 36000500)));
    ASSERT_EQ(chart.history('A').size(), 1u);
    EXPECT_EQ(chart.history('A').front().time, QTime(10, 0, 0, 500));
    // Unstamped records take the clock's time of day.
    now = QTime(11, 30, 0);
    EXPECT_TRUE(chart.take(reading('B', 7.0, 0)));
    ASSERT_EQ(chart.history('B').size(), 1u);
    EXPECT_EQ(chart.history('B').front().time, QTime(11, 30, 0));
    EXPECT_FLOAT_EQ(chart.history('B').front().range, 7.0f);
    EXPECT_FLOAT_EQ(chart.history('B').front().altitude, 6.0f);
    // Another channel repaints and adds nothing.
    EXPECT_TRUE(chart.take(reading('C', 9.0, 36000900)));
    EXPECT_EQ(chart.history('A').size() + chart.history('B').size(), 2u);
}

TEST(KestrelAltitudeChart, HistoriesArePrunedByAgeAlsoAcrossMidnight)
{
    KestrelAltitudeChart chart;
    chart.setTimeRangeMinutes(1);
    const std::uint32_t beforeMidnight = 86400000u - 30000u;   // 23:59:30
    for (std::uint32_t t = 0; t < 60000; t += 1000)
        chart.take(reading('A', 10.0, (beforeMidnight + t) % 86400000u == 0 ? 1 : (beforeMidnight + t) % 86400000u));
    // 23:59:30 ... 00:00:29 inclusive: a minute's samples kept across midnight.
    EXPECT_EQ(chart.history('A').size(), 60u);
    EXPECT_EQ(KestrelAltitudeChart::msecsBetween(QTime(23, 59, 59), QTime(0, 0, 1)), 2000);
    // One more second: the oldest is older than the minute and goes.
    chart.take(reading('A', 10.0, 30000));
    chart.take(reading('A', 10.0, 31000));
    EXPECT_EQ(chart.history('A').size(), 61u);
    EXPECT_EQ(chart.history('A').back().time, QTime(23, 59, 31));
    // A record an hour later leaves only itself.
    chart.take(reading('A', 10.0, 3600000));
    EXPECT_EQ(chart.history('A').size(), 1u);
}

TEST(KestrelAltitudeChart, TracesRunFromTheOldestSampleAcrossTheInnerRectangle)
{
    KestrelAltitudeChart chart;
    chart.resize(1200, 600);   // cells of 100 x 50: inner rectangle 100 ... 1100, 50 ... 550
    chart.setTimeRangeMinutes(1);   // the width spans 72 s
    chart.take(reading('A', 50.0, 36000000));
    EXPECT_TRUE(chart.trace('A', false, true, 1.0f).empty()) << "one sample draws no line";
    chart.take(reading('A', 25.0, 36000000 + 36000));
    const auto flipped = chart.trace('A', false, true, 1.0f);
    ASSERT_EQ(flipped.size(), 2u);
    // Newest first: half the span along, half the window down from the top edge.
    EXPECT_DOUBLE_EQ(flipped[0].x(), 1000 * 0.5 + 100);
    EXPECT_DOUBLE_EQ(flipped[0].y(), 550 - 500 * 0.5);
    EXPECT_DOUBLE_EQ(flipped[1].x(), 100);
    EXPECT_DOUBLE_EQ(flipped[1].y(), 550);   // range 50 m: at the far end, the top when flipped
    const auto upright = chart.trace('A', true, false, 1.0f);
    EXPECT_DOUBLE_EQ(upright[0].y(), 500 * (50.0 - 24.0) / 50.0 + 50);   // the altitude, 24 m
    EXPECT_FLOAT_EQ(chart.distanceLabelValue(0), 50.0f);
    EXPECT_FLOAT_EQ(chart.distanceLabelValue(9), 5.0f);
}

TEST(KestrelHeadingTape, HeadingsLabelsAndScale)
{
    struct Case {
        double heading, stored;
    } headings[] = {{-30, 330}, {725, 5}, {360, 0}, {359.5, 359.5}, {-720, 0}};
    for (const Case& c : headings)
        EXPECT_DOUBLE_EQ(KestrelHeadingTape::normalised(c.heading), c.stored) << c.heading;
    // Heading 7: the labels 310 ... 350, 0, 10 ... 50; the 0 label 42 units left of the centre.
    const int expected[] = {310, 320, 330, 340, 350, 0, 10, 20, 30, 40, 50};
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(KestrelHeadingTape::labelValue(7.0, k), expected[k]) << k;
    EXPECT_FLOAT_EQ(KestrelHeadingTape::offsetUnits(7.0), -42.0f);
    EXPECT_EQ(KestrelHeadingTape::labelValue(355.0, 10), 40);
    EXPECT_FLOAT_EQ(KestrelHeadingTape::scaleFor(961), 0.75f);
    EXPECT_FLOAT_EQ(KestrelHeadingTape::scaleFor(962), 1.0f);
    // 204 vertices: the base line, the 24-unit tick at 0, and ten decades of ten ticks.
    const auto tape = KestrelHeadingTape::vertices();
    ASSERT_EQ(tape.size(), 204u * 3);
    EXPECT_FLOAT_EQ(tape[3], 600.0f);
    // Tick j of decade k: its lower end's x and y.
    const auto tickEnd = [&](int k, int j) {
        const std::size_t at = 12 + static_cast<std::size_t>(k * 10 + j) * 6 + 3;
        return std::make_pair(tape[at], tape[at + 1]);
    };
    EXPECT_EQ(tickEnd(0, 0), std::make_pair(6.0f, -6.0f));
    EXPECT_EQ(tickEnd(0, 4), std::make_pair(30.0f, -16.0f));
    EXPECT_EQ(tickEnd(0, 9), std::make_pair(60.0f, -24.0f));
    EXPECT_EQ(tickEnd(9, 9), std::make_pair(600.0f, -24.0f));
}

} // namespace
