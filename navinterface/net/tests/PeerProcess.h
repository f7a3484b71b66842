#pragma once
// A line-driven peer program (the Python node peer) run by a test: commands
// go to its standard input, its event lines are read back with a deadline.

#include <chrono>
#include <string>
#include <vector>

namespace navtest {

class PeerProcess {
public:
    PeerProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void command(const std::string& line);
    // The next line that starts with `prefix` (lines before it are kept in
    // seen()); empty after the deadline.
    std::string waitFor(const std::string& prefix, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    const std::vector<std::string>& seen() const { return m_seen; }

private:
    bool readLine(std::string& line, std::chrono::steady_clock::time_point end);

    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::vector<std::string> m_seen;
};

std::string hexOf(const std::vector<unsigned char>& bytes);
std::vector<unsigned char> bytesOfHex(const std::string& hex);

} // namespace navtest
