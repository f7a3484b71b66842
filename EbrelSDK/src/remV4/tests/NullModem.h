#pragma once
// Two pseudo-terminals joined master to master: what one slave side writes,
// the other slave side reads, as through a crossed serial cable. A thread
// copies in both directions until the object is destroyed.

#include "support/PseudoTerminal.h"

#include <string>
#include <thread>

namespace remv4test {

class NullModem {
public:
    NullModem();
    ~NullModem();
    NullModem(const NullModem&) = delete;
    NullModem& operator=(const NullModem&) = delete;

    const std::string& endA() const { return m_a.slavePath(); }
    const std::string& endB() const { return m_b.slavePath(); }

private:
    void copyLoop();

    testsupport::PseudoTerminal m_a, m_b;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace remv4test
