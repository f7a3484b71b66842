#include "support/ScopedComPort.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace testsupport {

namespace {

// The table names the first port number a program uses and the next few,
// so that a test can also give a sensor's outputs lines of their own.
constexpr int32_t kPortsInTable = 4;

struct PortTable {
    TempDir dir;
    int32_t firstPort = 0;
    std::string link(int32_t portNumber) const { return dir.file("line" + std::to_string(portNumber)); }
};

// Written on first use; the library keeps what it read of it for the
// rest of the process, so a port number outside it could never be found.
const PortTable& portTable(int32_t portNumber)
{
    static const std::unique_ptr<PortTable> table = [portNumber] {
        auto t = std::make_unique<PortTable>();
        t->firstPort = portNumber;
        std::ofstream map(t->dir.file("comports.conf"));
        for (int32_t p = portNumber; p < portNumber + kPortsInTable; ++p)
            map << "COM" << p << "=" << t->link(p) << "\n";
        if (!map.good())
            throw std::runtime_error("cannot write the port table");
        return t;
    }();
    if (portNumber < table->firstPort || portNumber >= table->firstPort + kPortsInTable)
        throw std::logic_error("the port numbers of a test program lie within four of its first");
    return *table;
}

} // namespace

ScopedComPort::ScopedComPort(int32_t portNumber, const std::string& target)
    : m_env("HALVORN_COMPORT_MAP", portTable(portNumber).dir.file("comports.conf")),
      m_link(portTable(portNumber).link(portNumber))
{
    ::unlink(m_link.c_str());
    if (::symlink(target.c_str(), m_link.c_str()) != 0)
        throw std::runtime_error("cannot link " + m_link);
}

ScopedComPort::~ScopedComPort() { ::unlink(m_link.c_str()); }

} // namespace testsupport
