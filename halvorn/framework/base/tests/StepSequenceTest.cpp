// Steps with waits between them on a manual clock: each runs at its time and
// in its order, the event loop runs during the waits, and cancelling,
// restarting or destroying the sequence (from outside or from a step) drops
// the steps still to come.
#include "ManualTimers.h"

#include "framework/base/StepSequence.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using gui::StepSequence;

namespace {

// Runs step sequences on a clock that the tests move by hand and compares what ran, when and in
// which order. Steps made by note() append the clock's time and a label to a shared log, which the
// tests read after advancing the clock. Loops over several cases clear the log between them, but
// the clock runs on, so times are either taken relative to the case's start or left out of the
// comparison.
class Steps : public ::testing::Test {
protected:
    // The delay counts from the step before, not from the start of the sequence. The time is read
    // when the step runs, and the step holds a pointer to the fixture, so it must not outlive it.
    StepSequence::Step note(int delay, std::string what)
    {
        return {delay, [this, what] { done.emplace_back(timers.now(), what); }};
    }
    // Installs its timer factory on construction, so it is in place before a test body creates a
    // sequence.
    devicestest::ManualTimers timers;
    std::vector<std::pair<long long, std::string>> done;
};

TEST_F(Steps, EachRunsAfterItsDelayInOrderAndUndelayedOnesAtOnce)
{
    using Done = std::vector<std::pair<long long, std::string>>;
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> steps;
        Done atStart;
        Done atEnd;
    } cases[] = {
        {"a wait between each", {{0, "a"}, {2000, "b"}, {500, "c"}, {2000, "d"}},
         {{0, "a"}}, {{0, "a"}, {2000, "b"}, {2500, "c"}, {4500, "d"}}},
        {"a wait first", {{200, "a"}}, {}, {{200, "a"}}},
        {"undelayed ones together", {{0, "a"}, {0, "b"}, {100, "c"}, {0, "d"}},
         {{0, "a"}, {0, "b"}}, {{0, "a"}, {0, "b"}, {100, "c"}, {100, "d"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepSequence sequence;
        done.clear();
        // The second case starts with the clock at 10000, so its step runs at 10200 and is
        // compared as 200.
        const long long start = timers.now();
        std::vector<StepSequence::Step> steps;
        for (const auto& s : c.steps)
            steps.push_back(note(s.first, s.second));
        sequence.run(std::move(steps));
        // Taken before the clock moves: leading steps without delay must already have run inside
        // run().
        Done atStart = done;
        for (auto& d : atStart)
            d.first -= start;
        EXPECT_EQ(atStart, c.atStart);
        timers.advance(10000);
        Done atEnd = done;
        for (auto& d : atEnd)
            d.first -= start;
        EXPECT_EQ(atEnd, c.atEnd);
        EXPECT_FALSE(sequence.isRunning());
    }
}

TEST_F(Steps, TheEventLoopRunsWhileAStepWaits)
{
    StepSequence sequence;
    sequence.run({note(0, "retune"), note(200, "command")});
    bool delivered = false;
    // A queued call is delivered only by the event loop, so its arrival shows that run() returned
    // without blocking.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(sequence.isRunning());
    ASSERT_EQ(done.size(), 1u) << "the second step waits for its time, not for the caller";
    // One millisecond short of the deadline nothing may run; the next advance lands exactly on
    // 200.
    timers.advance(199);
    EXPECT_EQ(done.size(), 1u);
    timers.advance(1);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].second, "command");
}

TEST_F(Steps, CancellingRestartingOrDestroyingDropsTheStepsToCome)
{
    struct Case {
        const char* what;
        // Takes the owning pointer by reference so that a case can destroy the sequence.
        std::function<void(std::unique_ptr<StepSequence>&)> midway;
        std::vector<std::string> expected;
    } cases[] = {
        {"cancelled", [](auto& s) { s->cancel(); }, {"a", "b"}},
        {"destroyed", [](auto& s) { s.reset(); }, {"a", "b"}},
        {"restarted", [this](auto& s) { s->run({note(50, "x")}); }, {"a", "b", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        done.clear();
        auto sequence = std::make_unique<StepSequence>();
        sequence->run({note(0, "a"), note(100, "b"), note(100, "c"), note(100, "d")});
        // At 150 steps a and b have run and c is due at 200. The restarted case's x also falls due
        // at 200, so a c that was not dropped would show up in the log.
        timers.advance(150);
        c.midway(sequence);
        timers.advance(1000);
        std::vector<std::string> seen;
        for (const auto& d : done)
            seen.push_back(d.second);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(Steps, AStepMayCancelRestartOrDestroyItsOwnSequence)
{
    struct Case {
        const char* what;
        int action;   // 0 cancel, 1 restart, 2 destroy
        std::vector<std::string> expected;
    } cases[] = {
        {"cancel", 0, {"a", "b"}},
        {"restart", 1, {"a", "b", "again"}},
        {"destroy", 2, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        done.clear();
        auto sequence = std::make_unique<StepSequence>();
        // Step c has no delay and would follow b in the same pass, so the sequence must notice the
        // change as soon as b returns. In the destroy case it no longer exists by then and may not
        // touch its own members.
        sequence->run({note(0, "a"),
                       {100,
                        [&] {
                            // Logged before the action, since destroying the sequence may also
                            // destroy this lambda and its captures.
                            done.emplace_back(timers.now(), "b");
                            if (c.action == 0)
                                sequence->cancel();
                            else if (c.action == 1)
                                sequence->run({note(0, "again")});
                            else
                                sequence.reset();
                        }},
                       note(0, "c"), note(100, "d")});
        timers.advance(1000);
        std::vector<std::string> seen;
        for (const auto& d : done)
            seen.push_back(d.second);
        EXPECT_EQ(seen, c.expected);
    }
}

} // namespace
