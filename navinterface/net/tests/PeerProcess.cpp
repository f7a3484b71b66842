/*
 * Runs a helper program with its standard input and output on two pipes and talks to it in lines
 * of text. command() writes one line, and waitFor() takes lines from readLine() until one has the
 * wanted prefix. Bytes read beyond a line stay in m_buffer for the next call. Lines passed over go
 * to m_seen and are not matched again, so waits must follow the order in which the peer prints.
 */
#include "PeerProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace navtest {

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these descriptors out of the child. The copies made on 0 and 1 do not
    // inherit the flag and so survive the exec.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. If the parent kept the write end of fromChild, read() would
    // not report the end when the child exits.
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
}

PeerProcess::~PeerProcess()
{
    if (m_in >= 0)
        close(m_in);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        close(m_out);
}

void PeerProcess::command(const std::string& line)
{
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(m_in, text.data() + done, text.size() - done);
        if (n <= 0)
            throw std::runtime_error("peer gone");
        done += size_t(n);
    }
}

bool PeerProcess::readLine(std::string& line, std::chrono::steady_clock::time_point end)
{
    for (;;) {
        const auto newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{m_out, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the check of the remaining time
        // ends the loop.
        if (poll(&fd, 1, int(left.count())) <= 0)
            continue;
        char chunk[65536];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, size_t(n));
    }
}

std::string PeerProcess::waitFor(const std::string& prefix, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string line;
    while (readLine(line, end)) {
        m_seen.push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line;
    }
    return {};
}

std::string hexOf(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::vector<unsigned char> bytesOfHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Takes digits in pairs, "4e" giving 78, and ignores an odd digit at the end.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace navtest
