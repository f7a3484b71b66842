#include "LoopbackPeer.h"

#include "sonarsim/StatusMessages.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>

using namespace sonarsim;
using namespace std::chrono_literals;
using sonarsim::testing::LoopbackPeer;

TEST(SonarsimProgram, SendsStatusAndStopsByItself)
{
    LoopbackPeer host(kSonarDataPort);
    const std::string command = std::string(SONARSIM_PROGRAM)
        + " --ids 300 --count 2 --address 127.0.0.20 --model 30 --interval-ms 100 --run-time 1 --verbose";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);

    std::set<uint16_t> ids;
    std::set<uint32_t> sources;
    for (int i = 0; i < 6; ++i) {
        const auto d = host.receive(2s);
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

    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("sonar 300 model 30 at 127.0.0.20"), std::string::npos) << text;
    EXPECT_NE(text.find("received sonar type 0x20 id 300 length 8"), std::string::npos) << text;
    EXPECT_NE(text.find("run time over"), std::string::npos) << text;
}

TEST(SonarsimProgram, RefusesAnAddressOutsideLoopback)
{
    const std::string command = std::string(SONARSIM_PROGRAM) + " --address 192.168.2.200 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(text.find("not a loopback address"), std::string::npos) << text;
}
