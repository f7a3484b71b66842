// Serial-link sonars against the serial simulator on a pseudo-terminal:
// half-duplex turns, stay-alive and keep-alive, status stamping, baud
// negotiation with its fallbacks, synthesised status after silence and the
// switch from the plain kind to the model's kind.
#include "SerialSonarSim.h"
#include "SonarLineChecks.h"

#include "serial/FtdiDevInterface.h"
#include "serial/LumoraR140.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace serialsim;
using namespace std::chrono_literals;

// Stamped into the low bits of the link word. 217 stays below 1024, so it never runs into the line
// mode at bits 10 and 11, and the two can be joined with a plain OR.
constexpr int32_t Port = 217;

// Fifty seconds in the nanoseconds TestClock counts; advanceMs(1001) would take it to
// 51'001'000'000.
constexpr int64_t ClockStart = 50'000'000'000;

uint16_t linkWord(const Bytes& status) { return u16(status, 94); }

const rdx::DeviceEntry PlainPort{"USB Serial Port", Port};

// A status sent until one arrives: a rate switch discards what waits on the
// line, and a repeated status changes no step of the negotiation.
bool statusArrives(SerialSonarSim& sim, const Delivered& delivered)
{
    // Taken before the first send, so messages delivered earlier cannot end the wait. The status
    // is sent again on each poll, so more than one may arrive per call and callers must not count
    // on an exact number.
    const size_t before = delivered.count();
    return testsupport::eventually(
        [&] {
            sim.sendStatus(31, 7, 0);
            return delivered.count() > before;
        },
        30s, 50ms);
}

// The base declares the sonar last, so it is destroyed first, while the pseudo-terminal, the
// simulator and the Delivered its callback writes to still exist.
class R140OnTheLine : public serialsim::SonarOnTheLine<rdx::LumoraR140> {
protected:
    R140OnTheLine() : SonarOnTheLine(Port, ClockStart) {}
    void open(bool negotiate, bool fullDuplex)
    {
        ASSERT_TRUE(sonar->open(negotiate, fullDuplex, 115200, PlainPort, Port));
    }
};

TEST_F(R140OnTheLine, HalfDuplexHoldsOneMessagePerTypeUntilTheTurn)
{
    open(false, false);
    // Just over a second, so that the keep-alive (0xF2) is due when the first turn comes.
    clock.advanceMs(1001);
    send(typed(0x35, 12, 0xAA));
    send(typed(0x35, 12, 0xBB));   // replaces the held 0x35 of the same length
    send(typed(0x36, 16, 0xCC));
    send(typed(0x20, 8, 0));       // stay-alive messages are never held
    // Four sends leave two held: the second 0x35 took the place of the first, and the 0x20 was not
    // kept.
    EXPECT_EQ(sonar->heldMessages(), 2u);

    sim.giveTurn();
    ASSERT_TRUE(sim.waitForMessages(4));
    auto got = sim.received();
    // On the turn the held messages go out first, in order of type sent, then the keep-alive. The
    // 0x20 comes last because it hands the turn back. It appears once, so the one sent before the
    // turn is not among them.
    ASSERT_EQ(types(got), (std::vector<uint8_t>{0x35, 0x36, 0xF2, 0x20}));
    EXPECT_EQ(got[0], typed(0x35, 12, 0xBB));
    EXPECT_EQ(got[1], typed(0x36, 16, 0xCC));
    EXPECT_EQ(got[2], (Bytes{0xF2, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sonar->heldMessages(), 0u);

    // The next turn within a second of the keep-alive brings none.
    send(typed(0x37, 10, 1));
    sim.giveTurn();
    ASSERT_TRUE(sim.waitForMessages(6));
    // Skips the four messages of the first turn. The clock has not moved since then, so no 0xF2
    // stands between the held message and the stay-alive.
    EXPECT_EQ(types(sim.received(), 4), (std::vector<uint8_t>{0x37, 0x20}));
}

TEST_F(R140OnTheLine, FullDuplexSendsAtOnceWithoutStayAlive)
{
    open(false, true);
    send(typed(0x35, 12, 1));
    ASSERT_TRUE(sim.waitForMessages(1));
    sim.giveTurn();   // no turns on a full-duplex line
    send(typed(0x36, 12, 2));
    ASSERT_TRUE(sim.waitForMessages(2));
    // The whole list is compared, so a 0x20 answering the turn ahead of the second message would
    // fail here.
    EXPECT_EQ(types(sim.received()), (std::vector<uint8_t>{0x35, 0x36}));
}

TEST_F(R140OnTheLine, ImageFragmentsWithAZeroCrcFieldAreTaken)
{
    open(false, true);
    expectZeroCrcFragmentsTaken(sim, delivered);
}

TEST_F(R140OnTheLine, StatusIsStampedWithPortAndLineModeAndOnlyValidFramesPass)
{
    open(false, false);
    sim.sendStatus(31, 0x0042, 0);
    sim.sendStatus(31, 0x0042, 2 << 10);   // line mode given by the sonar stays
    Bytes corrupted = rdx::buildSerialFrame(SerialSonarSim::statusMessage(31, 0x43, 0).data(), 110);
    // Changed after framing, so the CRC in the frame still belongs to the unaltered bytes and the
    // frame no longer checks out.
    corrupted[50] ^= 1;
    sim.sendRaw(corrupted);
    // Sent last as a marker: the line keeps its order, so once this arrives as the third message
    // the corrupted frame has been dropped and is not merely late.
    sim.sendFrame(typed('G', 12, 3));
    ASSERT_TRUE(delivered.waitFor(3));
    const auto got = delivered.messages();
    ASSERT_EQ(types(got), (std::vector<uint8_t>{'@', '@', 'G'}));
    // A link word of 0 gets the half-duplex mode 3: 217 + 3072 = 3289. The second status brought
    // mode 2 itself and gets only the port: 217 + 2048 = 2265.
    EXPECT_EQ(linkWord(got[0]), Port | (3 << 10));
    EXPECT_EQ(linkWord(got[1]), Port | (2 << 10));
    // The corrupted status carried id 0x43, so this also shows that a dropped frame does not
    // change the id.
    EXPECT_EQ(sonar->deviceId(), 0x0042);
}

// One run of the search: the script picks the simulator's answer by the proposed rate, and
// finalRate is where the search must settle.
struct NegotiationCase {
    const char* name;
    bool fullDuplex;
    std::function<EchoAnswer(uint32_t)> script;
    uint32_t finalRate;
};

TEST(R140Negotiation, ClimbsOverTheLineAndFallsBack)
{
    // A refused rate leaves the search on the step below it: from 115200 it reaches 230400, fails
    // at 460800 and ends at 230400. Without a refusal it climbs to 8000000.
    const NegotiationCase cases[] = {
        {"full duplex, every echo right", true, [](uint32_t) { return EchoAnswer::Echo; }, 8000000},
        {"half duplex, every echo right", false, [](uint32_t) { return EchoAnswer::Echo; }, 8000000},
        {"corrupted echo at 460800", true,
         [](uint32_t r) { return r == 460800 ? EchoAnswer::CorruptEcho : EchoAnswer::Echo; }, 230400},
        {"other rate for 921600", false,
         [](uint32_t r) { return r == 921600 ? EchoAnswer::OtherRate : EchoAnswer::Echo; }, 460800},
    };
    for (const auto& c : cases) {
        testsupport::PseudoTerminal pty;
        testsupport::ScopedComPort comPort{Port, pty.slavePath()};
        SerialSonarSim sim{pty.masterFd()};
        sim.setNegotiationScript(c.script);
        // Must agree with the mode the sonar is opened in, since it decides whether the simulator
        // hands the turn back after agreeing.
        sim.setHalfDuplex(!c.fullDuplex);
        TestClock clock{ClockStart};
        Delivered delivered;
        rdx::LumoraR140 sonar(delivered.callback(), nullptr, clock.clock());
        ASSERT_TRUE(sonar.open(true, c.fullDuplex, 115200, PlainPort, Port)) << c.name;
        const Bytes pingConfig = typed('!', 68, 0);
        sonar.sendMessage(pingConfig.data(), 68);   // dropped while negotiating

        // Each step: a status, then the turn that lets the proposal out.
        for (int step = 0; step < 12 && !sonar.negotiator().finished(); ++step) {
            ASSERT_TRUE(statusArrives(sim, delivered)) << c.name;
            // Read before the turn is given; an answer counted before a later read would leave the
            // wait below looking for one more that never comes.
            const size_t answered = sim.testsAnswered();
            sim.giveTurn();
            // A proposal goes out and is answered, or the search ends.
            ASSERT_TRUE(testsupport::eventually(
                [&] { return sim.testsAnswered() > answered || sonar.negotiator().finished(); }))
                << c.name << " step " << step << " state " << sonar.negotiator().state();
            // The answers were written before this status, so they are decoded before it.
            ASSERT_TRUE(statusArrives(sim, delivered)) << c.name;
        }
        EXPECT_TRUE(sonar.negotiator().finished()) << c.name << " state " << sonar.negotiator().state() << " rate "
                                                   << sonar.negotiator().currentRate() << " sent "
                                                   << ::testing::PrintToString(types(sim.received()));
        EXPECT_EQ(sonar.negotiator().currentRate(), c.finalRate) << c.name;
        // Statuses during the search carry the negotiating mark.
        EXPECT_NE(linkWord(delivered.messages().front()) & rdx::LumoraR140::NegotiatingBit, 0) << c.name;
        // Has to run before the same message is sent again below. It shows that the configuration
        // sent during the search was dropped, not held for a later turn.
        for (const auto& m : sim.received())
            EXPECT_NE(m[0], '!') << c.name;

        // With the search over, the same message must get through. It is sent on each poll, and on
        // a half-duplex line each send needs a turn to let it out.
        EXPECT_TRUE(testsupport::eventually(
            [&] {
                sonar.sendMessage(pingConfig.data(), 68);   // held once, replaced by itself
                if (!c.fullDuplex)
                    sim.giveTurn();
                const auto got = sim.received();
                return std::any_of(got.begin(), got.end(), [](const Bytes& m) { return m[0] == '!'; });
            },
            30s, 50ms))
            << c.name;
        if (!c.fullDuplex) {
            // The line took the agreed rate when the turn came.
            EXPECT_EQ(sonar.baudRate(), c.finalRate) << c.name;
        }
    }
}

TEST(R140Negotiation, ASilentSonarStillEndsTheSearchOnTheClock)
{
    struct Case {
        const char* name;
        EchoAnswer answer;
        uint32_t stallRate;
        int64_t silenceMs;   // the shortest silence that ends the search
        uint32_t finalRate;
    };
    // After an agreement the line already runs at 230400, so the missing echo sends it back to
    // 115200. An unanswered proposal of 460800 never moved the line, which stays at 230400.
    const Case cases[] = {
        {"agreement without echo: one rate lower", EchoAnswer::AgreeOnly, 230400, 2000, 115200},
        {"no answer to a proposal: ends where it is", EchoAnswer::Silent, 460800, 11000, 230400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PseudoTerminal pty;
        testsupport::ScopedComPort comPort{Port, pty.slavePath()};
        SerialSonarSim sim{pty.masterFd()};
        sim.setNegotiationScript([&c](uint32_t rate) { return rate == c.stallRate ? c.answer : EchoAnswer::Echo; });
        sim.setHalfDuplex(false);
        TestClock clock{ClockStart};
        Delivered delivered;
        rdx::LumoraR140 sonar(delivered.callback(), nullptr, clock.clock());
        ASSERT_TRUE(sonar.open(true, true, 115200, PlainPort, Port));
        // Counts the proposals the simulator heard, whether or not it answered them, so the step
        // that stalls can be waited for too.
        auto testsSent = [&] {
            const auto got = sim.received();
            return std::count_if(got.begin(), got.end(), [](const Bytes& m) { return m[0] == 0xF0; });
        };
        // Climbs normally until the stalling rate is proposed. For 230400 that is the first pass;
        // for 460800 the first pass completes 230400 and the second breaks out.
        for (int step = 0; step < 10; ++step) {
            ASSERT_TRUE(statusArrives(sim, delivered));
            const auto testsBefore = testsSent();
            const size_t answered = sim.testsAnswered();
            sim.giveTurn();
            ASSERT_TRUE(testsupport::eventually([&] { return testsSent() > testsBefore; })) << step;
            const auto got = sim.received();
            // Searched from the back, because the newest proposal is the one this turn let out;
            // its rate is the 32-bit word at byte 10.
            const Bytes test = *std::find_if(got.rbegin(), got.rend(), [](const Bytes& m) { return m[0] == 0xF0; });
            const uint32_t proposed = u32(test, 10);
            if (proposed == c.stallRate)
                break;
            ASSERT_TRUE(testsupport::eventually([&] { return sim.testsAnswered() > answered; }));
            ASSERT_TRUE(statusArrives(sim, delivered));   // decoded after the echo
        }
        if (c.answer == EchoAnswer::AgreeOnly) {
            // The agreement must have been acted on before the clock moves, so that the silence is
            // measured from the wait for the echo.
            ASSERT_TRUE(testsupport::eventually([&] { return sonar.baudRate() == c.stallRate; }));
        }

        // Nothing more comes from the sonar: only the clock and the periodic
        // check move the search on.
        clock.advanceMs(c.silenceMs - 1000);
        sonar.checkTimeouts();
        // The check's work runs as a job of its own. Without this wait the next line could look
        // before the job ran and pass without proving anything.
        ASSERT_EQ(sonar.afterPendingJobs().wait_for(30s), std::future_status::ready);
        EXPECT_FALSE(sonar.negotiator().finished());
        // Brings the silence to exactly silenceMs: 1000 + 1000 = 2000 without an echo, 10000 +
        // 1000 = 11000 without an answer.
        clock.advanceMs(1000);
        sonar.checkTimeouts();
        ASSERT_TRUE(testsupport::eventually([&] { return sonar.negotiator().finished(); }));
        // The line's rate follows within the same job.
        ASSERT_EQ(sonar.afterPendingJobs().wait_for(30s), std::future_status::ready);
        if (c.answer == EchoAnswer::AgreeOnly) {
            EXPECT_FALSE(sonar.negotiator().searching());
        }
        EXPECT_EQ(sonar.negotiator().currentRate(), c.finalRate);
        EXPECT_EQ(sonar.baudRate(), c.finalRate);
    }
}

TEST_F(R140OnTheLine, BytesWithoutFramesBringSynthesisedStatusAfterTenSeconds)
{
    open(false, false);
    const uint8_t noise[] = {0x00, 0x13, 0x37};
    std::vector<int> reportedAtMs;
    for (int ms = 250; ms <= 13000; ms += 250) {
        clock.advanceMs(250);
        const size_t before = delivered.messages().size();
        // Fed in directly instead of through the line, so each report can be tied to a clock
        // value: a status has to be delivered before this call returns.
        sonar->onBytes(Port, noise, sizeof noise);
        if (delivered.messages().size() > before)
            reportedAtMs.push_back(ms);
    }
    // The passes at 10000 to 10750 ms still bring nothing. The first status comes on the 44th pass
    // (44 * 250 = 11000), then one each second although noise arrives every 250 ms.
    EXPECT_EQ(reportedAtMs, (std::vector<int>{11000, 12000, 13000}));
    const Bytes status = delivered.messages().front();
    ASSERT_EQ(status.size(), 110u);
    EXPECT_EQ(status[0], '@');
    EXPECT_EQ(status[25], 31);
    // 0x0C00 is 3 << 10, the same half-duplex mark a received status gets on this line.
    EXPECT_EQ(linkWord(status), Port | 0x0C00);
}

TEST(SerialLineHolder, FirstStatusSwitchesThePlainDeviceToTheModelsKind)
{
    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{Port, pty.slavePath()};
    SerialSonarSim sim{pty.masterFd()};
    // Declared before the line holder, so it outlives the callback that points to it.
    Delivered delivered;
    rdx::FtdiDevInterface line;
    line.setReceiveCallback(delivered.callback());
    ASSERT_TRUE(line.open(false, true, 115200, PlainPort.description, Port));
    EXPECT_EQ(line.portNumber(), Port);

    sim.sendFrame(typed('G', 30, 0));   // not a status: the plain kind drops it
    sim.sendStatus(31, 0x0099, 0);
    // The second status is sent only after the switch has been counted, so that the model's kind
    // is there to receive it.
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 1; }));
    EXPECT_TRUE(line.identified());
    EXPECT_TRUE(delivered.messages().empty());   // the first status only tells the model

    sim.sendStatus(31, 0x0099, 0);
    ASSERT_TRUE(delivered.waitFor(1));
    // The status came with a link word of 0, so mode 2 can only stem from the full-duplex flag
    // given to open and carried over the switch.
    EXPECT_EQ(linkWord(delivered.messages()[0]), Port | (2 << 10));   // kept full duplex
    const Bytes m = typed(0x35, 12, 1);
    line.send(m.data(), 12);
    ASSERT_TRUE(sim.waitForMessages(1));
    EXPECT_EQ(sim.received().back(), m);
}

TEST(SerialLineHolder, UnknownModelLeavesNoDeviceAndTheNextPlainDeviceIsExaminedAgain)
{
    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{Port, pty.slavePath()};
    SerialSonarSim sim{pty.masterFd()};
    rdx::FtdiDevInterface line;
    ASSERT_TRUE(line.open(false, true, 115200, PlainPort.description, Port));
    sim.sendStatus(44, 1, 0);
    // A switch is counted even when it ends without a device, as it does for model 44.
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 1; }));
    EXPECT_FALSE(line.hasDevice());
    EXPECT_FALSE(line.identified());
    EXPECT_EQ(line.portNumber(), 0);

    // The same holder is opened again after giving up its device; its count of switches goes on
    // from 1, hence the 2 awaited below.
    ASSERT_TRUE(line.open(false, true, 115200, PlainPort.description, Port));
    sim.sendStatus(31, 1, 0);
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 2; }));
    EXPECT_TRUE(line.identified());
}

} // namespace
