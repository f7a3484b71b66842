// The bathymetric strip chart's data: the window scrolling by divisions, the
// day rolling over, the reset on a repeated time, repaints gated to 100 ms,
// and the vertex store wrapping without a gap.
#include "devices/bathy/render/BathyStripChart.h"

#include <gtest/gtest.h>

namespace {

using bathy::BathyStripChart;

class StripChart : public ::testing::Test {
protected:
    VQF::DuskfinBathyRec reading(double depth, double seabed, std::uint32_t timeMs)
    {
        VQF::DuskfinBathyRec r;
        r.depthM = depth;
        r.altitudeM = seabed - depth;
        r.depthValid = 1;
        r.altitudeValid = 1;
        r.timeOfDayMs = timeMs;
        return r;
    }
    bool feed(double depth, double seabed)
    {
        now = now.addMSecs(150);
        time += 150;
        return chart.take(reading(depth, seabed, time), {});
    }

    QDateTime now = QDateTime(QDate(2026, 12, 28), QTime(10, 0), Qt::UTC);
    std::uint32_t time = 36000000;
    BathyStripChart chart{[this] { return now; }};
};

TEST_F(StripChart, TheWindowScrollsByWholeDivisionsAndReturnsToTheTop)
{
    feed(10, 20);   // the first reading only starts the chart
    struct Step {
        double depth;
        double seabed;
        std::int32_t offsetMm;
    };
    const Step steps[] = {{10, 97, 25000}, {10, 122, 50000}, {3, 122, 0}, {3, 122, 50000}, {10, 60, 0}};
    for (const Step& s : steps) {
        EXPECT_TRUE(feed(s.depth, s.seabed));
        EXPECT_EQ(chart.verticalOffset(), s.offsetMm) << s.depth << " " << s.seabed;
    }
    // A range below the smallest choice is taken as it: the step never becomes zero.
    chart.setVerticalRange(3);
    EXPECT_EQ(chart.verticalRange(), 5000);
    EXPECT_TRUE(feed(10, 4000));
    EXPECT_EQ(chart.verticalOffset() % 1250, 0);
}

TEST_F(StripChart, MidnightContinuesTheChartAndARepeatedTimeResetsIt)
{
    chart.take(reading(5, 10, 86399800), {});
    now = now.addMSecs(150);
    EXPECT_TRUE(chart.take(reading(5, 10, 86399950), {}));
    now = now.addMSecs(150);
    EXPECT_TRUE(chart.take(reading(5, 10, 100), {}));
    ASSERT_EQ(chart.count(), 2u);
    EXPECT_EQ(chart.newest().elapsedMs, 300) << "00:00:00.100 is 300 ms after 23:59:59.800";
    EXPECT_EQ(chart.newest().sequence, 1u);
    now = now.addMSecs(150);
    EXPECT_TRUE(chart.take(reading(5, 10, 100), {}));
    EXPECT_EQ(chart.count(), 0u) << "a time not after the last resets the chart";
    now = now.addMSecs(150);
    chart.take(reading(5, 10, 250), {});
    EXPECT_EQ(chart.newest().sequence, 0u);
}

TEST_F(StripChart, RepaintsAreGatedButEveryReadingIsKeptAndOffsetsApply)
{
    chart.take(reading(5, 10, time), {});
    int repaints = 0;
    for (int i = 0; i < 10; ++i) {
        now = now.addMSecs(50);
        time += 50;
        repaints += chart.take(reading(5, 10, time), {}) ? 1 : 0;
    }
    EXPECT_EQ(chart.count(), 10u);
    EXPECT_EQ(repaints, 5);
    VQF::DuskfinBathyRec invalid = reading(5, 10, time + 50);
    invalid.altitudeValid = 0;
    chart.take(invalid, {});
    EXPECT_EQ(chart.count(), 10u);
    now = now.addMSecs(150);
    chart.take(reading(5, 10, time + 100), {1500.0, 0.0, -1500.0});
    EXPECT_EQ(chart.newest().depthMm, 3500);
    EXPECT_EQ(chart.newest().seabedMm, 7000);
    EXPECT_EQ(BathyStripChart::divisionsFor(16, 400), 4);
    EXPECT_EQ(BathyStripChart::divisionsFor(16, 100), 2);
}

TEST_F(StripChart, TheVertexStoreWrapsWithoutAGap)
{
    feed(10, 20);
    std::uint32_t lastSequence = 0;
    for (int i = 0; i < 5000; ++i) {
        feed(10 + (i % 7), 30);
        if (i % 37 == 0)
            chart.buildVertices();
        lastSequence = chart.newest().sequence;
    }
    chart.buildVertices();
    EXPECT_EQ(chart.count(), BathyStripChart::kCapacity);
    const auto& v = chart.vertices();
    const std::size_t end = chart.lastBlockStart() + chart.lastBlockLength();
    EXPECT_EQ(v[end - 2].x1, static_cast<float>(lastSequence));
    // Along the newest run, every line vertex follows the one before it by one reading.
    for (std::size_t i = 2; i + 2 < end; i += 2)
        EXPECT_EQ(v[i + 2].x1 - v[i].x1, 1.0f) << i;
    EXPECT_LE(chart.verticesInUse(), BathyStripChart::kVertices);
    EXPECT_EQ(chart.entry(lastSequence - static_cast<std::uint32_t>(BathyStripChart::kCapacity)), nullptr);
    EXPECT_NE(chart.entry(lastSequence), nullptr);
}

} // namespace

TEST_F(StripChart, TimeLabelsKeepTheirReadingsAndScrollWithThem)
{
    for (int i = 0; i < 30; ++i)
        feed(10, 20);
    ASSERT_GE(chart.count(), 21u);
    const std::uint32_t first = chart.newest().sequence;
    const std::size_t wanted = chart.count() / 10 + 1;
    chart.updateTimeLabels(10, 100);
    ASSERT_EQ(chart.timeLabels().size(), wanted);
    for (std::size_t i = 0; i < wanted; ++i)
        EXPECT_EQ(chart.timeLabels()[i], first - 10 * i) << "laid out a spacing apart from the newest";

    // Readings come in: the labels stay at theirs until the newest is more than a spacing on.
    for (int i = 0; i < 10; ++i)
        feed(10, 20);
    chart.updateTimeLabels(10, 100);
    EXPECT_EQ(chart.timeLabels().front(), first);
    feed(10, 20);
    chart.updateTimeLabels(10, 100);
    EXPECT_EQ(chart.timeLabels().front(), chart.newest().sequence);
    EXPECT_EQ(chart.timeLabels()[1], first);

    // A full plot holds its width's worth of labels, the oldest leaving.
    for (int i = 0; i < 300; ++i) {
        feed(10, 20);
        chart.updateTimeLabels(10, 100);
    }
    const auto& labels = chart.timeLabels();
    EXPECT_EQ(labels.size(), 100u / 10 + 1);
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_EQ(labels[i - 1] - labels[i], 11u) << "a new label enters once the last is more than 10 behind";

    // A repeated time resets the chart and its labels; the next reading has the first label.
    chart.take(reading(10, 20, time), {});
    EXPECT_TRUE(chart.timeLabels().empty());
    feed(10, 20);
    chart.updateTimeLabels(10, 100);
    ASSERT_EQ(chart.timeLabels().size(), 1u);
    EXPECT_EQ(chart.timeLabels().front(), chart.newest().sequence);
}
