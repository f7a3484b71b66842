// The waterfall's data side on an injected clock: the histories and their
// wrap, the intake's time rules and repaint throttle, the caps on a column,
// the altitude strip's wrap, the axis layout with its guards, and where the
// time labels stand as records come and after a change of trace width.
#include "devices/altimeter/render/AltimeterPlotData.h"
#include "devices/altimeter/render/AltimeterTimeLabels.h"

#include <gtest/gtest.h>

using namespace gui::altimeter;

namespace {

// Checks the altimeter plot's data classes with no window or GL context. Records go into an
// AltimeterPlotIntake, whose history feeds the altitude strip and the altitude line; the layout
// functions and the time labels are called with plain numbers. The fixture's clock is a lambda
// that reads `now`, so a test moves the clock only by assigning to `now`, while a record's time of
// day is set separately. An intake's first record sets only the time base, so the history starts
// with the second one.
class PlotIntake : public ::testing::Test {
protected:
    QDateTime now{QDate(2026, 12, 27), QTime(10, 0), Qt::UTC};
    AltimeterPlotIntake::Clock clock = [this] { return now; };

    static VQF::AltimeterDataRecord reading(std::uint32_t timeOfDayMs, double metres = 5.0)
    {
        VQF::AltimeterDataRecord r;
        r.valid = 1;
        r.altitudeM = metres;
        // Range and altitude differ by 1 m, so the stored value tells which of the two the intake
        // took: 5.0 m gives 5000 or 4000 mm.
        r.rangeM = metres - 1.0;
        r.timeOfDayMs = timeOfDayMs;
        return r;
    }
    static VQF::AltimeterDataRecordMk2 scan(std::uint32_t timeOfDayMs, std::uint32_t length)
    {
        VQF::AltimeterDataRecordMk2 r;
        r.reading = reading(timeOfDayMs);
        r.scanLength = length;
        r.startMm = 1000;
        r.endMm = 9000;
        // The bytes count up and wrap at 256. All of the scan is filled whatever the length, so
        // that samples copied from beyond scanLength would show.
        for (std::uint32_t i = 0; i < VQF::AltimeterScanCapacity; ++i)
            r.scan[i] = static_cast<std::uint8_t>(i);
        return r;
    }
};

TEST_F(PlotIntake, TheFirstRecordSetsTheTimeBaseAndOnlyOneRepaintPer62Ms)
{
    AltimeterPlotIntake intake(false, clock);
    EXPECT_FALSE(intake.takeMk1(reading(36000000), false)) << "the time base only";
    EXPECT_EQ(intake.mk1().count(), 0);
    std::vector<bool> repaints;
    for (int i = 1; i <= 8; ++i) {
        now = now.addMSecs(20);
        repaints.push_back(intake.takeMk1(reading(36000000 + 20u * i), i % 2 == 0));
    }
    // Calls come 20 ms apart: 20, 40 and 60 ms are under 62, 80 ms repaints, and the next repaint
    // is due 80 ms after that one, at 160 ms.
    EXPECT_EQ(repaints, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    ASSERT_EQ(intake.mk1().count(), 8);
    // Sequences count from 0 at the first stored record, so the eighth has 7; the elapsed time
    // counts from the time base, 8 * 20 = 160 ms.
    EXPECT_EQ(intake.mk1().back(0).sequence, 7);
    EXPECT_EQ(intake.mk1().back(0).elapsedMs, 160);
    // The eighth call passed true and stored the range of 4 m; the seventh passed false and stored
    // the altitude of 5 m.
    EXPECT_EQ(intake.mk1().back(0).valueMm, 4000) << "slant-corrected";
    EXPECT_EQ(intake.mk1().back(1).valueMm, 5000);
    EXPECT_FALSE(intake.takeMk1(VQF::AltimeterDataRecord(), false)) << "invalid records are ignored";
    EXPECT_EQ(intake.mk1().count(), 8);
}

TEST_F(PlotIntake, MidnightRollsTheDayOverAndABackwardStepRestartsTheHistory)
{
    AltimeterPlotIntake intake(false, clock);
    intake.takeMk1(reading(86399000), false);   // 23:59:59
    intake.takeMk1(reading(500), false);        // 00:00:00.5, the next day
    ASSERT_EQ(intake.mk1().count(), 1);
    // 1000 ms to midnight and 500 ms after it. A fall of nearly a whole day counts as midnight,
    // while the fall of 1 s further down counts as a restart.
    EXPECT_EQ(intake.elapsedMs(), 1500);
    EXPECT_EQ(intake.lastRecordTime().date(), QDate(2026, 12, 28));
    intake.takeMk1(reading(2000), false);
    ASSERT_EQ(intake.mk1().count(), 2);
    // A second on the clock takes the next call well past the 62 ms throttle.
    now = now.addSecs(1);
    EXPECT_TRUE(intake.takeMk1(reading(1000), false)) << "a step back resets and repaints";
    EXPECT_EQ(intake.mk1().count(), 0);
}

TEST_F(PlotIntake, RingsWrapAt3840AndColumnsHoldAtMost1024Samples)
{
    AltimeterPlotIntake intake(true, clock);
    intake.takeMk2(scan(0, 10));
    for (std::uint32_t length : {0u, 1u, 1025u, 0xFFFFFFFFu, 400u}) {
        // The lengths give the times 1, 2, 26, 296 and 401 ms, which only rise, so no scan
        // restarts the history.
        intake.takeMk2(scan(1 + length % 1000, length));
        EXPECT_EQ(intake.mk2().back(0).sampleCount, static_cast<int>(std::min<std::uint32_t>(length, 1024))) << length;
    }
    EXPECT_EQ(intake.mk2().back(0).samples[399], 143);
    // The record itself holds 400 - 256 = 144 at this index, so a 0 proves that the copy stopped
    // at the scan's length.
    EXPECT_EQ(intake.mk2().back(0).samples[400], 0) << "only the record's samples are copied";

    HistoryRing<Mk1Sample> ring(kHistoryCapacity);
    // This pushes 3841 entries, one more than fit: sequence 0 is overwritten, and the next write
    // and the oldest entry are both at index 1.
    for (int i = 0; i <= kHistoryCapacity; ++i)
        ring.push(Mk1Sample{i, 0, 0});
    EXPECT_EQ(ring.count(), 3840);
    EXPECT_EQ(ring.writeIndex(), 1);
    EXPECT_EQ(ring.oldestIndex(), 1);
    EXPECT_EQ(ring.back(0).sequence, 3840);
    EXPECT_EQ(ring.back(3839).sequence, 1);
}

TEST_F(PlotIntake, TheStripWrapsAt7700KeepingTheNewestPairFirst)
{
    AltimeterPlotIntake intake(false, clock);
    AltitudeStrip strip;
    const AltitudeStrip::Settings settings;
    intake.takeMk1(reading(0), false);
    // Each record adds a pair of vertices, so 3850 records fill the strip's 7700 exactly and the
    // next one has to wrap.
    for (int i = 1; i <= 3850; ++i) {
        intake.takeMk1(reading(static_cast<std::uint32_t>(i) * 10, 1.0 + i / 1000.0), false);
        strip.build(intake, false, settings);
        // Marks the records as taken after the build, so that each build finds one new record.
        intake.samplesTaken();
    }
    EXPECT_EQ(strip.offset() + strip.batch(), 7700);
    intake.takeMk1(reading(40000), false);
    strip.build(intake, false, settings);
    // After the wrap the last pair, sequence 3849, is copied to the front before the new pair,
    // 3850, so the strip joins up without a gap.
    EXPECT_EQ(strip.offset(), 0);
    EXPECT_EQ(strip.batch(), 4) << "the copied pair and the new one";
    EXPECT_EQ(strip.highWater(), 7700);
    EXPECT_EQ(strip.vertex(0)[0], 3849.0f);
    EXPECT_EQ(strip.vertex(2)[0], 3850.0f);
    EXPECT_EQ(strip.vertex(3)[1], 100000.0f) << "the area reaches the range end";
}

// The altitude line runs along the strip's upper edge: a first-generation
// reading below the range's thousandth or beyond 99.9 m is drawn where the
// strip has it, not at its raw value.
TEST_F(PlotIntake, TheAltitudeLineFollowsTheStripsClampedHeights)
{
    AltimeterPlotIntake intake(false, clock);
    AltitudeStrip strip;
    const AltitudeStrip::Settings settings;   // a 100 m range
    intake.takeMk1(reading(0), false);   // sets the time base
    std::uint32_t at = 0;
    // In a 100 m range the limits are 100 and 99900 mm: 20 mm is raised, 150000 mm is lowered and
    // 12500 mm stays as it is.
    for (const double metres : {0.02, 12.5, 150.0})
        intake.takeMk1(reading(at += 10, metres), false);
    strip.build(intake, true, settings);
    const std::vector<float> line = altitudeLinePoints(intake, 10, settings.rangeMm);
    ASSERT_EQ(line.size(), 6u);
    // The line holds x and y in turn, so heights are at the odd indices; in the strip the even
    // vertex of each pair is the altitude edge.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line[std::size_t(2 * i + 1)], strip.vertex(2 * i)[1]) << "entry " << i;
    EXPECT_EQ(line[1], 100.0f);
    EXPECT_EQ(line[5], 99900.0f);
}

TEST(PlotLayout, LabelsDivisionsAndGuards)
{
    EXPECT_EQ(divisionCount(15.0f, 400.0f), 4);
    EXPECT_EQ(divisionCount(15.0f, 0.0f), 2);
    EXPECT_LE(divisionCount(0.01f, 100000.0f), 30) << "the grid holds 30 lines";
    QStringList texts;
    for (std::int32_t mm : rangeLabelValues(0, 100000, 4))
        texts << rangeLabelText(mm, 0);
    EXPECT_EQ(texts, (QStringList{"0.0m", "25.0m", "50.0m", "75.0m", "100.0m"}));
    // A quarter of 10001 is 2500.25, so adding up whole steps would miss the end of the range.
    EXPECT_EQ(rangeLabelValues(0, 10001, 4).back(), 10001) << "the last is the range itself";
    EXPECT_EQ(timeLabelCount(500, 100, 3, 0), 0) << "no spacing without a font";
    // The 100 columns of 3 pixels fill only 300 of the 500 pixels: 300 / 100 + 1 = 4.
    EXPECT_EQ(timeLabelCount(500, 100, 3, 100), 4);
    // One sample has no interval to divide by; five have four, of 1000 / 4 = 250.
    EXPECT_EQ(sampleStep(0, 1000, 1), 0.0f);
    EXPECT_EQ(sampleStep(0, 1000, 5), 250.0f);
    EXPECT_EQ(scanWindowAlpha(500, 700, 700), 0.2f);
}

TEST(PlotTimeLabels, ALabelEverySpacingNewestFirstAndNoMoreThanFit)
{
    AltimeterTimeLabels labels;
    // Trace width 3, spacing 150: a new label once the front one is more than 50 records back.
    for (std::int32_t latest = 0; latest <= 200; ++latest)
        labels.place(latest, latest + 1, 600, 3, 150, false);
    EXPECT_EQ(std::vector<std::int32_t>(labels.labels().begin(), labels.labels().end()),
              (std::vector<std::int32_t>{153, 102, 51, 0}));
    // 600 pixels hold 600 / 150 + 1 = 5 labels: the oldest go.
    for (std::int32_t latest = 201; latest <= 400; ++latest)
        labels.place(latest, latest + 1, 600, 3, 150, false);
    ASSERT_EQ(labels.labels().size(), 5u);
    EXPECT_EQ(labels.labels().front(), 357);
    EXPECT_EQ(labels.labels().back(), 153);

    struct Case {
        int traceWidth;
        std::vector<std::int32_t> expected;
    };
    // The labels stand 150 / traceWidth records apart, counted from the newest: 150, 75 and 37.5.
    // For width 4 each place is rounded from the exact multiple, 362.5 to 363 and 287.5 to 288, so
    // the rounding doesn't add up. Width 1 stops at 100 because the next place would lie before
    // sequence 0.
    for (const Case& c : {Case{1, {400, 250, 100}}, Case{2, {400, 325, 250, 175, 100}},
                          Case{4, {400, 363, 325, 288, 250}}}) {
        // A copy for each case, so that all start from the same five labels.
        AltimeterTimeLabels anew = labels;
        anew.place(400, 401, 600, c.traceWidth, 150, true);
        EXPECT_EQ(std::vector<std::int32_t>(anew.labels().begin(), anew.labels().end()), c.expected)
            << "trace width " << c.traceWidth;
    }
}

TEST(PlotTimeLabels, ARestartedHistoryAndAMissingFontLeaveNoStaleOrDividingLabels)
{
    AltimeterTimeLabels labels;
    for (std::int32_t latest = 0; latest <= 120; ++latest)
        labels.place(latest, latest + 1, 600, 3, 150, false);
    ASSERT_FALSE(labels.labels().empty());
    // The labels 102, 51 and 0 are in place here; a latest sequence below the front label drops
    // them all.
    labels.place(0, 1, 600, 3, 150, false);   // sequence 0 again after a reset
    EXPECT_EQ(std::vector<std::int32_t>(labels.labels().begin(), labels.labels().end()),
              (std::vector<std::int32_t>{0}));
    AltimeterTimeLabels none;
    // A spacing of 0 is tried both as a step and as a new layout, then an empty history with a
    // valid spacing.
    none.place(50, 51, 600, 3, 0, false);
    none.place(50, 51, 600, 3, 0, true);
    none.place(50, 0, 600, 3, 150, false);
    EXPECT_TRUE(none.labels().empty());
}

} // namespace
