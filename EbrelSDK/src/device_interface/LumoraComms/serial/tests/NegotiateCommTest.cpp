// Baud negotiation against a scripted sonar on a test clock: the climb to
// the top of each table, and every way a step can fail.
#include "serial/NegotiateComm.h"
#include "tests/LogRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;

class FakeLine final : public IFtdi {
public:
    int32_t setBaudRate(uint32_t baud) override
    {
        bauds.push_back(baud);
        return 0;
    }
    int32_t send(const uint8_t* message, uint32_t length) override
    {
        sent.emplace_back(message, message + length);
        return 0;
    }
    void emitStayAlive() override { ++stayAlives; }
    void onNegotiationDone() override { ++done; }

    std::vector<uint32_t> bauds;
    std::vector<Bytes> sent;
    int stayAlives = 0;
    int done = 0;
};

struct TestClock {
    int64_t now = 7'000'000'000;
    void advanceMs(int64_t ms) { now += ms * 1000000; }
    NegotiateComm::Clock clock()
    {
        return [this] { return now; };
    }
};

Bytes shortMessage(uint8_t type) { return {type, 1, 0, 0, 0, 0, 0, 1}; }

uint32_t rateOf(const Bytes& m) { return m[10] | (m[11] << 8) | (m[12] << 16) | (static_cast<uint32_t>(m[13]) << 24); }

// The sonar's answer to a test message: same layout, type 0xDF.
Bytes reply(const Bytes& test, uint32_t rate)
{
    Bytes r = test;
    r[0] = 0xDF;
    for (int i = 0; i < 4; ++i)
        r[10 + i] = static_cast<uint8_t>(rate >> (8 * i));
    return r;
}

bool feed(NegotiateComm& n, const Bytes& m) { return n.onMessage(m.data(), static_cast<uint32_t>(m.size())); }

// What the scripted sonar does at one proposed rate.
enum class Answer { Echo, CorruptEcho, OtherRate, NoEcho };
using Script = std::function<Answer(uint32_t proposed)>;

// Runs status, turn, agreement and echo until the negotiator finishes or the
// sonar stops answering; returns whether it reported the end.
bool climb(NegotiateComm& n, FakeLine& line, TestClock& clock, const Script& script)
{
    for (int step = 0; step < 12; ++step) {
        if (feed(n, shortMessage('@')) || (n.state() == 0 && feed(n, shortMessage('@'))))
            return true;
        const size_t before = line.sent.size();
        if (feed(n, shortMessage('I')))
            return true;
        if (line.sent.size() == before)
            return n.finished();
        const Bytes test = line.sent.back();
        const uint32_t proposed = rateOf(test);
        const Answer answer = script(proposed);
        if (feed(n, reply(test, answer == Answer::OtherRate ? proposed / 2 : proposed)))
            return true;
        if (answer == Answer::NoEcho) {
            clock.advanceMs(2000);
            return n.onMessage(nullptr, 0);
        }
        Bytes echo = reply(test, proposed);
        if (answer == Answer::CorruptEcho)
            echo[100] ^= 0x20;
        const bool finished = feed(n, echo);
        if (finished && n.state() == NegotiateComm::Finished)
            return true;
    }
    return n.finished();
}

struct R140Case {
    const char* name;
    Script script;
    uint32_t finalRate;
    bool searching;
    std::vector<std::string> warnings;   // what the negotiator tells
};

TEST(NegotiateR140Comm, ClimbsTheTableAndFallsBackOneRate)
{
    const R140Case cases[] = {
        {"echoes at every rate", [](uint32_t) { return Answer::Echo; }, 8000000, true, {}},
        {"corrupted echo at 460800", [](uint32_t r) { return r == 460800 ? Answer::CorruptEcho : Answer::Echo; },
         230400, false, {}},
        {"other rate answered for 921600", [](uint32_t r) { return r == 921600 ? Answer::OtherRate : Answer::Echo; },
         460800, true, {}},
        {"no echo at 2000000", [](uint32_t r) { return r == 2000000 ? Answer::NoEcho : Answer::Echo; }, 921600,
         false, {"****** Lowering down baud rate 921600"}},
        {"no echo at the first step", [](uint32_t) { return Answer::NoEcho; }, 115200, false,
         {"****** Lowering down baud rate 115200"}},
    };
    for (const auto& c : cases) {
        FakeLine line;
        TestClock clock;
        NegotiateR140Comm n(line, true, clock.clock());
        ASSERT_EQ(line.bauds, std::vector<uint32_t>{115200}) << c.name;
        const haltest::LogRecorder log;
        EXPECT_TRUE(climb(n, line, clock, c.script)) << c.name;
        EXPECT_EQ(log.messages(logger::Severity::warning), c.warnings) << c.name;
        EXPECT_EQ(n.state(), NegotiateComm::Finished) << c.name;
        EXPECT_EQ(n.currentRate(), c.finalRate) << c.name;
        EXPECT_EQ(line.bauds.back(), c.finalRate) << c.name;   // the line follows, down to the first rate
        EXPECT_EQ(n.searching(), c.searching) << c.name;
    }
}

TEST(NegotiateR140Comm, TestMessageCarriesIndexRateAndPattern)
{
    FakeLine line;
    TestClock clock;
    NegotiateR140Comm n(line, true, clock.clock());
    const auto& initial = n.testMessage();
    EXPECT_EQ(Bytes(initial.begin(), initial.begin() + 10), (Bytes{0xF0, 1, 0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(rateOf(Bytes(initial.begin(), initial.end())), 115200u);
    for (uint32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(initial[14 + i], 'A' + i % 26) << i;
    feed(n, shortMessage('@'));
    feed(n, shortMessage('I'));
    ASSERT_EQ(line.sent.size(), 1u);
    ASSERT_EQ(line.sent[0].size(), 1038u);
    EXPECT_EQ(line.sent[0][8], 1);
    EXPECT_EQ(rateOf(line.sent[0]), 230400u);
}

TEST(NegotiateR140Comm, UnansweredProposalStartsTheStepAgainAfterTwoSeconds)
{
    FakeLine line;
    TestClock clock;
    NegotiateR140Comm n(line, true, clock.clock());
    feed(n, shortMessage('@'));
    feed(n, shortMessage('I'));
    ASSERT_EQ(n.state(), NegotiateComm::WaitAgreement);
    clock.advanceMs(1999);
    feed(n, shortMessage('@'));
    EXPECT_EQ(n.state(), NegotiateComm::WaitAgreement);
    clock.advanceMs(1);
    feed(n, shortMessage('@'));
    EXPECT_EQ(n.state(), NegotiateComm::WaitStatus);
    EXPECT_EQ(n.rateIndex(), 0);
}

TEST(NegotiateR140Comm, MoreThanTenSecondsInOneStepEndsTheSearch)
{
    FakeLine line;
    TestClock clock;
    NegotiateR140Comm n(line, true, clock.clock());
    feed(n, shortMessage('@'));
    clock.advanceMs(10000);
    EXPECT_FALSE(n.onMessage(nullptr, 0));
    clock.advanceMs(1000);
    EXPECT_TRUE(n.onMessage(nullptr, 0));
    EXPECT_EQ(n.currentRate(), 115200u);

    n.restart(true);
    EXPECT_EQ(n.state(), NegotiateComm::WaitStatus);
    EXPECT_TRUE(n.searching());
    EXPECT_EQ(line.bauds.back(), 115200u);
}

struct ZephalCase {
    const char* name;
    bool fullDuplex;
    Script script;
    uint32_t finalRate;
};

TEST(NegotiateZephalComm, ClimbsToTheLimitOfItsLineMode)
{
    const ZephalCase cases[] = {
        {"full duplex", true, [](uint32_t) { return Answer::Echo; }, 921600},
        {"half duplex", false, [](uint32_t) { return Answer::Echo; }, 4000000},
        {"other rate answered", false, [](uint32_t r) { return r == 460800 ? Answer::OtherRate : Answer::Echo; },
         230400},
    };
    for (const auto& c : cases) {
        FakeLine line;
        TestClock clock;
        NegotiateZephalComm n(line, c.fullDuplex, clock.clock());
        EXPECT_EQ(n.testMessage()[9] & 0x80, c.fullDuplex ? 0 : 0x80) << c.name;
        EXPECT_TRUE(climb(n, line, clock, c.script)) << c.name;
        EXPECT_EQ(n.state(), NegotiateComm::Finished) << c.name;
        EXPECT_EQ(line.done, 1) << c.name;
        for (const auto& sent : line.sent)
            EXPECT_EQ(sent[9] & 0x80, c.fullDuplex ? 0 : 0x80) << c.name;
        // The line follows the rate the sonar announces; the negotiator sets none.
        EXPECT_TRUE(line.bauds.empty()) << c.name;
        EXPECT_EQ(n.currentRate(), c.finalRate) << c.name;
    }
}

TEST(NegotiateZephalComm, SilentSonarIsWaitedForFiveSecondsThenTheLineStepsDown)
{
    FakeLine line;
    TestClock clock;
    NegotiateZephalComm n(line, false, clock.clock());
    for (int confirmed = 0; confirmed < 2; ++confirmed) {   // 115200, then 230400
        feed(n, shortMessage('@'));
        feed(n, shortMessage('I'));
        const Bytes test = line.sent.back();
        feed(n, reply(test, rateOf(test)));
        feed(n, reply(test, rateOf(test)));
    }
    feed(n, shortMessage('@'));
    feed(n, shortMessage('I'));
    ASSERT_EQ(n.state(), NegotiateComm::WaitAgreement);
    ASSERT_EQ(n.rateIndex(), 1);

    clock.advanceMs(1999);
    EXPECT_FALSE(n.onMessage(nullptr, 0));
    const int stayAlives = line.stayAlives;
    clock.advanceMs(1);
    EXPECT_FALSE(n.onMessage(nullptr, 0));   // still waiting, kept alive
    EXPECT_EQ(line.stayAlives, stayAlives + 1);
    clock.advanceMs(4000);
    EXPECT_TRUE(n.onMessage(nullptr, 0));
    EXPECT_EQ(n.rateIndex(), 0);
    EXPECT_FALSE(n.searching());
    EXPECT_EQ(line.bauds, std::vector<uint32_t>{115200});
    EXPECT_EQ(line.done, 1);
}

} // namespace
} // namespace rdx
