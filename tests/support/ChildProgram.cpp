/*
 * Spawns a program with its output on pipes and gathers what it writes in memory. Both
 * waitForOutput and finish loop over readSome, which does the reading and sets a descriptor to -1
 * once its stream has ended. finish reaps the child only after both streams have ended, and
 * m_reaped then keeps later signals from going to a process id that is no longer the child's.
 */
#include "support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output)
{
    const bool merged = output == ChildOutput::Merged;
    int outPipe[2];
    int errPipe[2] = { -1, -1 };
    // Close-on-exec keeps the pipe ends out of spawned programs; the copies made by dup2 lose the
    // flag and survive as the child's standard streams.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (!merged && ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, merged ? outPipe[1] : errPipe[1], STDERR_FILENO);
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings in words, so words must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    // The parent has to give up its write ends, or its reads would never see the end of the
    // output.
    if (!merged)
        ::close(errPipe[1]);
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    if (spawned != 0) {
        ::close(m_outFd);
        if (m_errFd >= 0)
            ::close(m_errFd);
        throw std::runtime_error("cannot start " + program);
    }
}

void ChildProgram::signal(int number)
{
    if (!m_reaped)
        ::kill(m_pid, number);
}

ChildProgram::~ChildProgram()
{
    if (!m_reaped) {
        ::kill(m_pid, SIGTERM);
        // finish keeps draining the pipes while it waits, so a child blocked on a full pipe can go
        // on and act on SIGTERM.
        finish(std::chrono::seconds(10));
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    if (m_outFd >= 0)
        ::close(m_outFd);
    if (m_errFd >= 0)
        ::close(m_errFd);
}

// True means the caller should try again, even if nothing was read; false means both streams have
// ended, the time is up or poll failed.
bool ChildProgram::readSome(std::chrono::steady_clock::time_point end)
{
    pollfd fds[2];
    nfds_t count = 0;
    if (m_outFd >= 0)
        fds[count++] = { m_outFd, POLLIN, 0 };
    if (m_errFd >= 0)
        fds[count++] = { m_errFd, POLLIN, 0 };
    if (count == 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The cast drops fractions, so with 0.6 ms left the count is 0 and the deadline counts as
    // reached.
    if (left.count() <= 0)
        return false;
    const int ready = ::poll(fds, count, static_cast<int>(left.count()));
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return false;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0)
            continue;
        // Compare descriptors, not positions: once standard output is closed, standard error moves
        // to slot 0.
        const bool isOut = fds[i].fd == m_outFd;
        char chunk[4096];
        const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
        if (n > 0) {
            (isOut ? m_out : m_err).append(chunk, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(fds[i].fd);
            (isOut ? m_outFd : m_errFd) = -1;
        }
    }
    return true;
}

bool ChildProgram::waitForOutput(const std::string& text, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Searches all output so far, so text split over two reads, or printed before this call, is
    // still found.
    while (m_out.find(text) == std::string::npos)
        if (!readSome(end))
            return m_out.find(text) != std::string::npos;
    return true;
}

std::optional<int> ChildProgram::finish(std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (readSome(end)) {
    }
    if (m_outFd >= 0 || m_errFd >= 0)
        return std::nullopt;
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid)
        return std::nullopt;
    // Set before the exit check, since a child killed by a signal has been reaped too.
    m_reaped = true;
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace testsupport
