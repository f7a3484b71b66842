// The demo host run as a program, watched from the Python node peer and its
// log read back by the independent reader: the way a user reaches the node
// protocol, the socket nodes and the logger.

#include "PeerProcess.h"

#include "support/ChildProgram.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <csignal>

using navtest::PeerProcess;
using testsupport::ChildProgram;
using testsupport::TempDir;

TEST(DemoHost, EchoesAPeersMessageAndLogsTheTraffic)
{
    TempDir dir;
    ChildProgram demo(NAVNET_DEMO, {"--seconds", "120", "--log", dir.path()});
    ASSERT_TRUE(demo.waitForOutput("listening on 127.0.0.1:4000", std::chrono::seconds(30))) << demo.err();

    PeerProcess peer(NAV_PYTHON3, {NAV_NODE_PEER});
    peer.command("connect 4000");
    ASSERT_FALSE(peer.waitFor("connected").empty());
    peer.command("fixed 1 20 5 0 0");
    ASSERT_EQ(peer.waitFor("ctl 3"), "ctl 3 20 0");
    peer.command("node 20 20 8 128 20 68656c6c6f");
    // The echo: type 8 from node 20 with the same payload.
    std::string echo;
    for (int i = 0; i < 10 && echo.empty(); ++i) {
        const auto line = peer.waitFor("node ");
        ASSERT_FALSE(line.empty());
        if (line.substr(5 + 24, 2) == "08")
            echo = line;
    }
    EXPECT_EQ(echo.substr(echo.size() - 10), "68656c6c6f");
    ASSERT_TRUE(demo.waitForOutput("node 20 got type 8 from 20", std::chrono::seconds(30)));

    demo.signal(SIGTERM);
    const auto status = demo.finish(std::chrono::seconds(30));
    ASSERT_TRUE(status && *status == 0) << demo.out() << demo.err();

    ChildProgram reader(NAV_PYTHON3, {V4LOG_READER, dir.file("demo.V4LOG")});
    ASSERT_TRUE(reader.finish(std::chrono::seconds(60)) == 0) << reader.err();
    bool loggedThePeersMessage = false;
    for (const auto& line : testsupport::linesOf(reader.out()))
        loggedThePeersMessage |= line.rfind("record ", 0) == 0 && line.find("68656c6c6f") != std::string::npos;
    EXPECT_TRUE(loggedThePeersMessage) << reader.out();
}
