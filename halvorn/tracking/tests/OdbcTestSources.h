#pragma once
// The ODBC data sources a test uses, registered in files of its own
// temporary folder (never the system's): the driver manager is pointed at
// them through ODBCSYSINI and ODBCINI for the life of the object.

#include "support/ScopedEnv.h"

#include <fstream>
#include <memory>
#include <string>

namespace trackingtest {

constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
constexpr const char* kMariaDbDriver = "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so";

class OdbcTestSources {
public:
    // `sources` is the text of odbc.ini: one section per data source.
    explicit OdbcTestSources(const std::string& sources)
    {
        std::ofstream(m_dir.file("odbcinst.ini")) << "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" << kSqliteDriver
                                                  << "\n\n[MariaDB Unicode]\nDriver=" << kMariaDbDriver << "\n";
        std::ofstream(m_dir.file("odbc.ini")) << sources;
        m_sysIni = std::make_unique<testsupport::ScopedEnv>("ODBCSYSINI", m_dir.path());
        m_userIni = std::make_unique<testsupport::ScopedEnv>("ODBCINI", m_dir.file("odbc.ini"));
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::ScopedEnv> m_sysIni;
    std::unique_ptr<testsupport::ScopedEnv> m_userIni;
};

} // namespace trackingtest
