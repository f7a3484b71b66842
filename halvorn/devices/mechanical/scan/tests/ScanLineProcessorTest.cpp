// Pings into scan lines: where each ping goes in wrapping and full-circle
// sectors, the statistics, the re-send rule, and the pings that are dropped.
#include "devices/mechanical/scan/ScanGeometry.h"
#include "devices/mechanical/scan/ScanLineProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mechsonar;

namespace {

// Fills in just the head fields these tests need. The bin count at offset 37 is taken from the
// vector itself, so head and samples agree in a ping built here.
SonarDataReplyMsg ping(std::uint16_t left, std::uint16_t right, std::uint8_t step, std::uint16_t bearing,
                       std::vector<std::uint8_t> samples)
{
    SonarDataReplyMsg msg;
    msg.head[kReplyTypeOffset] = ReplyScanData;
    putAt<std::uint16_t>(msg.head.data(), 30, left);
    putAt<std::uint16_t>(msg.head.data(), 32, right);
    msg.head[34] = step;
    putAt<std::uint16_t>(msg.head.data(), 35, bearing);
    // The size has to be read before the vector is moved from on the next line; after the move its
    // size is unspecified.
    putAt<std::uint16_t>(msg.head.data(), 37, static_cast<std::uint16_t>(samples.size()));
    msg.samples = std::move(samples);
    return msg;
}

// Holds the requested sector and control word. The context gets pointers to these members, not
// copies, so a Model must outlive its context, and process() can change the request through it.
struct Model {
    std::uint16_t left = 0;
    std::uint16_t right = 6399;
    std::uint16_t controls = 0x2307;
    PingContext context()
    {
        PingContext c;
        c.userBlockReceived = true;
        c.leftLimit = &left;
        c.rightLimit = &right;
        c.headControls = &controls;
        return c;
    }
};

} // namespace

TEST(ScanLines, LinePlacesInWrappingAndFullCircleSectors)
{
    struct Case {
        std::uint32_t m, o, w, step;
        std::uint32_t index, lines;
    };
    // A line is the distance from the left limit divided by the step, rounded down, with 6400
    // added once the sector has wrapped. For 6000..400 the span is 800, so 800 / 16 = 50 lines;
    // bearing 100 is 500 steps on and 500 / 16 gives 31. For 0..6399 in steps of 8 there are 799
    // lines, and bearing 6392 gives index 799, one past the last line.
    const Case cases[] = {
        {6000, 400, 100, 16, 31, 50},  {6000, 400, 6200, 16, 12, 50}, {6000, 400, 6000, 16, 0, 50},
        {0, 6399, 0, 8, 0, 799},       {0, 6399, 6391, 8, 798, 799},  {0, 6399, 6392, 8, 799, 799},
        {1600, 4800, 3200, 16, 100, 200},
    };
    for (const Case& c : cases) {
        const LinePlace place = placeLine(c.m, c.o, c.w, c.step);
        EXPECT_EQ(place.index, c.index) << c.m << ".." << c.o << " at " << c.w;
        EXPECT_EQ(place.lines, c.lines) << c.m << ".." << c.o << " at " << c.w;
    }
    // Both limits belong to the sector: 4800 is inside 1600..4800 and 4801 is not. In 6000..400
    // the outside part is the gap between 400 and 6000, which is why 3000 is out while 100 and
    // 6100 are in.
    const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, bool> outside[] = {
        {6000, 400, 3000, true}, {6000, 400, 100, false}, {6000, 400, 6100, false},
        {1600, 4800, 1000, true}, {1600, 4800, 4801, true}, {1600, 4800, 4800, false}};
    for (const auto& [m, o, w, out] : outside)
        EXPECT_EQ(outsideSector(m, o, w), out) << m << ".." << o << " at " << w;
}

TEST(ScanLines, EachPingFillsItsOwnLineAndOnlyThat)
{
    // The same limits as in the pings below, so no difference of limits can cause a resend here.
    Model model{6000, 400};
    ScanLineProcessor scan;
    PingContext context = model.context();
    const PingResult first = scan.process(ping(6000, 400, 16, 100, {1, 2, 3}), context);
    ASSERT_TRUE(first.stored);
    EXPECT_EQ(first.lineIndex, 31);
    EXPECT_EQ(scan.lineCount(), 50u);
    EXPECT_EQ(scan.binCount(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(scan.line(31), scan.line(31) + 3), (std::vector<std::uint8_t>{1, 2, 3}));
    for (std::uint32_t i = 0; i < 50; ++i)
        if (i != 31) {
            EXPECT_EQ(std::vector<std::uint8_t>(scan.line(i), scan.line(i) + 3), std::vector<std::uint8_t>(3, 0)) << i;
        }

    const PingResult second = scan.process(ping(6000, 400, 16, 6200, {9, 9, 9}), context);
    EXPECT_EQ(second.lineIndex, 12);
    EXPECT_EQ(second.parameterResends, 0);
    EXPECT_EQ(scan.line(31)[0], 1) << "a ping of the same geometry leaves the other lines";

    // Limits and step are unchanged, so this resend is caused by the bearing alone: 3000 lies in
    // the gap between 400 and 6000.
    const PingResult outside = scan.process(ping(6000, 400, 16, 3000, {7, 7, 7}), context);
    EXPECT_EQ(outside.parameterResends, 1) << "the head is outside the requested sector";
}

TEST(ScanLines, AFullCircleStoresUpToItsLastWholeStep)
{
    // Limits that are both 0 mean the full circle, not an empty sector; equal limits elsewhere,
    // such as 300..300, are refused as empty.
    Model model{0, 0};
    ScanLineProcessor scan;
    PingContext context = model.context();
    EXPECT_TRUE(scan.process(ping(0, 0, 8, 6391, {5}), context).stored);
    EXPECT_EQ(scan.lineCount(), 799u);
    // 6399 / 8 leaves 799 whole lines, numbered 0 to 798. Bearing 6395 gives 6395 / 8 = 799, which
    // has no line, so the samples are not stored although the ping still counts as processed.
    const PingResult last = scan.process(ping(0, 0, 8, 6395, {6}), context);
    EXPECT_FALSE(last.stored);
    EXPECT_TRUE(last.processed) << "still passed on to the views";
}

TEST(ScanLines, StatisticsLeaveOutTheFirstFiveSamples)
{
    Model model;
    ScanLineProcessor scan;
    PingContext context = model.context();
    std::vector<std::uint8_t> samples(400, 10);
    // Were these five counted, the peak would be 255 and the mean (5 * 255 + 395 * 10) / 400 = 13,
    // so a result of 10 for both shows that they are left out.
    std::fill_n(samples.begin(), 5, 255);
    const PingResult r = scan.process(ping(0, 6399, 16, 3200, samples), context);
    ASSERT_TRUE(r.mean && r.peak);
    EXPECT_EQ(*r.mean, 10u);
    EXPECT_EQ(*r.peak, 10u);

    // Exactly five samples is the edge: nothing remains after the first five are skipped, so the
    // mean is empty rather than a division by zero. The line itself is still stored.
    const PingResult shortPing = scan.process(ping(0, 6399, 16, 3200, {1, 2, 3, 4, 5}), context);
    EXPECT_TRUE(shortPing.stored);
    EXPECT_FALSE(shortPing.mean) << "five samples or fewer give no statistics";
}

TEST(ScanLines, PingsThatCannotBePlacedAreDropped)
{
    struct Case {
        const char* what;
        std::uint16_t left, right;
        std::uint8_t step;
        std::uint16_t bearing;
        // Null where the test makes no claim about the text.
        const char* diagnostic;
    };
    const Case cases[] = {
        {"step 0", 0, 6399, 0, 100, "<< Ping Reply (Error: steps is 0)"},
        {"left limit past the turn", 6400, 100, 16, 100, nullptr},
        {"bearing past the turn", 0, 6399, 16, 6401, nullptr},
        {"empty sector", 300, 300, 16, 300, "<< Ping Reply (Error: sector size is 0)"},
    };
    for (const Case& c : cases) {
        // The request matches the ping's limits, so what drops the ping is its own values and not
        // a mismatch with the model.
        Model model{c.left, c.right};
        ScanLineProcessor scan;
        PingContext context = model.context();
        const PingResult r = scan.process(ping(c.left, c.right, c.step, c.bearing, {1, 2, 3}), context);
        EXPECT_FALSE(r.stored) << c.what;
        EXPECT_EQ(scan.lineCount(), 0u) << c.what;
        if (c.diagnostic) {
            // Compares the last diagnostic only; others may come before it.
            EXPECT_EQ(r.diagnostics.back(), c.diagnostic) << c.what;
        }
    }
}

TEST(ScanLines, APingTooLargeForAnyRequestedGeometryIsDroppedAndCounted)
{
    Model model;
    ScanLineProcessor scan;
    PingContext context = model.context();
    // Sets the image to 6399 / 16 = 399 lines of 400 bins, the size that must survive the next
    // ping.
    ASSERT_TRUE(scan.process(ping(0, 6399, 16, 3200, std::vector<std::uint8_t>(400, 1)), context).stored);
    // One bin over the limit. Limits and step stay the same, so the sample count is the only
    // reason to refuse it.
    const PingResult huge =
        scan.process(ping(0, 6399, 16, 3216, std::vector<std::uint8_t>(ScanLineProcessor::kMaxBins + 1, 2)), context);
    EXPECT_FALSE(huge.stored);
    EXPECT_EQ(scan.droppedPings(), 1u);
    EXPECT_EQ(scan.binCount(), 400u) << "the image keeps its size";
    EXPECT_EQ(scan.image().size(), std::size_t(399) * 400);
}

TEST(ScanLines, WithoutAUserBlockTheFirstPingAsksForARebootUnlessBusyOrPassive)
{
    struct Case {
        bool userBlock, busy, passive;
        bool reboot;
    };
    // A missing user block leads to a reboot request only when the model is neither busy nor
    // passive. In the other rows the ping is stored, even without a user block.
    const Case cases[] = {{false, false, false, true}, {false, true, false, false}, {false, false, true, false},
                          {true, false, false, false}};
    for (const Case& c : cases) {
        Model model;
        ScanLineProcessor scan;
        PingContext context = model.context();
        context.userBlockReceived = c.userBlock;
        context.busy = c.busy;
        context.passive = c.passive;
        const PingResult r = scan.process(ping(0, 6399, 16, 3200, {1, 2, 3}), context);
        EXPECT_EQ(r.rebootRequested, c.reboot) << c.userBlock << c.busy << c.passive;
        EXPECT_EQ(r.stored, !c.reboot);
    }
}

TEST(ScanLines, APassiveModelFollowsTheHeadsSector)
{
    // Bit 1 is clear in 0x2305. The ping carries 0x0002 at offset 13, and taking over that bit
    // gives 0x2307 while the other bits stay as they were.
    Model model{0, 6399, 0x2305};
    ScanLineProcessor scan;
    PingContext context = model.context();
    context.passive = true;
    SonarDataReplyMsg msg = ping(6000, 400, 16, 100, {1, 2, 3});
    putAt<std::uint16_t>(msg.head.data(), 13, 0x0002);
    scan.process(msg, context);
    EXPECT_EQ(model.left, 6000);
    EXPECT_EQ(model.right, 400);
    EXPECT_EQ(model.controls, 0x2307) << "continuous scan copied from the ping";
}

TEST(ScanLines, LimitsThatDifferFromTheRequestAreResentUntilAnOlderDesignBlockIsKnown)
{
    // The ping differs from this request in its limits, and its bearing 3200 is outside 1000..2000
    // as well, yet one resend is counted for it. With sonUserReceived set, the same ping asks for
    // none.
    Model model{1000, 2000};
    ScanLineProcessor scan;
    PingContext context = model.context();
    EXPECT_EQ(scan.process(ping(1600, 4800, 16, 3200, {1}), context).parameterResends, 1);
    context.sonUserReceived = true;
    EXPECT_EQ(scan.process(ping(1600, 4800, 16, 3200, {1}), context).parameterResends, 0);
}

TEST(ScanLines, TheBearingDiagnosticUsesTheGeneralFormat)
{
    // Six significant digits without trailing zeros: 123.456789 becomes 123.457 and 90.0 becomes
    // 90. The degree sign matches only if these literals are compiled as UTF-8, which is what
    // toStdString() returns.
    const std::pair<double, const char*> cases[] = {{0.0, "<< Ping Reply (Brg = 0°)"},
                                                    {bearingFromSteps(4800), "<< Ping Reply (Brg = 90°)"},
                                                    {90.5625, "<< Ping Reply (Brg = 90.5625°)"},
                                                    {123.456789, "<< Ping Reply (Brg = 123.457°)"}};
    for (const auto& [bearing, text] : cases)
        EXPECT_EQ(bearingDiagnostic(bearing).toStdString(), text);
}
