#pragma once
// A database engine the target-database tests run on: the settings that
// reach it and the checks a test makes of it from outside the class under
// test.

#include "tracking/odbc/OdbcDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace trackingtest {

// Plain statements and reads, to shape a database as older versions left it
// and to look at it without the target database's own operations.
class RawDatabase : public tracking::odbc::OdbcDatabase {
public:
    bool open(const tracking::odbc::OdbcSettings& s, bool readOnly, std::string& error) override
    {
        return connect(s, readOnly, error);
    }
    void listReportColumns(tracking::odbc::SqlColumns&) override {}
    bool readTargets(const tracking::odbc::SqlColumns&, tracking::odbc::SqlRows&) override { return false; }
    using OdbcDatabase::fetch;
    using OdbcDatabase::closeCursor;
};

class DatabaseEngine {
public:
    virtual ~DatabaseEngine() = default;
    virtual tracking::odbc::OdbcSettings settings() const = 0;
    // Whether the configured database (or file) exists.
    virtual bool databaseExists() const = 0;
    // Removes the configured database, when it exists.
    virtual void removeDatabase() const = 0;
};

// Every test of the suite gets a fresh engine from the factory its program instantiates.
using EngineFactory = std::shared_ptr<DatabaseEngine> (*)();

class TargetDatabaseTest : public ::testing::TestWithParam<EngineFactory> {
protected:
    void SetUp() override
    {
        engine = GetParam()();
        ASSERT_TRUE(engine);
        settings = engine->settings();
    }
    std::shared_ptr<DatabaseEngine> engine;
    tracking::odbc::OdbcSettings settings;
};

} // namespace trackingtest
