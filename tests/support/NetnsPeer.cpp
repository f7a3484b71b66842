/*
 * Runs a helper process in a network namespace of its own and talks to it in text lines over two
 * pipes, its stdin and stdout. The constructor spawns it, makes a veth pair for each link with the
 * far end in the peer's namespace, sets up the near end and waits for "ready". What the peer
 * writes comes in through readLine, which keeps bytes past the first newline in m_buffered, so
 * send and nextReceived draw on one shared stream. The destructor ends the process before it
 * deletes the links.
 */
#include "support/NetnsPeer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Generous for a loaded machine; each wait ends as soon as the peer is there.
// The peer waits longer for its links (see udp_peer.cpp).
constexpr std::chrono::seconds kStartDeadline { 30 };
constexpr std::chrono::seconds kAnswerDeadline { 30 };

// The command goes through the shell, so link names and addresses must need no quoting.
void mustRun(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("command failed: " + command);
}
} // namespace

NetnsPeer::NetnsPeer(unsigned short port, const std::vector<VethLink>& links, bool reportBytes)
{
    int toPeer[2], fromPeer[2];
    if (::pipe(toPeer) != 0 || ::pipe(fromPeer) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
    // The child must not keep the parent's ends: holding the write end of its own stdin, it would
    // never see end of file when the destructor closes m_toPeer.
    posix_spawn_file_actions_addclose(&actions, toPeer[1]);
    posix_spawn_file_actions_addclose(&actions, fromPeer[0]);

    std::vector<std::string> args { "unshare", "-n", HALVORN_UDP_PEER };
    if (reportBytes)
        args.push_back("--bytes");
    args.push_back(std::to_string(port));
    for (const auto& link : links)
        args.push_back(link.peerName + "=" + link.peerAddress);
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Failure comes back as the return value. The closes below drop this process's copies of the
    // peer's ends; with the write end still open here, a peer that died would never show as end of
    // file.
    const int spawned = ::posix_spawnp(&pid, "unshare", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start the peer");
    m_pid = pid;
    m_toPeer = toPeer[1];
    m_fromPeer = fromPeer[0];

    // unshare execs the peer in place, so this pid names the peer's namespace.
    for (const auto& link : links) {
        // The peer may not have unshared yet: retry until its namespace differs from ours.
        bool moved = false;
        const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
        while (!moved && std::chrono::steady_clock::now() < deadline) {
            const std::string ours = "/proc/self/ns/net", theirs = "/proc/" + std::to_string(pid) + "/ns/net";
            char a[64] = {}, b[64] = {};
            // The link text identifies the namespace, so differing texts mean the peer has left
            // ours. readlink adds no terminator; the zeroed arrays and the byte held back supply
            // it.
            if (::readlink(ours.c_str(), a, sizeof a - 1) > 0 && ::readlink(theirs.c_str(), b, sizeof b - 1) > 0
                && std::string(a) != std::string(b)) {
                // The far end is created directly in the peer's namespace, where the peer is
                // polling for an interface of that name.
                mustRun("ip link add " + link.localName + " type veth peer name " + link.peerName + " netns "
                        + std::to_string(pid));
                moved = true;
            } else {
                ::usleep(20000);
            }
        }
        if (!moved)
            throw std::runtime_error("the peer never entered its namespace");
        m_localLinks.push_back(link.localName);
        mustRun("ip addr add " + link.localAddress + " dev " + link.localName);
        mustRun("ip link set " + link.localName + " up");
    }
    // The peer prints this only after its links are configured and its socket is bound, so
    // datagrams can reach it once the constructor returns.
    if (readLine(kStartDeadline) != "ready")
        throw std::runtime_error("the peer did not start");
}

// waitpid reaps the child so that no zombie stays behind. Deleting one end of a veth pair removes
// both; a link may already have gone with the peer's namespace, hence the discarded error output.
NetnsPeer::~NetnsPeer()
{
    ::close(m_toPeer);
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    ::close(m_fromPeer);
    for (const auto& link : m_localLinks)
        std::system(("ip link del " + link + " 2>/dev/null").c_str());
}

void NetnsPeer::send(const std::string& destination, unsigned destinationPort, unsigned sourcePort, unsigned length)
{
    const std::string line = "send " + destination + " " + std::to_string(destinationPort) + " "
        + std::to_string(sourcePort) + " " + std::to_string(length) + "\n";
    if (::write(m_toPeer, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("peer write failed");
    for (;;) {
        const std::string answer = readLine(kAnswerDeadline);
        if (answer == "sent" || answer.empty())
            return;
        m_buffered.insert(0, answer + "\n");   // keep reception reports in order
        break;
    }
}

// Lines of other kinds are dropped on the way, and the timeout starts afresh after each of them.
// End of file also gives an empty result.
std::string NetnsPeer::nextReceived(std::chrono::milliseconds timeout)
{
    for (;;) {
        const std::string line = readLine(timeout);
        if (line.empty() || line.rfind("recv ", 0) == 0)
            return line;
    }
}

std::string NetnsPeer::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered lines come before any look at the clock, so they are returned even with a
        // timeout of zero. With "sent\nre" buffered, "sent" is returned and "re" waits for the
        // rest of its line.
        const auto newline = m_buffered.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffered.substr(0, newline);
            m_buffered.erase(0, newline + 1);
            return line;
        }
        // Whole milliseconds only: 0.6 ms left counts as 0 and ends the wait. A negative value
        // must not reach poll, which would then wait without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p { m_fromPeer, POLLIN, 0 };
        // Covers both a timeout and a signal; the next round checks the deadline again.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[512];
        const ssize_t n = ::read(m_fromPeer, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        m_buffered.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace testsupport
