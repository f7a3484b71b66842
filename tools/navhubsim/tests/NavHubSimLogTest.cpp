// navhubsim started as the program is: every command it receives, on any of
// its sockets, is appended to its --log file as one line with the socket,
// the code, the node and the whole packet in hexadecimal.
#include "NavHubSim.h"

#include "support/ChildProgram.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int connectTo(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

class NavHubSimTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string directory = dir.path() + "/sockets";
        logPath = dir.path() + "/commands.log";
        hub = std::make_unique<testsupport::ChildProgram>(
            NAVHUBSIM_PROGRAM, std::vector<std::string>{"--directory", directory, "--log", logPath, "--seconds", "120"},
            testsupport::ChildOutput::Merged);
        // The hub's sockets are there once it serves them.
        ASSERT_TRUE(testsupport::eventually([&] {
            mainSocket = mainSocket >= 0 ? mainSocket : connectTo(directory + "/" + navhubsim::NavHubSim::kMainPipe);
            extension = extension >= 0 ? extension : connectTo(directory + "/" + navhubsim::NavHubSim::kExtensionPipe);
            return mainSocket >= 0 && extension >= 0;
        }));
    }
    void TearDown() override
    {
        for (int fd : {mainSocket, extension})
            if (fd >= 0)
                ::close(fd);
        if (hub) {
            hub->signal(SIGTERM);
            EXPECT_EQ(hub->finish(std::chrono::seconds(30)), std::optional<int>(0)) << hub->out();
        }
    }

    testsupport::TempDir dir;
    std::string logPath;
    std::unique_ptr<testsupport::ChildProgram> hub;
    int mainSocket = -1;
    int extension = -1;
};

TEST_F(NavHubSimTool, EachReceivedCommandIsLoggedWithItsWholePacket)
{
    // A fix for the outputs on the main socket, a heading record on the extension.
    navhubsim::Bytes fix(199), heading(112);
    for (std::size_t i = 0; i < fix.size(); ++i)
        fix[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < heading.size(); ++i)
        heading[i] = static_cast<std::uint8_t>(0xFF - i);
    const navhubsim::Bytes fixFrame = navhubsim::frameFrom(90, navhubsim::CommandFixToOutputs, fix);
    const navhubsim::Bytes headingFrame = navhubsim::frameFrom(90, navhubsim::CommandHeadingToOutputs, heading);
    ASSERT_EQ(::send(mainSocket, fixFrame.data(), fixFrame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(fixFrame.size()));
    ASSERT_EQ(::send(extension, headingFrame.data(), headingFrame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(headingFrame.size()));

    const auto hex = [](const navhubsim::Bytes& bytes, std::size_t from) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (std::size_t i = from; i < bytes.size(); ++i) {
            out += digits[bytes[i] >> 4];
            out += digits[bytes[i] & 0xF];
        }
        return out;
    };
    // After '@' and the four length digits, the packet as it was sent.
    const std::string fixLine = "main code 44 node 90 packet " + hex(fixFrame, 5) + "\n";
    const std::string headingLine = "extension code 45 node 90 packet " + hex(headingFrame, 5) + "\n";
    ASSERT_TRUE(testsupport::eventually([&] {
        const std::string text = fileText(logPath);
        return text.find(fixLine) != std::string::npos && text.find(headingLine) != std::string::npos;
    })) << fileText(logPath);
    // One line per command, nothing else.
    const std::string text = fileText(logPath);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(hex(fixFrame, 5).substr(10, 2), "2C") << "the fix's code in its packet";
}

} // namespace
