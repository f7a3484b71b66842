#pragma once
// A pseudo-terminal pair standing in for a serial cable: the code under
// test opens the slave path as its port, the test plays the device on the
// master side.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    void writeToSlave(const std::vector<uint8_t>& bytes);
    // Reads what the slave side wrote, until `count` bytes arrived or the timeout passed.
    std::vector<uint8_t> readFromSlave(std::size_t count, std::chrono::milliseconds timeout);
    void closeMaster();

private:
    int m_master = -1;
    int m_slaveKeepAlive = -1;   // keeps the slave side from hanging up between opens
    std::string m_slavePath;
};

} // namespace testsupport
