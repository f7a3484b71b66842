#include "support/ScopedComPort.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace testsupport {

namespace {

struct PortTable {
    TempDir dir;
    int32_t portNumber = 0;
};

// Written on first use; the library keeps what it read of it for the
// rest of the process, so a second port number could never be found.
const PortTable& portTable(int32_t portNumber)
{
    static const std::unique_ptr<PortTable> table = [portNumber] {
        auto t = std::make_unique<PortTable>();
        t->portNumber = portNumber;
        std::ofstream map(t->dir.file("comports.conf"));
        map << "COM" << portNumber << "=" << t->dir.file("line") << "\n";
        if (!map.good())
            throw std::runtime_error("cannot write the port table");
        return t;
    }();
    if (table->portNumber != portNumber)
        throw std::logic_error("one COM port number per test program");
    return *table;
}

} // namespace

ScopedComPort::ScopedComPort(int32_t portNumber, const std::string& target)
    : m_env("HALVORN_COMPORT_MAP", portTable(portNumber).dir.file("comports.conf")),
      m_link(portTable(portNumber).dir.file("line"))
{
    ::unlink(m_link.c_str());
    if (::symlink(target.c_str(), m_link.c_str()) != 0)
        throw std::runtime_error("cannot link " + m_link);
}

ScopedComPort::~ScopedComPort() { ::unlink(m_link.c_str()); }

} // namespace testsupport
