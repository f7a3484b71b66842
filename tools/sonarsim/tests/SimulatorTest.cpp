/*
 * Drives the simulator through its library interface: the status it sends, the commands it
 * records, its start and stop, and the addresses and ports it accepts. Each test builds its own
 * configuration, mostly from one shared sonar, and binds a data port when it needs to see what is
 * sent. Commands are handled while the test goes on, so their records are read after a wait. Clock
 * checks use lower bounds or brackets, which a slow machine cannot break.
 */
#include "LoopbackPeer.h"
#include "ProbeAnswer.h"

#include "sonarsim/LoopbackBind.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>
#include <atomic>
#include <fstream>
#include <map>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::kEventDeadline;
using sonarsim::testing::LoopbackPeer;

namespace {

constexpr uint16_t kSonarId = 0x0102;
constexpr uint32_t kSonarAddress = 0x7F000005;   // 127.0.0.5

// With the default interval of zero no periodic status is sent, so each status message a test
// receives is one it asked for.
SimulatorConfig oneSonar(std::chrono::milliseconds interval = 0ms)
{
    SimulatorConfig c;
    SimulatedSonar s;
    s.id = kSonarId;
    s.modelCode = 41;
    s.address = "127.0.0.5";
    // The two version words differ so that a test can tell which node a status message speaks for.
    s.versionWord = 0x2022;
    s.nodeVersionWord = 0x2016;
    s.uptimeStartMicroseconds = 5000000;
    c.sonars.push_back(s);
    c.statusInterval = interval;
    return c;
}

} // namespace

TEST(SonarsimStatus, OnDemandStatusReachesTheHostPort)
{
    LoopbackPeer host(kSonarDataPort);
    SonarSimulator sim(oneSonar());
    sim.start();
    // One configured node gives one message, which the sent count at the end confirms.
    sim.sendStatus(kSonarId);

    const auto d = host.receive(kEventDeadline);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromAddress, kSonarAddress);
    EXPECT_EQ(d->fromPort, kSonarCommandPort);
    // Asserted before decoding, since shorter status messages exist too and this one must have the
    // full size.
    ASSERT_EQ(d->bytes.size(), kSonarStatusSize);
    const auto status = decodeSonarStatus(d->bytes);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->header.deviceId, kSonarId);
    EXPECT_EQ(status->header.source, node::Node2);
    EXPECT_EQ(status->header.linkVersion, 2);
    EXPECT_EQ(status->modelCode, 41);
    EXPECT_EQ(status->versionWord, 0x2022);
    EXPECT_EQ(status->ipAddress, kSonarAddress);
    EXPECT_EQ(status->hostAddress, 0x7F000001u);
    // The uptime runs on from its start value of five seconds, so only a lower bound can be given.
    EXPECT_GE(status->uptimeMicroseconds, 5000000u);
    // Only the low four bits are compared; the rest of the word is left open here.
    EXPECT_EQ(status->linkWord & 0xF, link::Vdsl | link::VdslUp);
    EXPECT_EQ(sim.statusSentCount(), 1u);
}

TEST(SonarsimStatus, PeriodicStatusAdvancesTheUptime)
{
    LoopbackPeer host(kSonarDataPort);
    constexpr auto kInterval = 40ms;
    // Taken before the simulator exists, so the measured time can only be longer than the
    // simulator's own and the lower bound below holds on any machine.
    const auto beforeStart = std::chrono::steady_clock::now();
    SonarSimulator sim(oneSonar(kInterval));
    sim.start();
    std::vector<SonarStatus> seen;
    while (seen.size() < 3) {
        const auto d = host.receive(kEventDeadline);
        ASSERT_TRUE(d) << "only " << seen.size() << " periodic status messages";
        const auto status = decodeSonarStatus(d->bytes);
        ASSERT_TRUE(status);
        seen.push_back(*status);
    }
    // Status k is never sent before k periods have passed since the start; a
    // late one is followed by the next on its own schedule, not a period later.
    EXPECT_GE(std::chrono::steady_clock::now() - beforeStart, 2 * kInterval);
    const uint64_t startUptime = oneSonar().sonars[0].uptimeStartMicroseconds;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        // The interval is 40 ms, or 40000 microseconds. Message 2 must therefore show at least
        // 5000000 + 80000 = 5080000.
        EXPECT_GE(seen[k].uptimeMicroseconds, startUptime + k * 40000u);
        if (k > 0) {
            // Strictly greater, because a host takes an uptime that does not grow for a restart or
            // a repeat.
            EXPECT_GT(seen[k].uptimeMicroseconds, seen[k - 1].uptimeMicroseconds);
        }
    }
}

TEST(SonarsimStatus, SmallerUptimeLooksLikeARestart)
{
    LoopbackPeer host(kSonarDataPort);
    SonarSimulator sim(oneSonar());
    sim.start();
    // One hour, followed below by one millisecond. The drop must survive the time that passes
    // between the two messages, so the values lie far apart.
    sim.setUptime(kSonarId, 3600000000ULL);
    sim.sendStatus(kSonarId);
    const auto first = host.receive(kEventDeadline);
    ASSERT_TRUE(first);
    const auto before = decodeSonarStatus(first->bytes);
    sim.setUptime(kSonarId, 1000);
    sim.sendStatus(kSonarId);
    const auto second = host.receive(kEventDeadline);
    ASSERT_TRUE(second);
    const auto after = decodeSonarStatus(second->bytes);
    // Both must have decoded before either is read.
    ASSERT_TRUE(before && after);
    EXPECT_GE(before->uptimeMicroseconds, 3600000000ULL);
    EXPECT_LT(after->uptimeMicroseconds, before->uptimeMicroseconds);
    EXPECT_GE(after->uptimeMicroseconds, 1000u);
}

TEST(SonarsimStatus, EveryConfiguredNodeSendsWithItsVersion)
{
    LoopbackPeer host(kSonarDataPort);
    auto config = oneSonar();
    // A single sendStatus call now gives one message for each listed node.
    config.sonars[0].statusNodes = { node::Node2, node::Node4 };
    SonarSimulator sim(config);
    sim.start();
    sim.sendStatus(kSonarId);
    // Keyed by source, so the order in which the two messages arrive does not matter. Node 2
    // reports versionWord and node 4 reports nodeVersionWord.
    std::map<uint8_t, uint16_t> versionBySource;
    for (int i = 0; i < 2; ++i) {
        const auto d = host.receive(kEventDeadline);
        ASSERT_TRUE(d);
        const auto s = decodeSonarStatus(d->bytes);
        ASSERT_TRUE(s);
        versionBySource[s->header.source] = s->versionWord;
    }
    EXPECT_EQ(versionBySource, (std::map<uint8_t, uint16_t> { { 2, 0x2022 }, { 4, 0x2016 } }));
}

TEST(SonarsimStatus, OverridesAndChangesShowInLaterStatus)
{
    LoopbackPeer host(kSonarDataPort);
    SonarSimulator sim(oneSonar());
    sim.start();
    // This changes the sonar's stored state, whereas the override in the next statement edits the
    // finished status message. The override sees the message last, and statusOf applies it as
    // well.
    sim.modifySonar(kSonarId, [](SimulatedSonar& s) { s.linkWord = 0x0200; });
    sim.setStatusOverride(kSonarId, [](SonarStatus& s) { s.modeWord = 0x1234; });
    sim.sendStatus(kSonarId);
    const auto d = host.receive(kEventDeadline);
    ASSERT_TRUE(d);
    const auto s = decodeSonarStatus(d->bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->linkWord, 0x0200);
    EXPECT_EQ(s->modeWord, 0x1234);
    // The upstream rate is derived from the link word: 0x0200 stands for 1000.
    EXPECT_EQ(linkRatesOf(*s).upstream, 1000);
    EXPECT_EQ(sim.statusOf(kSonarId).modeWord, 0x1234);
    // A sonar's address cannot be changed this way, and an unknown id gives std::out_of_range, not
    // an empty status.
    EXPECT_THROW(sim.modifySonar(kSonarId, [](SimulatedSonar& x) { x.address = "127.0.0.9"; }), std::invalid_argument);
    EXPECT_THROW(sim.statusOf(0x7777), std::out_of_range);
}

TEST(SonarsimStatus, ExplicitAndShortStatusGoOutAsGiven)
{
    LoopbackPeer host(kSonarDataPort);
    SonarSimulator sim(oneSonar());
    sim.start();
    // A copy to edit: changing its source does not alter the sonar itself.
    SonarStatus s = sim.statusOf(kSonarId);
    s.header.source = 0;
    // The second argument is the length to send, and the comparison below covers all of the bytes,
    // so nothing may be filled in or corrected on the way out.
    sim.sendStatus(s, 40);
    const auto d = host.receive(kEventDeadline);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bytes, encodeSonarStatus(s, 40));
    EXPECT_EQ(d->fromAddress, kSonarAddress);

    const Bytes garbage { 0x40, 1, 2 };
    // No configured device has this address. Raw bytes can leave from another loopback address,
    // and 0x4D in the check is 77.
    sim.sendRaw(garbage, Channel::Sonar, "127.0.0.77");
    const auto raw = host.receive(kEventDeadline);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->bytes, garbage);
    EXPECT_EQ(raw->fromAddress, 0x7F00004Du);
}

TEST(SonarsimStatus, HubStatusGoesToTheHubPort)
{
    LoopbackPeer hubHost(kHubDataPort);
    SimulatorConfig c;
    // The values fill the fields by position, so reordering the members of SimulatedHub would
    // change what this line sets.
    c.hubs.push_back(SimulatedHub { 0x0A0B, "127.0.0.6", 2, 0x0300, 0x104 });
    c.statusInterval = 0ms;
    SonarSimulator sim(c);
    sim.start();
    // Made after the start, so the change must reach a running simulator.
    sim.modifyHub(0x0A0B, [](SimulatedHub& h) { h.stateWord = 0x105; });
    sim.sendHubStatus(0x0A0B);
    const auto d = hubHost.receive(kEventDeadline);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromAddress, 0x7F000006u);
    EXPECT_EQ(d->fromPort, kHubCommandPort);
    const auto h = decodeHubStatus(d->bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->header.deviceId, 0x0A0B);
    EXPECT_EQ(h->stateWord, 0x105u);
    EXPECT_EQ(h->versionWord, 0x0300);
}

TEST(SonarsimCommands, RecordsWhatTheHostSends)
{
    SonarSimulator sim(oneSonar());
    sim.start();
    // Has no fixed port, which is why the sender is checked against host.port().
    LoopbackPeer host;
    StayAlive m;
    m.header.deviceId = kSonarId;
    const Bytes sent = encode(m);
    // Read before sending and compared again after the wait, so the recorded arrival time is
    // bracketed from both sides without a tolerance.
    const auto before = std::chrono::steady_clock::now();
    host.sendTo(kSonarAddress, kSonarCommandPort, sent);

    const auto got = sim.waitForMessage(ofTypeAndId(type::StayAlive, kSonarId), kEventDeadline);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, sent);
    EXPECT_EQ(got->channel, Channel::Sonar);
    EXPECT_EQ(got->fromPort, host.port());
    EXPECT_EQ(got->fromAddress, 0x7F000001u);
    EXPECT_EQ(got->toAddress, kSonarAddress);
    EXPECT_GE(got->arrival, before);
    EXPECT_LE(got->arrival, std::chrono::steady_clock::now());
    // Only datagrams from the host are recorded.
    EXPECT_EQ(sim.received().size(), 1u);
    sim.clearReceived();
    EXPECT_TRUE(sim.received().empty());
}

TEST(SonarsimCommands, TheDefaultAddressRecordsButOnlyTheDeviceAddressAnswers)
{
    LoopbackPeer data(kSonarDataPort);
    SonarSimulator sim(oneSonar());
    sim.start();
    LoopbackPeer host;
    FlashRead r;
    r.header.deviceId = kSonarId;
    host.sendTo(0x7F000001, kSonarCommandPort, encode(r));
    const auto got = sim.waitForMessage(ofType(type::ReadFromFlash), kEventDeadline);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->toAddress, 0x7F000001u);

    // Handled after the first command: an answer to that one would come first.
    host.sendTo(kSonarAddress, kSonarCommandPort, encode(r));
    const auto answer = data.receive(kEventDeadline);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->fromAddress, kSonarAddress);
    EXPECT_TRUE(decodeFlashBlock(answer->bytes));
    // Had the first command been answered too, a second flash block would still be queued here.
    // Its address word is not the probe's, so the check would fail.
    sonarsim::testing::expectNothingBeforeTheProbeAnswer(host, data, kSonarAddress, kSonarId);
}

TEST(SonarsimCommands, CountsAndFiltersSeveralCommands)
{
    SonarSimulator sim(oneSonar());
    sim.start();
    LoopbackPeer host;
    for (uint16_t line = 0; line < 5; ++line) {
        RetryRequest r;
        r.header.deviceId = kSonarId;
        r.firstLine = line;
        r.lineCount = 1;
        host.sendTo(kSonarAddress, kSonarCommandPort, encode(r));
    }
    // Its header keeps the default id and it is still recorded. The filter must leave it out of
    // the five retries.
    host.sendTo(kSonarAddress, kSonarCommandPort, encode(OfflineConfig {}));
    ASSERT_TRUE(sim.waitForCount(ofType(type::RequestRetry), 5, kEventDeadline));
    ASSERT_TRUE(sim.waitForMessage(ofType(type::OfflineConfig), kEventDeadline));
    // Filtering keeps the order of arrival, so entry k holds line k.
    const auto retries = sim.received(ofType(type::RequestRetry));
    ASSERT_EQ(retries.size(), 5u);
    for (uint16_t line = 0; line < 5; ++line)
        EXPECT_EQ(decodeRetryRequest(retries[line].bytes)->firstLine, line);
}

TEST(SonarsimCommands, ABusySonarHoldsUpNeitherTheOtherSonarNorAnyStatus)
{
    // Sonar B's port never runs dry: each command it takes puts the next one
    // there, as a host does that keeps asking one sonar for more.
    constexpr uint16_t kOtherId = 0x0103;
    constexpr uint32_t kOtherAddress = 0x7F000006;   // 127.0.0.6
    SimulatorConfig c = oneSonar(50ms);
    SimulatedSonar other = c.sonars[0];
    other.id = kOtherId;
    other.address = "127.0.0.6";
    c.sonars.push_back(other);
    LoopbackPeer data(kSonarDataPort);
    LoopbackPeer host;
    // Atomic because the handler reads it while the test's own thread clears it.
    std::atomic<bool> feeding { true };
    StayAlive next;
    next.header.deviceId = kOtherId;
    const Bytes command = encode(next);
    // Declared after everything the handler captures by reference, so it is destroyed first, even
    // when an ASSERT leaves the test early.
    SonarSimulator sim(c);
    sim.setCommandHandler([&](const ReceivedMessage& m, std::vector<Bytes>&) {
        // Commands for sonar A fall through to the built-in answer, which the flash read below
        // relies on.
        if (m.toAddress != kOtherAddress)
            return false;
        if (feeding)
            host.sendTo(kOtherAddress, kSonarCommandPort, command);
        // True with no replies: the command counts as handled and nothing is sent back.
        return true;
    });
    sim.start();
    // Each handled command puts one back, so sixteen stay in circulation, and a single lost
    // datagram does not end the stream.
    for (int i = 0; i < 16; ++i)
        host.sendTo(kOtherAddress, kSonarCommandPort, command);
    // The sixteen sent above cannot reach 100 by themselves, so the stream is feeding itself
    // before the read is sent.
    ASSERT_TRUE(sim.waitForCount(ofTypeAndId(type::StayAlive, kOtherId), 100, kEventDeadline));

    FlashRead read;
    read.header.deviceId = kSonarId;
    host.sendTo(kSonarAddress, kSonarCommandPort, encode(read));
    std::map<uint32_t, int> statusFrom;
    bool answered = false;
    // One deadline for the whole loop. A fresh one for each receive would never run out while
    // status messages keep coming.
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    while (!(answered && statusFrom[kSonarAddress] >= 3 && statusFrom[kOtherAddress] >= 3)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Held at zero so that a deadline already passed does not give a negative wait.
        const auto d = data.receive(std::max(left, 0ms));
        ASSERT_TRUE(d) << "answered " << answered << ", status from A " << statusFrom[kSonarAddress] << ", from B "
                       << statusFrom[kOtherAddress];
        if (decodeSonarStatus(d->bytes))
            ++statusFrom[d->fromAddress];
        else if (d->fromAddress == kSonarAddress && decodeFlashBlock(d->bytes))
            answered = true;
    }
    // Still busy: the stream was never cut short to let the others through.
    const std::size_t handled = sim.received(ofTypeAndId(type::StayAlive, kOtherId)).size();
    // A hundred more is well over the sixteen that can be waiting, so new commands must still be
    // coming in.
    EXPECT_TRUE(sim.waitForCount(ofTypeAndId(type::StayAlive, kOtherId), handled + 100, kEventDeadline));
    // Cleared before the stop, so that the handler puts no further commands on the port.
    feeding = false;
    sim.stop();
}

TEST(SonarsimCommands, HubCommandsArriveOnTheHubChannel)
{
    SimulatorConfig c;
    c.hubs.push_back(SimulatedHub { 0x0A0B, "127.0.0.6" });
    c.statusInterval = 0ms;
    SonarSimulator sim(c);
    sim.start();
    LoopbackPeer host;
    HubLedTest led;
    led.header.deviceId = 0x0A0B;
    led.on = 1;
    host.sendTo(0x7F000006, kHubCommandPort, encode(led));
    const auto got = sim.waitForMessage(ofType(type::HubLedTest), kEventDeadline);
    ASSERT_TRUE(got);
    // The channel tells hub commands from sonar commands without decoding them.
    EXPECT_EQ(got->channel, Channel::Hub);
    EXPECT_EQ(decodeHubLedTest(got->bytes)->on, 1);
}

TEST(SonarsimCommands, WaitGivesUpAfterTheTimeout)
{
    SonarSimulator sim(oneSonar());
    sim.start();
    // Taken before the wait starts, so the elapsed time cannot come out shorter than the timeout.
    // A wait that returned at once would fail the check.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(sim.waitForMessage(ofType(type::Mdio), 150ms));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 150ms);
    EXPECT_FALSE(sim.waitForCount(ofType(type::Mdio), 1, 10ms));
}

TEST(SonarsimLifecycle, RefusesAddressesOutsideLoopback)
{
    // Bad addresses are refused by the constructor, for the devices and for the host, before start
    // is called.
    auto config = oneSonar();
    config.sonars[0].address = "10.1.2.3";
    EXPECT_THROW(SonarSimulator { config }, std::invalid_argument);
    config = oneSonar();
    config.hostAddress = "192.0.2.1";
    EXPECT_THROW(SonarSimulator { config }, std::invalid_argument);
    config = oneSonar();
    // A copy of the same sonar repeats both its id and its address, which the constructor refuses
    // too.
    config.sonars.push_back(config.sonars[0]);
    EXPECT_THROW(SonarSimulator { config }, std::invalid_argument);
    SonarSimulator sim(oneSonar());
    // Started first so that the exception is about the address. A simulator that is not running
    // refuses a status with std::logic_error.
    sim.start();
    EXPECT_THROW(sim.sendRaw(Bytes { 1 }, Channel::Sonar, "8.8.8.8"), std::invalid_argument);
}

TEST(SonarsimLifecycle, SendingNeedsARunningSimulator)
{
    SonarSimulator sim(oneSonar());
    EXPECT_THROW(sim.sendStatus(kSonarId), std::logic_error);
    sim.start();
    EXPECT_TRUE(sim.running());
    sim.stop();
    EXPECT_FALSE(sim.running());
    EXPECT_THROW(sim.sendStatus(kSonarId), std::logic_error);
    sim.start();   // a stopped simulator starts again
    // Can be bound this late because nothing is sent until the next line asks for it.
    LoopbackPeer host(kSonarDataPort);
    sim.sendStatus(kSonarId);
    EXPECT_TRUE(host.receive(kEventDeadline));
}

// The test's own network namespace, with the kernel's picking range set to
// two of the simulator's ports and one more.
TEST(SonarsimLoopbackBind, APortTheKernelPicksIsNoneOfTheSimulatorsAndSharedWithNoOther)
{
    // The range as it was, again on every way out of the test.
    struct PortRange {
        const char* file = "/proc/sys/net/ipv4/ip_local_port_range";
        std::string saved;
        // Set only when the new range was written, so the destructor does not write to the file
        // when nothing was changed.
        bool set = false;
        ~PortRange()
        {
            if (set)
                std::ofstream(file) << saved;
        }
    } range;
    // Must be read before the next statement overwrites it.
    std::getline(std::ifstream(range.file), range.saved);
    // The flush pushes the text to the kernel at once, so a refusal shows in the stream's state.
    // Without it the write would wait for the stream's destructor, and its failure would go
    // unseen.
    range.set = bool((std::ofstream(range.file) << kHubDataPort << ' ' << kHubCommandPort + 1).flush());
    if (!range.set)
        GTEST_SKIP() << "this namespace's port range cannot be set here";
    const uint16_t other = kHubCommandPort + 1;
    // The kernel may pick a different port each time, so one good pick proves little.
    for (int k = 0; k < 20; ++k) {
        uint16_t picked = 0;
        // Port 0 leaves the choice to the kernel, and `picked` receives the result.
        const int fd = bindLoopbackUdp(SOCK_DGRAM | SOCK_CLOEXEC, kSonarAddress, 0, picked);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(picked, other) << "a simulator port was picked";
        ::close(fd);
    }
    // The one other port held by a fixed socket: the kernel has none left to
    // pick, and must not share that one.
    uint16_t port = 0;
    // Naming the port binds exactly that one. With it held and the simulator's two ports ruled
    // out, the range of three is used up.
    const int held = bindLoopbackUdp(SOCK_DGRAM | SOCK_CLOEXEC, kSonarAddress, other, port);
    ASSERT_GE(held, 0);
    const int sharing = bindLoopbackUdp(SOCK_DGRAM | SOCK_CLOEXEC, kSonarAddress, 0, port);
    EXPECT_LT(sharing, 0) << "a picked port shared the held one: " << port;
    if (sharing >= 0)
        ::close(sharing);
    ::close(held);
}

TEST(SonarsimLifecycle, ABusyCommandPortFailsTheStart)
{
    // A socket without SO_REUSEADDR holds the port, so binding it again fails.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(kSonarAddress);
    // Socket addresses hold port and address in network byte order.
    sa.sin_port = htons(kSonarCommandPort);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    SonarSimulator sim(oneSonar());
    EXPECT_THROW(sim.start(), std::runtime_error);
    // A failed start must leave the simulator stopped, not half running.
    EXPECT_FALSE(sim.running());
    ::close(fd);
}
