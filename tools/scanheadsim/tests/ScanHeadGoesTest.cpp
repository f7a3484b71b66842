// A rotating head goes when asked, whatever became of the program at the
// other end of its line: with the line full, because the program left its
// port open and stopped reading, or because it closed the port (or ended)
// while the head still sent.

#include "ScanHeadSim.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Line {
    const char* name;
    bool slaveClosed;
};
void PrintTo(const Line& line, std::ostream* out) { *out << line.name; }

class ScanHeadGoes : public ::testing::TestWithParam<Line> {};

TEST_P(ScanHeadGoes, WhenAskedWithItsLineFull)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(master, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(master, TCSANOW, &raw), 0);
    // The program's end of the line: opened, and never read.
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);

    // The line filled before the head pings, as a program that stopped reading leaves it.
    const int flags = ::fcntl(master, F_GETFL);
    ASSERT_EQ(::fcntl(master, F_SETFL, flags | O_NONBLOCK), 0);
    const std::vector<char> filler(4096, 'x');
    std::size_t held = 0;
    for (;;) {
        const ssize_t n = ::write(master, filler.data(), filler.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        held += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(errno, EAGAIN) << "after " << held << " bytes";
    ASSERT_EQ(::fcntl(master, F_SETFL, flags), 0);

    auto head = std::make_unique<scanheadsim::ScanHeadSim>(master, 2);
    head->startRotating(1ms);
    // The head's first ping is on its way into the full line (a scan reply is message type 2).
    constexpr std::uint8_t kScanReply = 2;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (head->sentCount(kScanReply) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(head->sentCount(kScanReply), 1u);
    if (GetParam().slaveClosed) {
        ::close(slave);
        slave = -1;
    }

    // The promise is the destroying thread's own: a head that never goes
    // (the fault) outlives the test without touching its stack.
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> goneFuture = gone->get_future();
    std::thread destroyer([gone, owned = std::move(head)]() mutable {
        owned.reset();
        gone->set_value();
    });
    // A safety net for a busy machine, not the thing tested: before, the head never went.
    if (goneFuture.wait_for(120s) != std::future_status::ready) {
        destroyer.detach();   // still writing into the line: the line stays open for it
        FAIL() << "the head did not go";
    }
    destroyer.join();
    if (slave >= 0)
        ::close(slave);
    ::close(master);
}

const Line kLines[] = {{"LeftOpenUnread", false}, {"ClosedByTheProgram", true}};

INSTANTIATE_TEST_SUITE_P(Lines, ScanHeadGoes, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

} // namespace
