// The target-database cases on an SQLite file through the SQLite ODBC driver.

#include "DatabaseEngine.h"
#include "OdbcTestSources.h"

#include <filesystem>

namespace {

// Runs the shared TargetDatabaseTest cases on a database that is a single file, so checking for it
// and removing it are plain file operations on the path settings() gives.
class SqliteEngine : public trackingtest::DatabaseEngine {
public:
    SqliteEngine() : m_sources("[Targets]\nDriver=SQLite3\n\n[targets]\nDriver=SQLite3\n") {}
    tracking::odbc::OdbcSettings settings() const override
    {
        tracking::odbc::OdbcSettings s;
        s.dsnName = "Targets";
        s.databaseName = m_sources.file("targets.db");
        return s;
    }
    bool databaseExists() const override { return std::filesystem::exists(settings().databaseName); }
    // Removing a file that does not exist is no error here.
    void removeDatabase() const override { std::filesystem::remove(settings().databaseName); }

private:
    trackingtest::OdbcTestSources m_sources;
};

std::shared_ptr<trackingtest::DatabaseEngine> makeSqlite() { return std::make_shared<SqliteEngine>(); }

using trackingtest::TargetDatabaseTest;
// The parameter is the factory's address, so no engine is built until a test calls it.
INSTANTIATE_TEST_SUITE_P(Sqlite, TargetDatabaseTest, ::testing::Values(&makeSqlite),
                         [](const auto&) { return std::string("sqlite"); });

} // namespace
