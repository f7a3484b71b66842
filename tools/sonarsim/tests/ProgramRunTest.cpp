/*
 * Runs the built sonarsim program as a child process and judges it from outside, by the datagrams
 * that reach the host port, its exit status and its merged output. The phrases and exit codes
 * checked here are thus an interface: rewording a message in the program breaks a test.
 */
#include "LoopbackPeer.h"
#include "StopsCleanly.h"

#include "sonarsim/StatusMessages.h"

#include <gtest/gtest.h>
#include <set>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::kEventDeadline;
using sonarsim::testing::LoopbackPeer;
using testsupport::ChildOutput;
using testsupport::ChildProgram;
using sonarsim::testing::stopsCleanlyOnSignal;

TEST(SonarsimProgram, SendsStatusAndShowsCommandsUntilStopped)
{
    // Bound before the program starts, because a datagram sent to a port without a socket is lost.
    LoopbackPeer host(kSonarDataPort);
    // The run time is far longer than the test; the stop signal ends the run.
    ChildProgram program(SONARSIM_PROGRAM,
                         { "--ids", "300", "--count", "2", "--address", "127.0.0.20", "--model", "30", "--interval-ms",
                           "100", "--run-time", "3600", "--verbose" },
                         ChildOutput::Merged);

    std::set<uint16_t> ids;
    std::set<uint32_t> sources;
    // Two sonars at the same interval take about three rounds to send six messages, so both should
    // be among them; the sets absorb the repeats.
    for (int i = 0; i < 6; ++i) {
        const auto d = host.receive(kEventDeadline);
        ASSERT_TRUE(d);
        const auto s = decodeSonarStatus(d->bytes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->modelCode, 30);
        ids.insert(s->header.deviceId);
        sources.insert(d->fromAddress);
    }
    EXPECT_EQ(ids, (std::set<uint16_t> { 300, 301 }));
    EXPECT_EQ(sources, (std::set<uint32_t> { 0x7F000014, 0x7F000015 }));

    // A command shows in the verbose output.
    host.sendTo(0x7F000014, kSonarCommandPort, Bytes { 0x20, 1, 0x2C, 0x01, 0, 0, 2, 1 });
    // The id travels low byte first: 0x2C, 0x01 is 0x012C, which is 300.
    EXPECT_TRUE(program.waitForOutput("received sonar type 0x20 id 300 length 8", kEventDeadline)) << program.out();

    // The stop comes before the text checks, since "stopped by signal" can only be printed after
    // it.
    ASSERT_TRUE(stopsCleanlyOnSignal(program, kEventDeadline));
    const std::string& text = program.out();
    EXPECT_NE(text.find("sonar 300 model 30 at 127.0.0.20"), std::string::npos) << text;
    EXPECT_NE(text.find("stopped by signal"), std::string::npos) << text;
}

TEST(SonarsimProgram, StopsByItselfWhenTheRunTimeIsOver)
{
    ChildProgram program(SONARSIM_PROGRAM, { "--ids", "300", "--address", "127.0.0.20", "--run-time", "1" },
                         ChildOutput::Merged);
    // The deadline must be longer than the one-second run.
    const auto status = program.finish(kEventDeadline);
    ASSERT_TRUE(status) << program.out();
    EXPECT_EQ(*status, 0);
    EXPECT_NE(program.out().find("run time over"), std::string::npos) << program.out();
    // Without --ping-rate it pings only when configured, as its help says; nobody configured it.
    EXPECT_NE(program.out().find("pinging once per ping configuration: 256 beams, 8-bit, lines as configured"),
              std::string::npos)
        << program.out();
    EXPECT_NE(program.out().find(", 0 pings in"), std::string::npos) << program.out();
}

TEST(SonarsimProgram, HelpSaysThatTheDefaultPingsOnConfiguration)
{
    ChildProgram program(SONARSIM_PROGRAM, { "--help" }, ChildOutput::Merged);
    const auto status = program.finish(kEventDeadline);
    ASSERT_TRUE(status) << program.out();
    EXPECT_EQ(*status, 0);
    // The line break and indent are part of the expected text, so rewrapping the help breaks this
    // check.
    EXPECT_NE(program.out().find("(default 0:\n                      one ping per ping configuration received)"),
              std::string::npos)
        << program.out();
}

TEST(SonarsimProgram, RefusesAnAddressOutsideLoopback)
{
    ChildProgram program(SONARSIM_PROGRAM, { "--address", "192.168.2.200" }, ChildOutput::Merged);
    const auto status = program.finish(kEventDeadline);
    ASSERT_TRUE(status) << program.out();
    // Status 2 tells a refused command line from a normal end, which gives 0.
    EXPECT_EQ(*status, 2);
    EXPECT_NE(program.out().find("not a loopback address"), std::string::npos) << program.out();
}
