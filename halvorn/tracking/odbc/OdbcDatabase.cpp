#include "tracking/odbc/OdbcDatabase.h"

#include "tracking/odbc/OdbcText.h"

#include "logger/Log.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

namespace tracking::odbc {

namespace {

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool fileExists(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

std::string upperCased(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

SqlParameter SqlParameter::fromText(std::string value)
{
    SqlParameter p;
    p.kind = Kind::Text;
    p.text = std::move(value);
    return p;
}

SqlParameter SqlParameter::fromInteger(long long value)
{
    SqlParameter p;
    p.kind = Kind::Integer;
    p.integer = value;
    return p;
}

SqlParameter SqlParameter::fromReal(double value)
{
    SqlParameter p;
    p.kind = Kind::Real;
    p.real = value;
    return p;
}

OdbcDatabase::OdbcDatabase()
{
    // Statements and diagnostics reach the sinks the host sets up, never its standard output.
    logger::withholdDefaultOutput();
}

OdbcDatabase::~OdbcDatabase() { disconnect(); }

bool OdbcDatabase::readTrackingParameters(SqlColumns& columns, SqlRows& rows)
{
    columns.clear();
    rows.clear();
    return true;
}

bool OdbcDatabase::isValidDatabase() { return true; }

void OdbcDatabase::listDataSources(std::vector<OdbcDataSource>& sources)
{
    sources.clear();
    SQLHENV environment = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return;
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR name[256];
    SQLWCHAR description[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (succeeded(SQLDataSourcesW(environment, direction, name, 256, &nameLength, description, 256,
                                     &descriptionLength))) {
        direction = SQL_FETCH_NEXT;
        try {
            OdbcDataSource source;
            source.name = fromWide(name, static_cast<std::size_t>(std::clamp<int>(nameLength, 0, 255)));
            source.description =
                fromWide(description, static_cast<std::size_t>(std::clamp<int>(descriptionLength, 0, 255)));
            sources.push_back(std::move(source));
        } catch (const OdbcConversionError&) {
            SYS_LOG(warning) << "A data source name that is not valid text was skipped";
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
}

std::string OdbcDatabase::connectionString(const OdbcSettings& settings, bool readOnly) const
{
    std::string text = connectionAttribute("DSN", settings.dsnName) + ";" + connectionAttribute("UID", settings.userName)
        + ";" + connectionAttribute("PWD", clearPassword(settings)) + ";" + connectionAttribute("DBQ", settings.databaseName)
        + ";" + connectionAttribute("ReadOnly", readOnly ? "true" : "false");
    // The SQLite driver names its file "Database" and makes a missing one
    // unless told not to.
    if (m_isSqlite) {
        text += ";" + connectionAttribute("Database", settings.databaseName);
        if (readOnly)
            text += ";NoCreat=1";
    }
    // The MariaDB driver leaves the login timeout attribute unused: its own
    // connection timeout is what bounds its wait for the server's greeting.
    if (m_isMySql)
        text += ";" + connectionAttribute("CONN_TIMEOUT", std::to_string(m_loginTimeout.count()));
    return text;
}

bool OdbcDatabase::connect(const OdbcSettings& settings, bool readOnly, std::string& error)
{
    disconnect();
    std::vector<OdbcDataSource> sources;
    listDataSources(sources);
    const OdbcDataSource* match = nullptr;
    for (const OdbcDataSource& source : sources)
        if (source.name == settings.dsnName)
            match = &source;
    if (!match) {
        error = "Invalid data source " + settings.dsnName;
        return false;
    }
    const std::string kind = upperCased(match->description);

    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment))) {
        m_environment = SQL_NULL_HENV;
        error = "Unable to allocate an ODBC environment";
        return false;
    }
    SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection))) {
        m_connection = SQL_NULL_HDBC;
        error = "Unable to allocate an ODBC connection";
        disconnect();
        return false;
    }
    m_isExcel = kind.find("EXCEL") != std::string::npos;
    // A source may name its driver by the library's path rather than by a
    // registered name: the MariaDB and MySQL connectors' libraries are
    // libmaodbc and libmyodbc.
    m_isMySql = kind.find("MYSQL") != std::string::npos || kind.find("MARIADB") != std::string::npos
        || kind.find("MAODBC") != std::string::npos || kind.find("MYODBC") != std::string::npos;
    m_isSqlite = !m_isExcel && kind.find("SQLITE") != std::string::npos;
    if (isFileSource())
        m_newDatabase = !fileExists(settings.databaseName);

    // Drivers that cannot take the attribute connect as they would anyway.
    SQLSetConnectAttr(m_connection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_loginTimeout.count())), 0);

    WideText wide;
    try {
        wide = toWide(connectionString(settings, readOnly));
    } catch (const OdbcConversionError& e) {
        error = std::string("Connection settings are not valid text: ") + e.what();
        disconnect();
        return false;
    }
    const SQLRETURN rc = SQLDriverConnectW(m_connection, nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()),
                                           nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!succeeded(rc)) {
        error = dumpDiagnostics(SQL_HANDLE_DBC, m_connection, "SQLConnect() Failed");
        // Not connected: the handle is freed without a disconnect.
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = SQL_NULL_HDBC;
        disconnect();
        return false;
    }
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement))) {
        m_statement = SQL_NULL_HSTMT;
        error = dumpDiagnostics(SQL_HANDLE_DBC, m_connection, "SQLConnect() Failed");
        disconnect();
        return false;
    }
    if (!useOrCreateDatabase(settings.databaseName, readOnly)) {
        error = "Unable to create database " + settings.databaseName;
        disconnect();
        return false;
    }
    if (!m_newDatabase && !isValidDatabase()) {
        error = "Invalid database " + settings.databaseName;
        disconnect();
        return false;
    }
    m_connected = true;
    m_databaseName = settings.databaseName;
    return true;
}

std::string OdbcDatabase::quoted(const std::string& name) const
{
    return quotedIdentifier(name, m_isMySql ? IdentifierQuote::BackQuote : IdentifierQuote::Bracket);
}

bool OdbcDatabase::useOrCreateDatabase(const std::string& name, bool readOnly)
{
    if (isFileSource())
        return !(readOnly && m_newDatabase && m_isSqlite);
    const std::string use = "USE " + quoted(name);
    if (execute(use))
        return true;
    if (readOnly)
        return false;   // reading never leaves a new database behind
    m_newDatabase = true;
    if (!execute("CREATE DATABASE " + quoted(name)))
        return false;
    return execute(use);
}

void OdbcDatabase::setLoginTimeout(std::chrono::seconds timeout)
{
    m_loginTimeout = std::max(timeout, std::chrono::seconds(1));
}

void OdbcDatabase::disconnect()
{
    if (m_statement != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = SQL_NULL_HSTMT;
    }
    if (m_connection != SQL_NULL_HDBC) {
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = SQL_NULL_HDBC;
    }
    if (m_environment != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        m_environment = SQL_NULL_HENV;
    }
    m_newDatabase = false;
    m_connected = false;
}

void OdbcDatabase::dropDatabase()
{
    if (isFileSource()) {
        disconnect();
        if (!m_databaseName.empty())
            std::remove(m_databaseName.c_str());
        return;
    }
    if (!m_isMySql)
        execute("USE tempdb");
    execute("DROP DATABASE " + quoted(m_databaseName));
    disconnect();
}

bool OdbcDatabase::execute(const std::string& statement) { return execute(statement, {}); }

bool OdbcDatabase::execute(const std::string& statement, const SqlParameters& parameters)
{
    if (m_statement == SQL_NULL_HSTMT)
        return false;
    SYS_LOG(debug) << "Execute: " << statement;
    SQLRETURN rc = SQL_ERROR;
    try {
        WideText wide = toWide(statement);
        if (parameters.empty()) {
            rc = SQLExecDirectW(m_statement, wide.data(), static_cast<SQLINTEGER>(wide.size()));
        } else {
            rc = SQLPrepareW(m_statement, wide.data(), static_cast<SQLINTEGER>(wide.size()));
            // The bound buffers must outlive the execution.
            std::vector<WideText> texts(parameters.size());
            std::vector<SQLBIGINT> integers(parameters.size());
            std::vector<double> reals(parameters.size());
            std::vector<SQLLEN> lengths(parameters.size());
            for (std::size_t i = 0; succeeded(rc) && i < parameters.size(); ++i) {
                const SqlParameter& p = parameters[i];
                const auto number = static_cast<SQLUSMALLINT>(i + 1);
                switch (p.kind) {
                case SqlParameter::Kind::Text:
                    texts[i] = toWide(p.text);
                    texts[i].push_back(0);
                    lengths[i] = static_cast<SQLLEN>((texts[i].size() - 1) * sizeof(SQLWCHAR));
                    rc = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          std::max<SQLULEN>(texts[i].size() - 1, 1), 0, texts[i].data(),
                                          static_cast<SQLLEN>(texts[i].size() * sizeof(SQLWCHAR)), &lengths[i]);
                    break;
                case SqlParameter::Kind::Integer:
                    integers[i] = p.integer;
                    lengths[i] = 0;
                    rc = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                          &integers[i], 0, &lengths[i]);
                    break;
                case SqlParameter::Kind::Real:
                    reals[i] = p.real;
                    lengths[i] = 0;
                    rc = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                          &reals[i], 0, &lengths[i]);
                    break;
                }
            }
            if (succeeded(rc))
                rc = SQLExecute(m_statement);
            SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
        }
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "SQLExecDirect crash " << e.what();
        return false;
    }
    if (succeeded(rc))
        return true;
    // A statement that changes nothing (an UPDATE without a match) is not a failure.
    if (rc == SQL_NO_DATA)
        return true;
    dumpDiagnostics(SQL_HANDLE_STMT, m_statement, "Command Failed");
    return false;
}

bool OdbcDatabase::countRows(const std::string& table, int& count)
{
    count = 0;
    if (m_statement == SQL_NULL_HSTMT)
        return false;
    bool ok = false;
    if (execute("SELECT COUNT(*) FROM " + table) && fetch())
        ok = getInteger(1, count);
    if (!ok)
        count = 0;
    closeCursor();
    return ok;
}

bool OdbcDatabase::selectColumns(const std::string& table, const SqlColumns& columns, SqlRows& rows)
{
    rows.clear();
    if (m_statement == SQL_NULL_HSTMT || columns.empty())
        return false;
    std::vector<std::shared_ptr<SqlResultInterface>> results;
    results.reserve(columns.size());
    std::string statement;
    for (const auto& column : columns) {
        results.push_back(column->createResult());
        if (!statement.empty())
            statement += ",";
        statement += results.back()->m_expression;
    }
    statement += " FROM " + table;
    if (!execute(statement))
        return false;
    // Bound once the result exists: the MariaDB connector keeps the bindings
    // of columns beyond the previous statement's count unwritten when they
    // are made before the execution (its reals and times then read as 0).
    for (std::size_t i = 0; i < results.size(); ++i) {
        SqlResultInterface& r = *results[i];
        if (!succeeded(SQLBindCol(m_statement, static_cast<SQLUSMALLINT>(i + 1), r.m_cType, r.buffer(),
                                  r.m_bufferLength, &r.m_indicator))) {
            SYS_LOG(warning) << "Cannot bind column " << (i + 1) << " of a select from " << table;
            SQLFreeStmt(m_statement, SQL_UNBIND);
            closeCursor();
            return false;
        }
    }
    while (succeeded(SQLFetch(m_statement))) {
        std::vector<SqlValue> row;
        row.reserve(results.size());
        for (const auto& r : results)
            row.push_back(r->toValue());
        rows.push_back(std::move(row));
    }
    SQLFreeStmt(m_statement, SQL_UNBIND);
    closeCursor();
    return true;
}

bool OdbcDatabase::fetch() { return m_statement != SQL_NULL_HSTMT && succeeded(SQLFetch(m_statement)); }

bool OdbcDatabase::getInteger(int column, int& value)
{
    SQLINTEGER v = 0;
    SQLLEN indicator = 0;
    if (!succeeded(SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &v, 0, &indicator))
        || indicator == SQL_NULL_DATA)
        return false;
    value = v;
    return true;
}

bool OdbcDatabase::getDouble(int column, double& value)
{
    double v = 0.0;
    SQLLEN indicator = 0;
    if (!succeeded(SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &v, 0, &indicator))
        || indicator == SQL_NULL_DATA)
        return false;
    value = v;
    return true;
}

bool OdbcDatabase::getText(int column, std::size_t maxBytes, std::string& value)
{
    std::vector<char> buffer(maxBytes + 1, '\0');
    SQLLEN indicator = 0;
    if (!succeeded(SQLGetData(m_statement, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer.data(),
                              static_cast<SQLLEN>(buffer.size()), &indicator))
        || indicator == SQL_NULL_DATA)
        return false;
    buffer.back() = '\0';
    value = buffer.data();
    return true;
}

void OdbcDatabase::closeCursor()
{
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeStmt(m_statement, SQL_CLOSE);
}

std::string OdbcDatabase::dumpDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const char* header)
{
    std::string messages;
    std::string report = header ? header : "";
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {0};
        SQLINTEGER nativeError = 0;
        SQLWCHAR message[256] = {0};
        SQLSMALLINT length = 0;
        if (!succeeded(SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message, 256, &length)))
            break;
        try {
            const std::string text = fromWide(message, static_cast<std::size_t>(std::clamp<int>(length, 0, 255)));
            report += "\n" + fromWide(state, 5) + " (" + std::to_string(nativeError) + "): " + text;
            messages += text + "\n";
        } catch (const OdbcConversionError&) {
            messages += "(diagnostic message is not valid text)\n";
        }
    }
    SYS_LOG(warning) << report;
    return messages;
}

} // namespace tracking::odbc
