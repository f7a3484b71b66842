#pragma once
// A MariaDB server of the test's own: a data folder in a temporary folder,
// set up with one account whose password the test chooses, listening on
// loopback only (the test runs in a private network namespace), stopped and
// removed with the object.

#include "support/ChildProgram.h"
#include "support/ScopedEnv.h"

#include <memory>
#include <string>

namespace trackingtest {

class MariaDbServer {
public:
    MariaDbServer(const std::string& user, const std::string& password);
    ~MariaDbServer();

    int port() const { return m_port; }
    const std::string& log() const;

private:
    testsupport::TempDir m_dir;
    int m_port = 33061;
    std::unique_ptr<testsupport::ChildProgram> m_server;
};

} // namespace trackingtest
