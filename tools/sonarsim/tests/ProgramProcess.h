#pragma once
// The sonarsim program as a child process whose output (standard output and
// error together) the test reads as it comes.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sonarsim::testing {

class ProgramProcess {
public:
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        std::vector<std::string> words { program };
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        m_output = pipeEnds[0];
        if (spawned != 0) {
            ::close(m_output);
            throw std::runtime_error("cannot start " + program);
        }
    }

    ~ProgramProcess()
    {
        if (!m_exitStatus) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        ::close(m_output);
    }

    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Reads the output until it holds `text`; false when the deadline passed
    // or the output ended first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (m_text.find(text) == std::string::npos) {
            if (!readSome(end))
                return false;
        }
        return true;
    }

    void signal(int number) { ::kill(m_pid, number); }

    // Reads the output to its end and reaps the program: its wait status, or
    // nothing when it did not end before the deadline.
    std::optional<int> finish(std::chrono::milliseconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (readSome(end)) {
        }
        if (!m_ended)
            return std::nullopt;
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return std::nullopt;
        m_exitStatus = status;
        return status;
    }

    const std::string& output() const { return m_text; }

private:
    // One chunk of output; false at its end or at the deadline.
    bool readSome(std::chrono::steady_clock::time_point end)
    {
        if (m_ended)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p { m_output, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            return true;
        if (ready <= 0)
            return false;
        char chunk[512];
        const ssize_t n = ::read(m_output, chunk, sizeof chunk);
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        m_text.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_text;
    bool m_ended = false;
    std::optional<int> m_exitStatus;
};

// Ends the program with SIGTERM: it must exit on its own with status 0.
inline ::testing::AssertionResult stopsCleanlyOnSignal(ProgramProcess& program, std::chrono::milliseconds deadline)
{
    program.signal(SIGTERM);
    const auto status = program.finish(deadline);
    if (!status)
        return ::testing::AssertionFailure() << "did not end: " << program.output();
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return ::testing::AssertionFailure() << "status " << *status << ": " << program.output();
    return ::testing::AssertionSuccess();
}

} // namespace sonarsim::testing
