/*
 * Feeds short traces, written out as text, through the real reader and checks the sums against
 * values worked out by hand. Most cases go through parse and then summarise or leg, so a change in
 * the line format shows up here as well as a change in the arithmetic. Times are in nanoseconds in
 * the traces and in milliseconds in the expected latencies.
 */
#include "PingTraceLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pingtracelog {
namespace {

Log parse(const std::string& text)
{
    std::istringstream in(text);
    return read(in);
}

// Three pings received 50 ms apart, shown 10, 20 and 40 ms after each.
const char* const kThreePings =
    "received 100 1000000000 7 4\n"
    "shown 100 1010000000 9\n"
    "painted 100 1010000000 9\n"
    "received 200 1050000000 7 4\n"
    "shown 200 1070000000 9\n"
    "painted 200 1070000000 9\n"
    "painted 200 1080000000 9\n"
    "received 300 1100000000 7 4\n"
    "shown 300 1140000000 9\n"
    "painted 300 1140000000 9\n";

// Eight lines go in: the first and last read, and the six between them each break one rule, namely
// a missing field, a key that is no number, a sonar on a shown line, no sonar, a negative sonar
// and a field too many.
TEST(PingTraceLog, ReadsTheLinesAndCountsThoseThatDoNotRead)
{
    // Only a received line names its sonar, and it must.
    const Log log = parse("received 1 2 3 4\nreceived 1 2\nshown x 2 3\nshown 1 2 3 4\nreceived 1 2 3\n"
                          "received 1 2 3 -1\nreceived 1 2 3 4 5\nshown 1 2 3\n");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].stage, "received");
    EXPECT_EQ(log.events[0].key, 1);
    EXPECT_EQ(log.events[0].ns, 2);
    EXPECT_EQ(log.events[0].tid, 3);
    EXPECT_EQ(log.events[0].sonar, 4);
    EXPECT_EQ(log.events[1].stage, "shown");
    // The default of Event stays in place when the line names no sonar.
    EXPECT_EQ(log.events[1].sonar, -1);
    EXPECT_EQ(log.unreadable, 6);
}

TEST(PingTraceLog, SumsUpTheStretchFromEachPingsReceiptToItsFirstShowing)
{
    const Summary s = summarise(parse(kThreePings), "shown", 0, 2000000000);
    EXPECT_EQ(s.received, 3);
    EXPECT_EQ(s.reached, 3);
    EXPECT_EQ(s.stageEvents, 3);
    // Ping 200 is painted twice, which adds a repaint but is no repeat, as only the summed-up
    // stage can repeat.
    EXPECT_EQ(s.repaints, 4);
    // The latencies are 10, 20 and 40 ms: p50 takes rank ceil(1.5) = 2 and p99 rank ceil(2.97) =
    // 3.
    EXPECT_DOUBLE_EQ(s.p50Ms, 20.0);
    EXPECT_DOUBLE_EQ(s.p99Ms, 40.0);
    EXPECT_DOUBLE_EQ(s.maxMs, 40.0);
    EXPECT_EQ(s.stageThread, 9);
    EXPECT_EQ(s.unknownPings + s.negativeLatencies + s.repeated, 0);
}

TEST(PingTraceLog, TheStretchTakesThePingsReceivedInItWhereverTheyAreShown)
{
    // The last ping is received in the stretch and shown after it ends.
    const Summary s = summarise(parse(kThreePings), "shown", 1040000000, 1120000000);
    EXPECT_EQ(s.received, 2);
    EXPECT_EQ(s.reached, 2);
    // Events count by their own time: only the showing at 1070 ms lies between 1040 and 1120 ms,
    // while ping 300, shown at 1140 ms, still counts as reached.
    EXPECT_EQ(s.stageEvents, 1);
    EXPECT_DOUBLE_EQ(s.maxMs, 40.0);
}

TEST(PingTraceLog, APingNeverShownCountsAsReceivedOnly)
{
    // Ping 1 is received exactly at the start of the stretch, which is inclusive.
    const Summary s = summarise(parse("received 1 0 1 4\nreceived 2 50 1 4\nshown 2 60 2\n"), "shown", 0, 100);
    EXPECT_EQ(s.received, 2);
    EXPECT_EQ(s.reached, 1);
    EXPECT_DOUBLE_EQ(s.p99Ms, 10.0 / 1e6);
}

TEST(PingTraceLog, EachSonarsShareCountsItsOwnPingsReceivedInTheStretch)
{
    // Sonar 7's second ping is never shown, sonar 9's last is received after
    // the stretch; sonar 8 has none in it.
    const Summary s = summarise(parse("received 1 10 1 7\nreceived 2 20 1 9\nreceived 3 30 1 7\nreceived 4 500 1 8\n"
                                      "received 5 40 1 9\nshown 1 50 2\nshown 2 60 2\nshown 5 70 2\nshown 4 510 2\n"),
                                "shown", 0, 100);
    // Pings 1, 2, 3 and 5 fall between 0 and 100; ping 4, received at 500, does not, though it is
    // shown.
    EXPECT_EQ(s.received, 4);
    EXPECT_EQ(s.reached, 3);
    // An ASSERT, because at() below would throw for a missing sonar.
    ASSERT_EQ(s.sonars.size(), 2u);
    EXPECT_EQ(s.sonars.at(7).received, 2);
    EXPECT_EQ(s.sonars.at(7).reached, 1);
    EXPECT_EQ(s.sonars.at(9).received, 2);
    EXPECT_EQ(s.sonars.at(9).reached, 2);
}

TEST(PingTraceLog, FindsTheFaultsOfATrace)
{
    struct Case {
        const char* name;
        const char* text;
        int unknown, negative, repeated;
    };
    // The counts are for a summary of "shown". Painted events must match a receive as well, but
    // painting or delivering twice is no fault there.
    const Case cases[] = {
        {"shown, never received", "received 1 0 1 4\nshown 2 10 2\n", 1, 0, 0},
        {"shown before received", "shown 1 5 2\nreceived 1 10 1 4\n", 0, 1, 0},
        {"shown twice", "received 1 0 1 4\nshown 1 10 2\nshown 1 20 2\n", 0, 0, 1},
        {"painted, never received", "received 1 0 1 4\nshown 1 10 2\npainted 3 10 2\n", 1, 0, 0},
        {"painted before received", "painted 1 5 2\nreceived 1 10 1 4\nshown 1 20 2\n", 0, 1, 0},
        {"painted twice", "received 1 0 1 4\nshown 1 10 2\npainted 1 10 2\npainted 1 20 2\n", 0, 0, 0},
        {"delivered twice, shown once", "received 1 0 1 4\ndelivered 1 5 2\ndelivered 1 6 2\nshown 1 10 2\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Summary s = summarise(parse(c.text), "shown", 0, 100);
        EXPECT_EQ(s.unknownPings, c.unknown) << c.name;
        EXPECT_EQ(s.negativeLatencies, c.negative) << c.name;
        EXPECT_EQ(s.repeated, c.repeated) << c.name;
    }
    // The same double delivery is a repeat once "delivered" is the stage summed up.
    EXPECT_EQ(summarise(parse("received 1 0 1 4\ndelivered 1 5 2\ndelivered 1 6 2\n"), "delivered", 0, 100).repeated, 1);
}

TEST(PingTraceLog, ALegTimesEachPingFromItsFirstEventOfOneStageToItsFirstOfAnother)
{
    // Two sonars: ping 20 is drawn before ping 10, and drawn twice; ping 30
    // is never drawn; ping 40 is received after the stretch.
    const Log log = parse("received 10 0 1 4\nreceived 20 5 1 4\nreceived 30 8 1 4\n"
                          "delivered 10 1000000 2\ndelivered 20 2000000 2\ndelivered 30 2500000 2\n"
                          "drawn 20 3000000 2\ndrawn 20 9000000 2\ndrawn 10 6000000 2\n"
                          "received 40 200000000 1 4\ndelivered 40 201000000 2\ndrawn 40 202000000 2\n");
    const Leg l = leg(log, "delivered", "drawn", 0, 100000000);
    EXPECT_EQ(l.pings, 2);
    // Ping 20 takes 3 - 2 = 1 ms, by its first drawing, and ping 10 takes 6 - 1 = 5 ms. With two
    // values p50 is rank 1 and p99 is rank 2.
    EXPECT_DOUBLE_EQ(l.p50Ms, 1.0);
    EXPECT_DOUBLE_EQ(l.p99Ms, 5.0);
    EXPECT_DOUBLE_EQ(l.maxMs, 5.0);
    // A stage that never occurs leaves no ping with both ends.
    EXPECT_EQ(leg(log, "delivered", "shown", 0, 100000000).pings, 0);
}

TEST(PingTraceLog, PercentilesTakeTheNearestRank)
{
    EXPECT_DOUBLE_EQ(percentile({}, 99), 0.0);
    EXPECT_DOUBLE_EQ(percentile({5}, 99), 5.0);
    std::vector<double> hundred;
    // Pushed in descending order, so the expectations hold only if percentile sorts.
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i);
    EXPECT_DOUBLE_EQ(percentile(hundred, 99), 99.0);
    EXPECT_DOUBLE_EQ(percentile(hundred, 50), 50.0);
    EXPECT_DOUBLE_EQ(percentile(hundred, 100), 100.0);
}

} // namespace
} // namespace pingtracelog
