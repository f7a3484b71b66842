// The faulty network's datagram faults: each kind alone on every datagram,
// the chance of a drop, and one seed giving one sequence.
#include "sonarsim/DatagramFaults.h"
#include "sonarsim/PingMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonarsim;

namespace {

// Builds `count` datagrams that differ from one another, so a test can tell which one it got back.
// Bytes 0 and 1 hold the index, low byte first (k = 300 gives 44, 1), which keeps them distinct up
// to 65536 datagrams. `size` must be at least 2, because those two bytes are written without a
// check.
std::vector<Bytes> numbered(std::size_t count, std::size_t size = 40)
{
    std::vector<Bytes> out;
    for (std::size_t k = 0; k < count; ++k) {
        Bytes d(size);
        for (std::size_t i = 0; i < size; ++i)
            d[i] = uint8_t(k * 7 + i);
        d[0] = uint8_t(k);
        d[1] = uint8_t(k >> 8);
        out.push_back(d);
    }
    return out;
}

// Compares just the common length, so callers check the sizes themselves. `*where` ends up as the
// last differing index and is left untouched when nothing differs.
std::size_t differingBytes(const Bytes& a, const Bytes& b, std::size_t* where)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            ++n;
            *where = i;
        }
    return n;
}

TEST(DatagramFaults, EachFaultOnEveryDatagramDoesWhatItSays)
{
    const auto ping = numbered(6);
    {
        // The six values are the percentages for drop, duplicate, swap, cut and byte change, then
        // the seed. Setting one to 100 and the rest to 0 makes the outcome certain whatever the
        // seed.
        FaultyDatagrams f({0, 100, 0, 0, 0, 3});
        const auto wire = f.apply(ping);
        ASSERT_EQ(wire.size(), 12u);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(wire[2 * k], ping[k]);
            EXPECT_EQ(wire[2 * k + 1], ping[k]);
        }
        // One call of apply() counts as one ping, and duplicates alone leave it whole.
        EXPECT_EQ(f.counts().pingsWhole, 1u);
    }
    {
        FaultyDatagrams f({0, 0, 100, 0, 0, 3});
        const auto wire = f.apply(ping);
        ASSERT_EQ(wire, (std::vector<Bytes> {ping[1], ping[0], ping[3], ping[2], ping[5], ping[4]}));
        // The count goes up once per swapped pair, so six datagrams give 3.
        EXPECT_EQ(f.counts().reordered, 3u);
    }
    {
        FaultyDatagrams f({0, 0, 0, 100, 0, 3});
        const auto wire = f.apply(ping);
        ASSERT_EQ(wire.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            // A cut datagram loses at least one byte but keeps at least one, and what remains is
            // an unchanged prefix.
            ASSERT_LT(wire[k].size(), ping[k].size());
            ASSERT_GE(wire[k].size(), 1u);
            EXPECT_TRUE(std::equal(wire[k].begin(), wire[k].end(), ping[k].begin()));
        }
        EXPECT_EQ(f.counts().pingsHarmed, 1u);
    }
    {
        FaultyDatagrams f({0, 0, 0, 0, 100, 3});
        const auto wire = f.apply(ping);
        ASSERT_EQ(wire.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            std::size_t where = 0;
            ASSERT_EQ(wire[k].size(), ping[k].size());
            EXPECT_EQ(differingBytes(wire[k], ping[k], &where), 1u);
            // The changed byte lies within the first 16 bytes. `where` is exact here because just
            // one byte differs.
            EXPECT_LT(where, 16u);
        }
    }
    {
        FaultyDatagrams f({100, 0, 0, 0, 0, 3});
        EXPECT_TRUE(f.apply(ping).empty());
        EXPECT_EQ(f.counts().dropped, 6u);
    }
}

TEST(DatagramFaults, TenPercentDroppedLeavesTheRestInOrderAndWhole)
{
    const auto sent = numbered(20000);
    FaultyDatagrams f({10, 0, 0, 0, 0, 11});
    const auto wire = f.apply(sent);
    EXPECT_EQ(wire.size() + f.counts().dropped, sent.size());
    // The expected count is 10 % of 20000. The standard deviation is about 42, so a margin of 200
    // tolerates another random sequence but not a wrong rate.
    EXPECT_NEAR(double(f.counts().dropped), 2000.0, 200.0);
    std::size_t next = 0;
    for (const Bytes& d : wire) {
        // `next` never moves back, so a datagram that arrives early makes a later one run to the
        // end of `sent` and fail the assertion below.
        while (next < sent.size() && sent[next] != d)
            ++next;
        ASSERT_LT(next, sent.size()) << "a datagram that was not sent, or out of order";
        ++next;
    }
}

// The tails among the dropped datagrams are counted apart: a host cannot
// tell that a ping without its tail has ended.
TEST(DatagramFaults, DroppedTailsAreCountedApart)
{
    // Byte 0 is the message type, so overwriting it turns four numbered datagrams into a head, two
    // lines and a tail.
    std::vector<Bytes> ping = numbered(4);
    ping[0][0] = type::PingHead;
    ping[1][0] = ping[2][0] = type::PingLine;
    ping[3][0] = type::PingTail;
    std::vector<Bytes> zoom = ping;
    zoom[3][0] = type::ZoomTail;
    struct Case {
        const char* name;
        double drop;
        const std::vector<Bytes>& datagrams;
        std::size_t tails;
    };
    for (const Case& c : {Case {"nothing dropped", 0, ping, 0}, Case {"everything dropped", 100, ping, 1},
                          Case {"a zoom ping's", 100, zoom, 1}}) {
        FaultyDatagrams f({c.drop, 0, 0, 0, 0, 5});
        f.apply(c.datagrams);
        f.apply(c.datagrams);
        // The counters add up over calls: two applies of a ping with one tail give 2.
        EXPECT_EQ(f.counts().tailsDropped, 2 * c.tails) << c.name;
    }
    // At 10 %, about one tail in ten, and never more than the datagrams dropped.
    FaultyDatagrams f({10, 0, 0, 0, 0, 11});
    for (int k = 0; k < 2000; ++k)
        f.apply(ping);
    // 2000 pings with one tail each make 200 expected drops, with a standard deviation of about
    // 13.
    EXPECT_NEAR(double(f.counts().tailsDropped), 200.0, 60.0);
    EXPECT_LE(f.counts().tailsDropped, f.counts().dropped);
}

TEST(DatagramFaults, OneSeedGivesOneSequence)
{
    const auto ping = numbered(500);
    const DatagramFaults faults {5, 5, 5, 5, 5, 42};
    // `c` differs from the other two in its seed alone, so a different result can come from
    // nothing else.
    FaultyDatagrams a(faults), b(faults), c({5, 5, 5, 5, 5, 43});
    const auto first = a.apply(ping);
    EXPECT_EQ(first, b.apply(ping));
    EXPECT_NE(first, c.apply(ping));
    // Percentages outside 0 to 100 are refused in the constructor, before a datagram is touched.
    EXPECT_THROW(FaultyDatagrams({101, 0, 0, 0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(FaultyDatagrams({0, -1, 0, 0, 0, 1}), std::invalid_argument);
}

} // namespace
