#pragma once
// Everything that talks to the ODBC driver manager: the connection to a
// named data source, the kind of source it is (a workbook file, a MySQL or
// MariaDB server, an SQLite file, or any other server, served with SQL
// Server forms), selecting or creating the database, running statements
// (values always as bound parameters), counting rows, column-bound selects
// and removing a database. One object is used by one thread at a time.
//
// Statement texts are logged at debug level; they never carry values.
// Driver diagnostics go to the log as warnings.

#include "tracking/odbc/OdbcSettings.h"
#include "tracking/odbc/SqlColumnBinders.h"

#include <sql.h>

#include <chrono>
#include <string>
#include <vector>

namespace tracking::odbc {

struct OdbcDataSource {
    std::string name;
    std::string description;   // the driver's name as the driver manager reports it
};

// One value bound to a parameter marker '?' of a statement.
struct SqlParameter {
    enum class Kind { Text, Integer, Real };
    Kind kind = Kind::Integer;
    std::string text;
    long long integer = 0;
    double real = 0.0;

    static SqlParameter fromText(std::string value);
    static SqlParameter fromInteger(long long value);
    static SqlParameter fromReal(double value);
};
using SqlParameters = std::vector<SqlParameter>;

class OdbcDatabase {
public:
    // How long a connection may take to be made before it fails: a server
    // that takes the connection and never answers would otherwise hold the
    // caller for ever.
    static constexpr std::chrono::seconds kLoginTimeout {15};

    OdbcDatabase();
    virtual ~OdbcDatabase();
    OdbcDatabase(const OdbcDatabase&) = delete;
    OdbcDatabase& operator=(const OdbcDatabase&) = delete;

    virtual bool open(const OdbcSettings& settings, bool readOnly, std::string& error) = 0;
    virtual void listReportColumns(SqlColumns& columns) = 0;
    virtual bool readTargets(const SqlColumns& columns, SqlRows& rows) = 0;
    // The parameter history view; the base has none.
    virtual bool readTrackingParameters(SqlColumns& columns, SqlRows& rows);
    virtual bool isValidDatabase();

    // Every data source the driver manager knows (user and system), in its order.
    static void listDataSources(std::vector<OdbcDataSource>& sources);

    // Closes any earlier connection, then connects to the data source named
    // exactly (case-sensitive) by the settings and selects the database,
    // creating it when it is missing unless `readOnly`. False with the
    // reason in `error`, every handle released.
    // Fails once the login timeout has passed without a connection.
    bool connect(const OdbcSettings& settings, bool readOnly, std::string& error);
    void disconnect();
    // For the connections made from now on; whole seconds, at least one
    // (ODBC takes no finer bound, and none at all for 0).
    void setLoginTimeout(std::chrono::seconds timeout);
    std::chrono::seconds loginTimeout() const { return m_loginTimeout; }
    // Removes the database of the last connection (a file-based source's
    // file) and disconnects. Only on an explicit request, or to undo a
    // database this object has just created.
    void dropDatabase();

    // Runs one statement; a result set stays open for the caller, who
    // fetches from it and closes the cursor.
    bool execute(const std::string& statement);
    bool execute(const std::string& statement, const SqlParameters& parameters);
    bool countRows(const std::string& table, int& count);
    // The definers' expressions joined by ",", then " FROM " and the table;
    // the first expression carries the SELECT.
    bool selectColumns(const std::string& table, const SqlColumns& columns, SqlRows& rows);

    bool isConnected() const { return m_connected; }
    bool isExcel() const { return m_isExcel; }
    bool isMySql() const { return m_isMySql; }
    bool isSqlite() const { return m_isSqlite; }
    bool isNewDatabase() const { return m_newDatabase; }
    const std::string& databaseName() const { return m_databaseName; }

    // The attributes of the connection string for these settings.
    std::string connectionString(const OdbcSettings& settings, bool readOnly) const;

protected:
    // Reads of the open result set, for subclasses that fetch themselves.
    // fetch: true when a row came; the getters: false on failure or NULL.
    bool fetch();
    bool getInteger(int column, int& value);
    bool getDouble(int column, double& value);
    bool getText(int column, std::size_t maxBytes, std::string& value);
    void closeCursor();
    SQLHSTMT statementHandle() const { return m_statement; }

    // Writes the diagnostic records of a handle to the log under `header`
    // and returns their messages, each followed by "\n".
    static std::string dumpDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const char* header);

    bool m_isExcel = false;
    bool m_isMySql = false;
    bool m_isSqlite = false;
    bool m_newDatabase = false;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    SQLHENV m_environment = SQL_NULL_HENV;
    SQLHDBC m_connection = SQL_NULL_HDBC;
    std::string m_databaseName;
    bool m_connected = false;
    std::chrono::seconds m_loginTimeout = kLoginTimeout;

private:
    bool useOrCreateDatabase(const std::string& name, bool readOnly);
    std::string quoted(const std::string& name) const;
    bool isFileSource() const { return m_isExcel || m_isSqlite; }
};

} // namespace tracking::odbc
