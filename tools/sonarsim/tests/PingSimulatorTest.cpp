/*
 * Runs the simulator over loopback sockets, first in process through SonarSimulator and then as
 * the child program. Pings travel from the sonar's address to the host peer on the data port.
 * Configurations and retry requests go from a second peer to the command port, and the answers
 * again reach the host peer. A test therefore has to drain a ping's datagrams before it asks for
 * resent lines, or both would mix in one queue. The host peer must exist before anything is sent,
 * since a datagram without a listener is lost.
 */
#include "LoopbackPeer.h"
#include "ProbeAnswer.h"
#include "StopsCleanly.h"

#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::expectNothingBeforeTheProbeAnswer;
using sonarsim::testing::kEventDeadline;
using sonarsim::testing::LoopbackPeer;
using testsupport::ChildOutput;
using testsupport::ChildProgram;
using sonarsim::testing::stopsCleanlyOnSignal;

namespace {

constexpr uint16_t kSonarId = 0x0321;
// This is the address string in config() as a number, its last byte 0x31 being 49. The two must be
// changed together, because receiveAll compares the sender of each datagram with this value.
constexpr uint32_t kSonarAddress = 0x7F000031;

class SonarsimPings : public ::testing::Test {
protected:
    SonarsimPings()
        : host(kSonarDataPort)
        , sim(config())
    {
        sim.start();
    }

    static SimulatorConfig config()
    {
        SimulatorConfig c;
        SimulatedSonar s;
        s.id = kSonarId;
        s.address = "127.0.0.49";
        c.sonars.push_back(s);
        // An interval of zero keeps periodic status messages out of the host's queue; the tests
        // compare exact datagram sequences, which such messages would break.
        c.statusInterval = 0ms;
        return c;
    }

    // Ten lines at one to one, so an unedited script makes 12 datagrams with head and tail. The
    // device id is left unset for sendPing to fill in.
    static PingScript script()
    {
        PingScript s;
        s.pingId = 40;
        s.beamCount = 64;
        s.endLine = 10;
        return s;
    }

    // The deadline applies to each datagram and not to the whole batch. On a timeout the list
    // comes back short, so a caller must check its size before indexing.
    std::vector<Bytes> receiveAll(std::size_t count)
    {
        std::vector<Bytes> out;
        while (out.size() < count) {
            auto d = host.receive(kEventDeadline);
            if (!d)
                break;
            // EXPECT and not ASSERT, since a fatal assertion may only be used in a function
            // returning void.
            EXPECT_EQ(d->fromAddress, kSonarAddress);
            out.push_back(std::move(d->bytes));
        }
        return out;
    }

    void expectNothingElseForTheHost() { expectNothingBeforeTheProbeAnswer(sender, host, kSonarAddress, kSonarId); }

    // The request names a stream, by its type, and a run of lines, but no ping id, so it concerns
    // the last ping sent on that stream. It leaves from the second socket, while the answers go to
    // the host's data port.
    void askAgain(uint16_t type, uint16_t first, uint16_t count)
    {
        RetryRequest r;
        r.header.deviceId = kSonarId;
        r.requestType = type;
        r.firstLine = first;
        r.lineCount = count;
        sender.sendTo(kSonarAddress, kSonarCommandPort, encode(r));
    }

    // The declaration order matters: members are constructed from top to bottom, so the host's
    // socket is there before the simulator, and destroyed in reverse, so the simulator goes first.
    LoopbackPeer host;
    LoopbackPeer sender;
    SonarSimulator sim;
};

} // namespace

TEST_F(SonarsimPings, SendsExactlyTheScriptedDatagrams)
{
    PingScript s = script();
    // Ten lines less two dropped plus one repeated make nine. The calls chain because each returns
    // the script.
    s.dropLines({ 4, 5 }).repeatLine(7).swapLines(0, 1);
    const BuiltPing built = sim.sendPing(kSonarId, s);
    ASSERT_EQ(built.datagrams.size(), 11u);   // head, 9 lines, tail
    EXPECT_EQ(decodePingHead(built.headBytes)->header.deviceId, kSonarId);   // id 0 in the script takes the sonar's
    EXPECT_EQ(receiveAll(built.datagrams.size()), built.datagrams);
    expectNothingElseForTheHost();
}

TEST_F(SonarsimPings, AnswersRunAndWholePingRequestsOverLoopback)
{
    PingScript s = script();
    s.dropLines({ 4, 5 }).loseForever({ 8 });
    const BuiltPing built = sim.sendPing(kSonarId, s);
    // Draining the ping first leaves only answers in the queue for the checks below.
    receiveAll(built.datagrams.size());

    askAgain(retry::PingRun, 4, 2);
    askAgain(retry::PingRun, 8, 1);   // never arrives: no answer
    askAgain(retry::PingWhole, 0, 1);
    const auto answers = receiveAll(3);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], built.resentLine(4));
    EXPECT_EQ(answers[1], built.resentLine(5));
    EXPECT_EQ(answers[2], built.tailBytes);
    expectNothingElseForTheHost();

    ASSERT_TRUE(sim.waitForRetryRequests(kSonarId, 3, kEventDeadline));
    const auto requests = sim.retryRequests(kSonarId);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].requestType, retry::PingRun);
    EXPECT_EQ(requests[0].firstLine, 4);
    EXPECT_EQ(requests[0].lineCount, 2);
    EXPECT_EQ(requests[2].requestType, retry::PingWhole);
    EXPECT_EQ(sim.linesResent(), 2u);
    EXPECT_EQ(sim.tailsResent(), 1u);
}

TEST_F(SonarsimPings, RunsPastTheLineCountAndOtherStreamsAreAnsweredApart)
{
    const BuiltPing ping = sim.sendPing(kSonarId, script());
    receiveAll(ping.datagrams.size());
    PingScript z = script();
    z.stream = PingStream::Zoom;
    z.pingId = 3;
    // The constant samples make zoom lines differ in content from ping lines, so an answer taken
    // from the wrong stream cannot match.
    z.samples = samplepattern::constant(9);
    const BuiltPing zoom = sim.sendPing(kSonarId, z);
    receiveAll(zoom.datagrams.size());

    askAgain(retry::ZoomRun, 8, 50);   // only lines 8 and 9 exist
    // The ping stream is asked after the zoom ping went out, which shows that a later ping on one
    // stream does not replace the stored ping of the other.
    askAgain(retry::PingRun, 0, 1);
    askAgain(7, 0, 1);                 // no meaning here: no answer
    const auto answers = receiveAll(3);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], zoom.resentLine(8));
    EXPECT_EQ(answers[1], zoom.resentLine(9));
    EXPECT_EQ(answers[2], ping.resentLine(0));
    expectNothingElseForTheHost();
}

TEST_F(SonarsimPings, RetryAnsweringCanBeSwitchedOff)
{
    // The first flag governs run requests and the second whole-ping requests, so of the two
    // requests below only the second brings an answer.
    sim.setRetryAnswering({ false, true });
    const BuiltPing ping = sim.sendPing(kSonarId, script());
    receiveAll(ping.datagrams.size());
    askAgain(retry::PingRun, 0, 3);
    askAgain(retry::PingWhole, 0, 1);
    const auto answers = receiveAll(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], ping.tailBytes);
    expectNothingElseForTheHost();
}

TEST_F(SonarsimPings, ManyPingsAdvanceTheIdAndWrap)
{
    PingScript s = script();
    s.pingId = 253;
    const auto start = std::chrono::steady_clock::now();
    // sendPings returns after the last ping, so all 48 datagrams wait in the host's socket until
    // they are read below.
    const auto run = sim.sendPings(kSonarId, s, 4, 20ms);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 60ms);   // three intervals between four pings
    EXPECT_EQ(run.pings, 4u);
    EXPECT_EQ(run.datagrams, 4u * 12u);
    const auto all = receiveAll(run.datagrams);
    ASSERT_EQ(all.size(), run.datagrams);
    std::vector<int> headIds;
    // Lines and tails fail to decode as heads, which leaves one id for each ping. After 254 the id
    // wraps to 0.
    for (const auto& d : all)
        if (auto h = decodePingHead(d))
            headIds.push_back(h->pingId());
    EXPECT_EQ(headIds, (std::vector<int> { 253, 254, 0, 1 }));
}

TEST_F(SonarsimPings, SendsTheSameBuiltPingAgain)
{
    const BuiltPing built = buildPing(script());
    // A built ping goes out byte for byte: unlike with sendPing, the sonar's id is not written
    // into it, and sending it again does not advance the ping id.
    sim.sendBuiltPing(kSonarId, built);
    sim.sendBuiltPing(kSonarId, built);
    auto all = receiveAll(2 * built.datagrams.size());
    ASSERT_EQ(all.size(), 2 * built.datagrams.size());
    EXPECT_TRUE(std::equal(built.datagrams.begin(), built.datagrams.end(), all.begin()));
    EXPECT_TRUE(std::equal(built.datagrams.begin(), built.datagrams.end(), all.begin() + built.datagrams.size()));
}

TEST_F(SonarsimPings, H264PingArrivesAsFragments)
{
    H264PingScript s;
    s.width = 64;
    s.height = 32;
    s.frameNumber = 300;
    s.maxFragmentData = 700;
    const auto ping = sim.sendH264Ping(kSonarId, s);
    const auto all = receiveAll(ping.datagrams.size());
    // Joining below relies on this check: a lost or reordered fragment would spoil the image data,
    // which can only be decoded once it is complete.
    ASSERT_EQ(all, ping.datagrams);
    Bytes joined;
    for (const auto& d : all) {
        const auto f = decodeH264Fragment(d);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->header.deviceId, kSonarId);
        joined.insert(joined.end(), f->data.begin(), f->data.end());
    }
    const auto image = decodeH264Image(joined);
    ASSERT_TRUE(image);
    // The match is exact, so the image must pass through coding and decoding without any loss.
    EXPECT_EQ(image->luma, ping.image);
}

TEST(SonarsimPingOnConfig, PingsByEachConfigurationItReceives)
{
    LoopbackPeer host(kSonarDataPort);
    LoopbackPeer sender;
    SimulatorConfig c;
    SimulatedSonar sonar;
    sonar.id = 0x0444;
    PingScript base;
    // The base script supplies the first ping id and the beams, and the configuration supplies the
    // range. Starting at 254 makes the second ping show the wrap to 0.
    base.pingId = 254;
    base.beamCount = 32;
    sonar.pingOnConfig = base;
    c.sonars.push_back(sonar);
    c.statusInterval = 0ms;
    SonarSimulator sim(c);
    sim.start();

    PingConfig config;
    config.header.deviceId = 0x0444;
    config.startRange = 0;
    config.endRange = 40;
    config.rangeCompressionWord = 1;   // two range lines per transmitted line
    config.runModeWord = 1;
    for (int round = 0; round < 2; ++round) {
        sender.sendTo(0x7F000001, kSonarCommandPort, encode(config));
        const auto head = host.receiveType(type::PingHead, kEventDeadline);
        ASSERT_TRUE(head);
        const auto h = decodePingHead(head->bytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->header.deviceId, 0x0444);
        EXPECT_EQ(h->pingId(), round == 0 ? 254 : 0);
        EXPECT_EQ(h->endLine, 40);
        EXPECT_EQ(h->rangeCompression, 1);
        // Waiting for the tail keeps the two rounds apart and also clears the ping's lines from
        // the queue, so that the line awaited after the loop is the resent one.
        const auto tail = host.receiveType(type::PingTail, kEventDeadline);
        ASSERT_TRUE(tail);
    }
    const auto configs = sim.pingConfigs(0x0444);
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0].pingMode(), 1);
    EXPECT_EQ(configs[0].endRange, 40);
    // The lines of the last ping answer a run request: 20 transmitted lines.
    RetryRequest r;
    r.header.deviceId = 0x0444;
    r.requestType = retry::PingRun;
    r.firstLine = 19;
    r.lineCount = 5;
    sender.sendTo(0x7F000001, kSonarCommandPort, encode(r));
    const auto line = host.receiveType(type::PingLine, kEventDeadline);
    ASSERT_TRUE(line);
    const auto l = decodePingLine(line->bytes);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->index, 19);
    EXPECT_TRUE(l->resent);
    EXPECT_TRUE(l->last());
    expectNothingBeforeTheProbeAnswer(sender, host, 0x7F000001, 0x0444);
}

TEST(SonarsimProgramPings, SendsLivePingsAtTheChosenRate)
{
    // The socket has to be open before the program starts, or the first head could be missed and
    // the ids would not begin at 0.
    LoopbackPeer host(kSonarDataPort);
    // The run time is far longer than the test; the stop signal ends the run.
    ChildProgram program(SONARSIM_PROGRAM,
                         { "--ids", "500", "--interval-ms", "0", "--run-time", "3600", "--ping-rate", "20",
                           "--ping-beams", "100", "--ping-lines", "30", "--ping-rle" },
                         ChildOutput::Merged);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        const auto head = host.receiveType(type::PingHead, kEventDeadline);
        ASSERT_TRUE(head);
        const auto h = decodePingHead(head->bytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->header.deviceId, 500);
        EXPECT_EQ(h->beamCount, 100);
        EXPECT_EQ(h->rangeLineCount(), 30);
        EXPECT_TRUE(h->runLengthCoded());
        ids.push_back(h->pingId());
    }
    EXPECT_EQ(ids, (std::vector<int> { 0, 1, 2 }));
    ASSERT_TRUE(stopsCleanlyOnSignal(program, kEventDeadline));
    // The output is read only after the program has stopped, because the message about the signal
    // is its last act.
    const std::string& text = program.out();
    EXPECT_NE(text.find("pinging 20 times a second: 100 beams, 30 lines, 8-bit, run-length coded"), std::string::npos)
        << text;
    EXPECT_NE(text.find("stopped by signal"), std::string::npos) << text;
}

TEST(SonarsimProgramPings, LivePingsTakeTheRangeOfTheLastConfigurationUnlessTheGeometryIsFixed)
{
    // Each pass has its own sockets and its own process, so nothing still queued from the first
    // pass reaches the second.
    for (const bool fixed : {false, true}) {
        LoopbackPeer host(kSonarDataPort);
        LoopbackPeer sender;
        std::vector<std::string> args { "--ids", "500", "--interval-ms", "0", "--run-time", "3600", "--ping-rate", "20",
                                        "--ping-beams", "64", "--ping-lines", "30", "--verbose" };
        if (fixed)
            args.push_back("--fixed-geometry");
        ChildProgram program(SONARSIM_PROGRAM, args, ChildOutput::Merged);
        // This head shows the geometry from the command line before any configuration is sent, so
        // a later change can only come from the configuration.
        const auto first = host.receiveType(type::PingHead, kEventDeadline);
        ASSERT_TRUE(first);
        ASSERT_EQ(decodePingHead(first->bytes)->rangeLineCount(), 30);

        // The host asks for a longer range, compressed two lines to one.
        PingConfig config;
        config.header.deviceId = 500;
        config.startRange = 0;
        config.endRange = 80;
        config.rangeCompressionWord = 1;
        config.extModeWord = 4;
        sender.sendTo(0x7F000001, kSonarCommandPort, encode(config));
        // This waits for the verbose log line. Without it, the fixed pass could count ten heads
        // before the configuration arrived and prove nothing.
        ASSERT_TRUE(program.waitForOutput("received sonar type 0x21 id 500", kEventDeadline)) << program.out();
        // Heads sent before the configuration arrived may still be queued.
        int configured = 0;
        for (int i = 0; i < 10; ++i) {
            const auto head = host.receiveType(type::PingHead, kEventDeadline);
            ASSERT_TRUE(head);
            const auto h = decodePingHead(head->bytes);
            ASSERT_TRUE(h);
            // A head must carry either the configured range with its compression or the original
            // 30 lines. A half-applied mix, such as 80 range lines without compression, ends in
            // the else branch and fails.
            if (h->endLine == 80 && h->rangeCompression == 1)
                ++configured;
            else
                EXPECT_EQ(h->rangeLineCount(), 30);
        }
        if (fixed)
            EXPECT_EQ(configured, 0);
        else
            EXPECT_GT(configured, 0) << "no ping took the configured range";
        ASSERT_TRUE(stopsCleanlyOnSignal(program, kEventDeadline));
    }
}
