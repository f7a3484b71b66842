// The server serves only clients that run under its own user id.

#include "PipeFixture.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pipetest {
namespace {

using PipeSecurity = PipeFixture;

constexpr uid_t OtherUser = 65534;

enum ChildResult { HungUpOn = 0, CannotChangeUser = 10, CannotConnect = 11, NotHungUpOn = 12 };

// Runs in a forked child: connects as another user (keeping our file-system
// identity so the private folder can still be reached) and reports whether
// the server hung up on it. Only system calls here: the parent has threads.
[[noreturn]] void connectAsOtherUser(const sockaddr_un& address)
{
    if (::syscall(SYS_setresuid, -1, OtherUser, -1) != 0 || ::geteuid() != OtherUser)
        ::_exit(CannotChangeUser);
    ::syscall(SYS_setfsuid, 0);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ::_exit(CannotConnect);
    ::send(fd, "intruder", 8, MSG_NOSIGNAL);
    pollfd entry { fd, POLLIN, 0 };
    if (::poll(&entry, 1, 5000) <= 0)
        ::_exit(NotHungUpOn);
    char scratch[16];
    const ssize_t received = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
    ::_exit(received == 0 || (received < 0 && errno == ECONNRESET) ? HungUpOn : NotHungUpOn);
}

TEST_F(PipeSecurity, ClientOfAnotherUserIsDroppedAndTheNextOneServed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Guarded", 0, log);

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath("Guarded").c_str(), sizeof address.sun_path - 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        connectAsOtherUser(address);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CannotChangeUser)
        GTEST_SKIP() << "this system does not let us act as user " << OtherUser;
    EXPECT_EQ(WEXITSTATUS(status), HungUpOn);

    RawPeer friendly;
    ASSERT_EQ(RawPeer::connectTo(socketPath("Guarded"), friendly), 0);
    ASSERT_TRUE(friendly.send(bytesOf("friend")));
    ASSERT_TRUE(log->waitForReceptions(1));
    EXPECT_FALSE(log->waitForReceptions(2, QuietPeriod));
    const auto receptions = log->receptions();
    ASSERT_EQ(receptions.size(), 1u);
    EXPECT_EQ(receptions.front().bytes, bytesOf("friend"));
    EXPECT_TRUE(log->errors().empty());
}

} // namespace
} // namespace pipetest
