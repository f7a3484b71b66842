// The model-39 serial sonar against the serial simulator on a
// pseudo-terminal, on a test clock: held messages and turns, requested line
// settings that wait for the sonar to confirm the line, the line following
// the sonar's announcements, baud negotiation with its fallbacks, silence
// reported by synthesised status, and the switch from the plain kind.
#include "SerialSonarSim.h"
#include "SonarLineChecks.h"

#include "serial/FtdiDevInterface.h"
#include "serial/LumoraR140.h"
#include "serial/ZephalLumora.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using namespace serialsim;
using namespace std::chrono_literals;

constexpr int32_t Port = 219;
constexpr uint8_t Model = rdx::ZephalLumora::Model;
constexpr uint16_t FullLink = 2 << 10;
constexpr uint16_t HalfLink = 3 << 10;

constexpr int64_t ClockStart = 80'000'000'000;

// The sonar's announcement of a line: a negotiation reply of that mode and rate.
Bytes lineAnnouncement(bool halfDuplex, uint32_t baud)
{
    Bytes m(rdx::NegotiateComm::TestMessageLength, 0);
    m[0] = rdx::NegotiateComm::ReplyType;
    m[1] = 1;
    m[9] = halfDuplex ? 0x80 : 0;
    for (int i = 0; i < 4; ++i)
        m[10 + i] = static_cast<uint8_t>(baud >> (8 * i));
    return m;
}

const rdx::DeviceEntry PlainPort{"USB Serial Port", Port};

class ZephalOnTheLine : public serialsim::SonarOnTheLine<rdx::ZephalLumora> {
protected:
    ZephalOnTheLine() : SonarOnTheLine(Port, ClockStart) {}
    void openLine(bool fullDuplex) { ASSERT_TRUE(sonar->openByEntry(PlainPort, Port, fullDuplex)); }
    void settle() { ASSERT_EQ(sonar->afterPendingJobs().wait_for(30s), std::future_status::ready); }
    // A status the host is seen to have decoded (with everything sent before it).
    void statusDecoded(uint16_t linkWord = 0, uint32_t lineBaud = 0)
    {
        const size_t before = delivered.count();
        sim.sendStatus(Model, 0x0051, linkWord, lineBaud);
        ASSERT_TRUE(delivered.waitFor(before + 1));
        settle();
    }
};

TEST_F(ZephalOnTheLine, HalfDuplexHoldsOneMessagePerTypeUntilTheTurn)
{
    openLine(false);
    EXPECT_FALSE(sonar->fullDuplex());
    clock.advanceMs(1001);
    send(typed(0x35, 12, 0xAA));
    send(typed(0x35, 12, 0xBB));
    send(typed(0x36, 16, 0xCC));
    sonar->emitStayAlive();   // never held
    EXPECT_EQ(sonar->heldMessages(), 2u);

    sim.giveTurn();
    ASSERT_TRUE(sim.waitForMessages(4));
    const auto got = sim.received();
    ASSERT_EQ(types(got), (std::vector<uint8_t>{0x35, 0x36, 0xF2, 0x20}));
    EXPECT_EQ(got[0], typed(0x35, 12, 0xBB));
    EXPECT_EQ(got[1], typed(0x36, 16, 0xCC));
    EXPECT_EQ(got[2], (Bytes{0xF2, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sonar->heldMessages(), 0u);

    // A turn with nothing held still ends with one stay-alive, and no
    // keep-alive within a second of the last.
    sim.giveTurn();
    ASSERT_TRUE(sim.waitForMessages(5));
    EXPECT_EQ(types(sim.received(), 4), (std::vector<uint8_t>{0x20}));
}

TEST_F(ZephalOnTheLine, ImageFragmentsWithAZeroCrcFieldAreTaken)
{
    openLine(true);
    expectZeroCrcFragmentsTaken(sim, delivered);
}

TEST_F(ZephalOnTheLine, RequestedLineWaitsForTheSonarToConfirmTheLineInUse)
{
    openLine(false);
    clock.advanceMs(1001);   // no frame for a while: the line is set here at once
    ASSERT_TRUE(sonar->open(false, true, 230400, PlainPort, Port));
    settle();
    EXPECT_TRUE(sonar->fullDuplex());
    EXPECT_EQ(sonar->baudRate(), 230400u);
    ASSERT_EQ(sonar->queuedPortConfigs().size(), 1u);

    // Asked again before the sonar confirmed: the line goes back to where the
    // sonar starts, and the same request is not queued twice.
    clock.advanceMs(4);
    ASSERT_TRUE(sonar->open(false, true, 230400, PlainPort, Port));
    settle();
    EXPECT_EQ(sonar->baudRate(), 115200u);
    ASSERT_EQ(sonar->queuedPortConfigs().size(), 1u);
    EXPECT_EQ(sonar->queuedPortConfigs()[0].baudRate, 230400u);

    struct Step {
        uint16_t linkWord;
        uint32_t lineBaud;
        bool confirmed;
    };
    const Step steps[] = {
        {0, 115200, false},          // no line mode in the status
        {FullLink, 230400, false},   // the sonar runs another rate
        {FullLink, 115200, true},
    };
    for (const auto& s : steps) {
        statusDecoded(s.linkWord, s.lineBaud);
        EXPECT_EQ(sonar->lineConfirmed(), s.confirmed) << s.linkWord << " " << s.lineBaud;
        EXPECT_EQ(sonar->queuedPortConfigs().empty(), s.confirmed);
        // Stamped with the port and the line mode in use.
        EXPECT_EQ(u16(delivered.messages().back(), 94), Port | FullLink);
    }
    EXPECT_EQ(sonar->deviceId(), 0x0051);

    // The first status polled the sonar (full duplex, more than a second
    // since the last poll); the confirmation let the request out.
    ASSERT_TRUE(sim.waitForMessages(2));
    const auto sent = sim.received();
    ASSERT_EQ(types(sent), (std::vector<uint8_t>{0x20, 0xB6}));
    const Bytes& request = sent[1];
    ASSERT_EQ(request.size(), 22u);
    EXPECT_EQ(request, sonar->lineConfig());
    EXPECT_EQ(u16(request, 2), 0x0051);
    EXPECT_EQ(request[8], 1);
    EXPECT_EQ(u32(request, 9), 0xC3500516u);
    EXPECT_EQ(request[13], 0);   // full duplex
    EXPECT_EQ(u16(request, 15), 10000);
    EXPECT_EQ(u32(request, 18), 230400u);

    // The sonar announces the rate, then half duplex: the line follows each,
    // and the announcement goes up like any message.
    sim.sendFrame(lineAnnouncement(false, 230400));
    ASSERT_TRUE(testsupport::eventually([&] { return sonar->baudRate() == 230400u; }));
    settle();   // the switch discards what is on its way, so nothing is sent before it ends
    EXPECT_TRUE(sonar->fullDuplex());
    sim.sendFrame(lineAnnouncement(true, 230400));
    ASSERT_TRUE(testsupport::eventually([&] { return !sonar->fullDuplex(); }));
    settle();
    EXPECT_EQ(sonar->lineChange(), 0);
    const Bytes state = sonar->lineState();
    ASSERT_EQ(state.size(), 1038u);
    EXPECT_EQ(u16(state, 8), 0x8000);
    EXPECT_EQ(u32(state, 10), 230400u);
    EXPECT_EQ(delivered.messages().back()[0], 0xDF);

    // Half duplex now: a message waits for the turn.
    send(typed(0x35, 12, 1));
    EXPECT_EQ(sonar->heldMessages(), 1u);
    EXPECT_EQ(sim.received().size(), 2u);
    sim.giveTurn();
    ASSERT_TRUE(sim.waitForMessages(5));
    EXPECT_EQ(types(sim.received(), 2), (std::vector<uint8_t>{0x35, 0xF2, 0x20}));
}

TEST_F(ZephalOnTheLine, BytesWithoutFramesBringSynthesisedStatusAfterTenSeconds)
{
    openLine(true);
    const uint8_t noise[] = {0x00, 0x13, 0x37};
    std::vector<int> reportedAtMs;
    for (int ms = 250; ms <= 13000; ms += 250) {
        clock.advanceMs(250);
        const size_t before = delivered.count();
        sonar->onBytes(Port, noise, sizeof noise);
        if (delivered.count() > before)
            reportedAtMs.push_back(ms);
    }
    EXPECT_EQ(reportedAtMs, (std::vector<int>{11000, 12000, 13000}));
    const Bytes status = delivered.messages().front();
    ASSERT_EQ(status.size(), 110u);
    EXPECT_EQ(status[0], '@');
    EXPECT_EQ(status[25], Model);
    EXPECT_EQ(u16(status, 94), Port | 0x0800);
}

// The adapter library of the sonar's own adapter, recording its calls.
class RecordingAdapters final : public rdx::IUsbAdapterLibrary {
public:
    uint32_t Open(const std::string& description, uint32_t baud, void** device) override
    {
        record("Open " + description + " " + std::to_string(baud));
        *device = this;
        return Success;
    }
    uint32_t IoCtrl(void*, uint32_t code, uint32_t, void* value) override
    {
        record("IoCtrl " + std::to_string(code) + " " + std::to_string(*static_cast<uint32_t*>(value)));
        return Success;
    }
    uint32_t Close(void*) override
    {
        record("Close");
        return Success;
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void record(std::string call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

TEST(ZephalAdapter, TheAdapterFollowsTheLineModeAndTheLineIsReopenedAfterIt)
{
    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{Port, pty.slavePath()};
    SerialSonarSim sim{pty.masterFd()};
    TestClock clock{ClockStart};
    Delivered delivered;
    auto adapters = std::make_shared<RecordingAdapters>();
    rdx::ZephalLumora sonar(delivered.callback(), adapters, clock.clock());
    const rdx::DeviceEntry adapter{"R140 Lumora interface", Port};

    ASSERT_TRUE(sonar.openByEntry(adapter, Port, true));
    EXPECT_EQ(adapters->calls(),
              (std::vector<std::string>{"Open R140 Lumora interface 115200", "IoCtrl 4 0", "Close"}));
    EXPECT_TRUE(sonar.connected());
    EXPECT_TRUE(sonar.fullDuplex());
    EXPECT_EQ(sonar.lineConfig()[13], 0);

    // The sonar announces half duplex: the adapter switches (closing the
    // port) and the line is opened again.
    sim.sendFrame(lineAnnouncement(true, 115200));
    ASSERT_TRUE(testsupport::eventually([&] { return !sonar.fullDuplex(); }));
    ASSERT_EQ(sonar.afterPendingJobs().wait_for(30s), std::future_status::ready);
    const auto calls = adapters->calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4], "IoCtrl 4 1");
    EXPECT_TRUE(sonar.connected());
    EXPECT_EQ(sonar.lineConfig()[13], 2);

    // The reopened line carries the sonar's status, marked as coming
    // through the adapter in half duplex.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            sim.sendStatus(Model, 3, 0, 0);
            const auto got = delivered.messages();
            return std::any_of(got.begin(), got.end(), [](const Bytes& m) { return m[0] == '@'; });
        },
        30s, 50ms));
    const auto got = delivered.messages();
    const auto status = std::find_if(got.begin(), got.end(), [](const Bytes& m) { return m[0] == '@'; });
    EXPECT_EQ(u16(*status, 94), Port | HalfLink | 0x4000);
}

// ---- negotiation ----

struct NegotiationCase {
    const char* name;
    bool fullDuplex;
    std::function<EchoAnswer(uint32_t)> script;
    uint32_t stallRate;   // the rate at which the sonar falls silent; 0 = never
    uint32_t finalRate;
};

uint32_t proposedRate(const Bytes& test) { return u32(test, 10); }

std::vector<Bytes> testsSent(const SerialSonarSim& sim)
{
    std::vector<Bytes> tests;
    for (const auto& m : sim.received())
        if (m[0] == rdx::NegotiateComm::TestType)
            tests.push_back(m);
    return tests;
}

TEST(ZephalNegotiation, ClimbsTheLineAndFallsBackOnTheClock)
{
    const auto always = [](EchoAnswer a) { return [a](uint32_t) { return a; }; };
    const auto at = [](uint32_t rate, EchoAnswer a) {
        return [rate, a](uint32_t r) { return r == rate ? a : EchoAnswer::Echo; };
    };
    const NegotiationCase cases[] = {
        {"full duplex, every echo right", true, always(EchoAnswer::Echo), 0, 921600},
        {"half duplex, every echo right", false, always(EchoAnswer::Echo), 0, 4000000},
        {"other rate for 921600", false, at(921600, EchoAnswer::OtherRate), 0, 460800},
        {"corrupted echo at 460800", true, at(460800, EchoAnswer::CorruptEcho), 460800, 230400},
        {"no echo at 230400", false, at(230400, EchoAnswer::AgreeOnly), 230400, 115200},
        {"no answer to 460800", true, at(460800, EchoAnswer::Silent), 460800, 115200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PseudoTerminal pty;
        testsupport::ScopedComPort comPort{Port, pty.slavePath()};
        SerialSonarSim sim{pty.masterFd()};
        sim.setNegotiationScript(c.script);
        sim.setHalfDuplex(!c.fullDuplex);
        TestClock clock{ClockStart};
        Delivered delivered;
        rdx::ZephalLumora sonar(delivered.callback(), nullptr, clock.clock());
        auto settle = [&] { ASSERT_EQ(sonar.afterPendingJobs().wait_for(30s), std::future_status::ready); };
        // A status of its own id seen decoded, and with it everything the
        // sonar sent before; sent again while a rate switch may discard it.
        uint16_t marker = 100;
        auto statusDecoded = [&](uint16_t linkWord, uint32_t lineBaud) {
            const uint16_t id = ++marker;
            return testsupport::eventually(
                [&] {
                    const auto got = delivered.messages();
                    if (std::any_of(got.begin(), got.end(), [&](const Bytes& m) { return m[0] == '@' && u16(m, 2) == id; }))
                        return true;
                    sim.sendStatus(Model, id, linkWord, lineBaud);
                    return false;
                },
                30s, 50ms);
        };

        ASSERT_TRUE(sonar.openByEntry(PlainPort, Port, c.fullDuplex));
        ASSERT_TRUE(sonar.open(true, c.fullDuplex, 115200, PlainPort, Port));
        ASSERT_EQ(sonar.queuedPortConfigs().size(), 1u);
        EXPECT_FALSE(sonar.negotiating());
        // The negotiation starts once the sonar confirms the line.
        ASSERT_TRUE(statusDecoded(c.fullDuplex ? FullLink : HalfLink, 115200));
        settle();
        ASSERT_TRUE(sonar.negotiating());
        Bytes pingConfig = typed('!', 68, 0);
        pingConfig[16] = 1;   // asks to be confirmed: sent again when the search ends
        sonar.sendMessage(pingConfig.data(), 68);

        bool stalled = false;
        for (int step = 0; step < 10 && !sonar.negotiator().finished() && !stalled; ++step) {
            ASSERT_TRUE(statusDecoded(0, 0));
            const size_t testsBefore = testsSent(sim).size();
            const size_t answered = sim.testsAnswered();
            sim.giveTurn();
            ASSERT_TRUE(testsupport::eventually(
                [&] { return testsSent(sim).size() > testsBefore || sonar.negotiator().finished(); }))
                << "step " << step;
            if (sonar.negotiator().finished())
                break;
            const uint32_t proposed = proposedRate(testsSent(sim).back());
            const EchoAnswer answer = c.script(proposed);
            if (answer == EchoAnswer::Silent) {
                stalled = true;
                break;
            }
            // The line follows the sonar's agreement before anything more is
            // said: switching discards what waits on the line.
            ASSERT_TRUE(testsupport::eventually(
                [&] { return sonar.baudRate() == proposed || sonar.negotiator().finished(); }));
            settle();
            if (sonar.negotiator().finished() || answer == EchoAnswer::AgreeOnly) {
                stalled = answer == EchoAnswer::AgreeOnly;
                break;
            }
            ASSERT_TRUE(testsupport::eventually(
                [&] {
                    // Stay-alives tell the sonar that this end has switched.
                    if (c.fullDuplex)
                        sim.sendStatus(Model, 7, 0, 0);
                    else
                        sim.giveTurn();
                    return sim.testsAnswered() > answered;
                },
                30s, 50ms))
                << "step " << step << " rate " << proposed << " state " << sonar.negotiator().state() << " sent "
                << ::testing::PrintToString(types(sim.received()));
            ASSERT_TRUE(statusDecoded(0, 0));   // decoded after the echo
            settle();
            stalled = answer == EchoAnswer::CorruptEcho;
        }
        EXPECT_EQ(stalled, c.stallRate != 0);
        if (stalled) {
            EXPECT_FALSE(sonar.negotiator().finished());
            // Nothing from the sonar for longer than a step may wait.
            clock.advanceMs(6000);
            sonar.checkTimeouts();
            ASSERT_TRUE(testsupport::eventually([&] { return sonar.negotiator().finished(); }));
            EXPECT_FALSE(sonar.negotiator().searching());
        }
        ASSERT_TRUE(sonar.negotiator().finished());
        ASSERT_TRUE(testsupport::eventually([&] {
            return sonar.baudRate() == c.finalRate && sonar.lineChange() == 0;
        })) << "line at " << sonar.baudRate() << " change " << sonar.lineChange() << " negotiated "
               << sonar.negotiator().currentRate() << " sent " << ::testing::PrintToString(types(sim.received()));
        EXPECT_EQ(sonar.negotiator().currentRate(), c.finalRate);
        const auto statuses = delivered.messages();
        EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const Bytes& m) {
            return m[0] == '@' && (u16(m, 94) & rdx::ZephalLumora::NegotiatingBit) != 0;
        }));

        // The ping configuration dropped during the search goes out after it.
        const auto sentPingConfig = [&] {
            const auto got = sim.received();
            return std::count_if(got.begin(), got.end(), [](const Bytes& m) { return m[0] == '!'; });
        };
        EXPECT_TRUE(testsupport::eventually(
            [&] {
                if (!c.fullDuplex)
                    sim.giveTurn();
                return sentPingConfig() > 0;
            },
            30s, 50ms));
        const auto got = sim.received();
        const auto firstPing = std::find_if(got.begin(), got.end(), [](const Bytes& m) { return m[0] == '!'; });
        ASSERT_NE(firstPing, got.end());
        EXPECT_EQ(*firstPing, pingConfig);
        // Nothing but the negotiation's own types went out before it.
        for (auto it = got.begin(); it != firstPing; ++it)
            EXPECT_TRUE((*it)[0] == 0x20 || (*it)[0] == 0xF0 || (*it)[0] == 0xF2 || (*it)[0] == 0xB6)
                << int((*it)[0]);
    }
}

TEST(ZephalSerialLineHolder, EachModelGetsItsKind)
{
    const rdx::SerialSonar::MessageCallback none;
    auto r140 = rdx::makeSerialSonarOfModel(31, none);
    auto zephal = rdx::makeSerialSonarOfModel(39, none);
    EXPECT_NE(dynamic_cast<rdx::LumoraR140*>(r140.get()), nullptr);
    EXPECT_NE(dynamic_cast<rdx::ZephalLumora*>(zephal.get()), nullptr);
    EXPECT_EQ(rdx::makeSerialSonarOfModel(44, none), nullptr);
}

TEST(ZephalSerialLineHolder, ModelThirtyNineReplacesThePlainDeviceOnTheSameLine)
{
    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{Port, pty.slavePath()};
    SerialSonarSim sim{pty.masterFd()};
    Delivered delivered;
    TestClock clock{ClockStart};
    std::atomic<rdx::ZephalLumora*> created{nullptr};
    std::atomic<int> askedModel{0};
    rdx::FtdiDevInterface line([&](uint8_t model, rdx::SerialSonar::MessageCallback callback) {
        askedModel = model;
        auto device = std::make_unique<rdx::ZephalLumora>(std::move(callback), nullptr, clock.clock());
        created = device.get();
        return device;
    });
    line.setReceiveCallback(delivered.callback());
    ASSERT_TRUE(line.open(false, true, 460800, PlainPort.description, Port));

    sim.sendStatus(Model, 0x0099, 0);
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 1; }));
    EXPECT_TRUE(line.identified());
    EXPECT_EQ(askedModel, Model);
    rdx::ZephalLumora* zephal = created;
    ASSERT_NE(zephal, nullptr);
    EXPECT_EQ(zephal->portNumber(), Port);
    EXPECT_EQ(zephal->deviceName(), PlainPort.description);
    EXPECT_TRUE(zephal->fullDuplex());
    EXPECT_EQ(zephal->baudRate(), 115200u);   // where the sonar starts

    // The sonar has just spoken, so the rate the host asked for is requested
    // of it at once rather than queued.
    ASSERT_TRUE(sim.waitForMessages(1));
    const Bytes request = sim.received().back();
    ASSERT_EQ(request[0], 0xB6);
    EXPECT_EQ(request[13], 0);
    EXPECT_EQ(u32(request, 18), 460800u);
    EXPECT_TRUE(zephal->queuedPortConfigs().empty());

    // The sonar announces the rate; from now on every valid message reaches
    // the sonar object.
    sim.sendFrame(lineAnnouncement(false, 460800));
    ASSERT_TRUE(testsupport::eventually([&] { return zephal->baudRate() == 460800u; }));
    // The switch discards what is on its way, so nothing is sent before it ends.
    ASSERT_EQ(zephal->afterPendingJobs().wait_for(30s), std::future_status::ready);
    sim.sendStatus(Model, 0x0099, FullLink, 460800);
    sim.sendFrame(typed('G', 12, 3));
    ASSERT_TRUE(delivered.waitFor(3));
    EXPECT_EQ(types(delivered.messages()), (std::vector<uint8_t>{0xDF, '@', 'G'}));
    EXPECT_TRUE(zephal->lineConfirmed());
}

} // namespace
