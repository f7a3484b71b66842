/*
 * Feeds sequences of ping ids to a PingLossCount and checks how many pings it ends up counting as
 * lost. Small helpers build each sequence, and the parameterised test replays it in order into a
 * new counter through arrived() or restart(). Ids run from 0 to 254 and then begin again at 0, so
 * the cases turn on how a step between two ids is read: as a gap, a duplicate, a late ping or a
 * jump too long to tell.
 */
#include "devices/lumora/PingLossCount.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace lumoratest {
namespace {

using console::PingLossCount;

// One ping handed on; `restart` instead starts the count afresh.
struct Arrival {
    int id;
    bool damaged = false;
    bool restart = false;
};
Arrival whole(int id) { return {id}; }
Arrival damaged(int id) { return {id, true}; }
// The id 0 is only a filler: the replay loop takes the restart branch and does not read it.
Arrival restart() { return {0, false, true}; }

// Both ends are included and may lie past 254, as ids are taken modulo 255: run(101, 354) gives
// 101 to 254 and then 0 to 99.
std::vector<Arrival> run(int from, int to)
{
    std::vector<Arrival> out;
    for (int id = from; id <= to; ++id)
        out.push_back(whole(id % 255));
    return out;
}
std::vector<Arrival> operator+(std::vector<Arrival> a, const std::vector<Arrival>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    uint32_t lost;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PingLossCountCases : public ::testing::TestWithParam<Case> {};

TEST_P(PingLossCountCases, CountsThePingsThatNeverArrivedWhole)
{
    PingLossCount count;
    for (const Arrival& a : GetParam().arrivals) {
        if (a.restart)
            count.restart();
        else
            count.arrived(static_cast<uint8_t>(a.id), a.damaged);
    }
    // Read once, after the last arrival, so the expected number is the net one: gaps and damaged
    // pings, less the late pings taken back.
    EXPECT_EQ(count.lost(), GetParam().lost);
}

std::vector<Case> cases()
{
    // Worked counts: in GapsAddUp 11 is missing, then 14 to 19, so 1 + 6 = 7. In AGapOverTheWrap
    // 254 and 0 are missing between 253 and 1. In AGapAndADamagedPing 1 and 2 never came and 3
    // came damaged, which makes 3.
    return {
        Case {"InOrder", run(0, 40), 0},
        Case {"NothingYet", {}, 0},
        Case {"AGap", {whole(0), whole(1), whole(4), whole(5)}, 2},
        Case {"GapsAddUp", {whole(10), whole(12), whole(13), whole(20)}, 7},
        Case {"DuplicatesCountOnce", {whole(0), whole(1), whole(1), whole(2), whole(2), whole(1), whole(3)}, 0},
        Case {"ALatePingTakesItsLossBack", {whole(0), whole(2), whole(1), whole(3)}, 0},
        Case {"OnlyTheLatePingIsTakenBack", {whole(0), whole(3), whole(1), whole(4)}, 1},
        Case {"ALatePingTakenBackOnlyOnce", {whole(0), whole(2), whole(1), whole(1), whole(3)}, 0},
        // Counted lost 100 pings before it came.
        Case {"ALatePingFarBehind", std::vector<Arrival> {whole(0), whole(2)} + run(3, 100) + std::vector<Arrival> {whole(1)}, 0},
        Case {"TheCounterWraps", run(250, 254) + run(0, 5), 0},
        Case {"AGapOverTheWrap", {whole(252), whole(253), whole(1), whole(2)}, 2},
        Case {"ALatePingOverTheWrap", {whole(253), whole(0), whole(254), whole(1)}, 0},
        Case {"ADamagedPing", {whole(0), damaged(1), whole(2)}, 1},
        Case {"ADamagedFirstPing", {damaged(7), whole(8)}, 1},
        Case {"ADamagedPingSeenTwice", {whole(0), damaged(1), damaged(1), whole(2)}, 1},
        Case {"ALostPingThatCameDamaged", {whole(0), whole(2), damaged(1), whole(3)}, 1},
        Case {"AGapAndADamagedPing", {whole(0), damaged(3), whole(4)}, 3},
        Case {"HalfTheRangeAhead", {whole(0), whole(127)}, 126},
        // Beyond half the range the ids cannot tell a long gap from a late
        // ping; the count goes on from the second ping in a row.
        Case {"BeyondWhatTheIdsTell", run(0, 2) + run(200, 210), 0},
        Case {"BeyondWhatTheIdsTellThenAGap", run(0, 2) + run(200, 201) + std::vector<Arrival> {whole(205)}, 3},
        Case {"AStrayPingAloneChangesNothing", {whole(0), whole(1), whole(200), whole(2), whole(4)}, 1},
        Case {"RestartForgetsTheGap", {whole(0), whole(1), restart(), whole(60), whole(61)}, 0},
        Case {"RestartKeepsWhatWasCounted", {whole(0), whole(3), restart(), whole(60), whole(62)}, 3},
        Case {"NotASonarsId", {whole(0), whole(255), whole(1)}, 0},
        // Around the range three times, one ping lost each time.
        Case {"ManyRounds",
              run(0, 99) + run(101, 354) + run(356, 609) + run(611, 700), 3},
    };
}

// The case name becomes part of the test's name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PingLossCountCases, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lumoratest
