/*
 * Creates a pseudo-terminal and moves bytes through its master end, while the code under test
 * opens the slave by path. The constructor also opens the slave itself, sets it to raw mode and
 * holds it open for the object's lifetime. Reads and writes need the master, so they must come
 * before closeMaster.
 */
#include "support/PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PseudoTerminal::PseudoTerminal()
{
    // O_NOCTTY keeps the terminal from becoming the process's controlling one. The slave can be
    // opened only after grantpt and unlockpt.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("cannot name the pseudo-terminal");
    m_slavePath = name;

    // Raw mode on the slave, so bytes pass unchanged in both directions.
    m_slaveKeepAlive = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio {};
    ::tcgetattr(m_slaveKeepAlive, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slaveKeepAlive, TCSANOW, &tio);
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slaveKeepAlive >= 0)
        ::close(m_slaveKeepAlive);
    closeMaster();
}

// The reset to -1 makes a second call harmless, such as the destructor's after a test has hung up
// the line itself.
void PseudoTerminal::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PseudoTerminal::writeToSlave(const std::vector<uint8_t>& bytes)
{
    // A write may take only part: if 4 of 10 bytes go, the next one starts at offset 4.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("pseudo-terminal write failed");
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

// The result can be longer than count, since whole chunks are kept: asked for 3 with 5 bytes
// waiting, it can return 5. It is shorter after a timeout or a read error.
std::vector<uint8_t> PseudoTerminal::readFromSlave(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p { m_master, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        uint8_t buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            out.insert(out.end(), buffer, buffer + n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
    }
    return out;
}

} // namespace testsupport
