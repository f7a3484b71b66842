#pragma once
// A COM port name that leads to a test's own pseudo-terminal.
//
// LumoraHal reads its port table once per process, so the table names one
// fixed link for the port number; each ScopedComPort points that link at
// its target while it lives. A test program's port numbers lie within four
// of the first one it uses.

#include "support/ScopedEnv.h"

#include <cstdint>
#include <string>

namespace testsupport {

class ScopedComPort {
public:
    ScopedComPort(int32_t portNumber, const std::string& target);
    ~ScopedComPort();
    ScopedComPort(const ScopedComPort&) = delete;
    ScopedComPort& operator=(const ScopedComPort&) = delete;

private:
    ScopedEnv m_env;
    std::string m_link;
};

} // namespace testsupport
