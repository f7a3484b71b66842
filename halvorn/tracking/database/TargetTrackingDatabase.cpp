/*
 * Keeps tracked targets, their details, their types and the tracking parameters in a database
 * reached through ODBC. Opening comes first: it connects, then either creates the tables or checks
 * the stored version, and that version later decides the report columns. The other methods build
 * one statement for the current dialect and bind their values by position, so column list, markers
 * and parameters must change together. A query that leaves a cursor open is closed before the next
 * statement runs.
 */
#include "tracking/database/TargetTrackingDatabase.h"

#include <cmath>
#include <cstdlib>

namespace tracking {

using odbc::SqlParameter;

// The change time is left out, so equal settings saved at different times compare equal. Distances
// match when they differ by less than 0.0001: 0.50004 equals 0.5, but 0.501 does not.
bool TrackingParameterSet::operator==(const TrackingParameterSet& o) const
{
    return application == o.application && model == o.model && sensitivity == o.sensitivity
        && minFrames == o.minFrames && std::fabs(minDistance - o.minDistance) < 0.0001;
}

// Version 0 stands for "not known" until open has read or written the real one.
TargetTrackingDatabase::TargetTrackingDatabase() { m_version = DatabaseVersion {0, sql::kNoVersionInfo}; }

// The flags are tested in this order and the first one set wins; with none set the dialect is SQL
// Server.
sql::Dialect TargetTrackingDatabase::dialect() const
{
    if (m_isExcel)
        return sql::Dialect::Excel;
    if (m_isMySql)
        return sql::Dialect::MySql;
    if (m_isSqlite)
        return sql::Dialect::Sqlite;
    return sql::Dialect::SqlServer;
}

// A new database gets its tables and its version row here; an existing one is only checked. On
// false, error holds the reason.
bool TargetTrackingDatabase::open(const odbc::OdbcSettings& settings, bool readOnly, std::string& error)
{
    if (!connect(settings, readOnly, error))
        return false;
    if (m_newDatabase) {
        for (const std::string& statement : sql::createTableStatements(dialect())) {
            if (!execute(statement)) {
                error = "Failed to execute command " + statement;
                dropDatabase();
                return false;
            }
        }
        // Set before the insert, because insertVersionInfo writes whatever m_version holds.
        m_version = DatabaseVersion {sql::kCurrentVersion, sql::kCurrentVersionInfo};
        if (!insertVersionInfo()) {
            error = "Failed to insert version information";
            dropDatabase();
            return false;
        }
        return true;
    }
    // An unreadable version counts as 0. For a writable open that ends in "Version mismatch: 0
    // read from Database", while a read-only open goes on.
    if (!readVersion(m_version))
        m_version = DatabaseVersion {0, sql::kNoVersionInfo};
    // Reading is allowed at any version, since listReportColumns picks its columns by the stored
    // version; writing needs the current one.
    if (m_version.version == sql::kCurrentVersion || readOnly)
        return true;
    error = "Version mismatch: " + std::to_string(m_version.version) + " read from Database, latest is "
        + std::to_string(sql::kCurrentVersion);
    // A refused database must not stay connected, as other methods take the connection as a sign
    // that they may query.
    disconnect();
    return false;
}

// Succeeds only with exactly one row whose version is not null; on failure out is left as it was.
bool TargetTrackingDatabase::readVersion(DatabaseVersion& out)
{
    // The first column's expression carries the SELECT keyword, so it has to stay first in the
    // list.
    odbc::SqlColumns columns {std::make_shared<odbc::SqlDataDefinerInteger>("Version", "SELECT Version"),
                              std::make_shared<odbc::SqlDataDefinerString>("Info", "Info", 256)};
    odbc::SqlRows rows;
    if (!selectColumns("VersionInfo", columns, rows) || rows.size() != 1 || rows[0][0].null)
        return false;
    out.version = static_cast<int>(std::strtoul(rows[0][0].text.c_str(), nullptr, 10));
    out.info = rows[0][1].text;
    return true;
}

bool TargetTrackingDatabase::insertVersionInfo()
{
    return execute("INSERT INTO VersionInfo VALUES(?,?)",
                   {SqlParameter::fromInteger(m_version.version), SqlParameter::fromText(m_version.info)});
}

// Only the success of the query counts, so an empty TargetTypes table still passes. The rows are
// never fetched, hence the explicit closing of the cursor.
bool TargetTrackingDatabase::isValidDatabase()
{
    const bool ok = execute("SELECT * FROM TargetTypes");
    closeCursor();
    return ok;
}

// Without a connection the list comes back empty, whatever the caller passed in.
void TargetTrackingDatabase::listReportColumns(odbc::SqlColumns& columns)
{
    columns.clear();
    if (m_connected)
        columns = sql::targetColumns(dialect(), m_version.version);
}

bool TargetTrackingDatabase::readTargets(const odbc::SqlColumns& columns, odbc::SqlRows& rows)
{
    return selectColumns("Targets", columns, rows);
}

// Appends its columns to the caller's list but queries only the last six, so that number must
// match what trackingParameterColumns returns. Each row therefore holds six values, however long
// the caller's list is.
bool TargetTrackingDatabase::readTrackingParameters(odbc::SqlColumns& columns, odbc::SqlRows& rows)
{
    for (auto& column : sql::trackingParameterColumns())
        columns.push_back(column);
    // Only this view's own columns: a caller's earlier ones belong to another table.
    const odbc::SqlColumns own(columns.end() - 6, columns.end());
    return selectColumns("TrackingParameters", own, rows);
}

// Reads the newest set. For Excel the row count serves as the highest ID, which holds because
// insertTrackingParameters numbers each row count + 1: after three rows the next gets ID 4, and
// the count is then 4 too. Deleting rows by hand would break this.
bool TargetTrackingDatabase::readTrackingParameters(TrackingParameterSet& out)
{
    std::string statement = "SELECT Application,Model,Sensitivity, MinFrames, MinDistance FROM TrackingParameters WHERE ID=";
    odbc::SqlParameters parameters;
    if (m_isExcel) {
        int count = 0;
        if (!countRows("TrackingParameters", count))
            return false;
        statement += "?";
        parameters.push_back(SqlParameter::fromInteger(count));
    } else {
        statement += "(SELECT max(ID) FROM TrackingParameters)";
    }
    if (!execute(statement, parameters))
        return false;
    // With no row to fetch, the result is true and out keeps its values, so a caller can preset
    // defaults. True does not mean that a set was found.
    if (!fetch()) {
        closeCursor();
        return true;
    }
    // The numbers follow the SELECT list. The chain stops at the first failure, with the earlier
    // fields already overwritten.
    const bool ok = getText(1, 100, out.application) && getText(2, 100, out.model) && getInteger(3, out.sensitivity)
        && getInteger(4, out.minFrames) && getDouble(5, out.minDistance);
    closeCursor();
    return ok;
}

// Adds a new row and never changes an old one, so earlier sets remain as a history. In the Excel
// case the ID is supplied here; otherwise it is left out of the statement.
bool TargetTrackingDatabase::insertTrackingParameters(const TrackingParameterSet& set)
{
    const sql::Dialect d = dialect();
    odbc::SqlParameters parameters;
    std::string statement = "INSERT INTO TrackingParameters(";
    if (m_isExcel) {
        int count = 0;
        if (!countRows("TrackingParameters", count))
            return false;
        statement += "ID,";
        parameters.push_back(SqlParameter::fromInteger(static_cast<long long>(count) + 1));
    }
    statement += "Application,Model,Sensitivity,MinFrames,MinDistance,ChangeTime) VALUES(";
    // The ID was the first column named and the first parameter pushed, so its marker has to lead
    // as well.
    if (m_isExcel)
        statement += "?,";
    statement += "?,?,?,?,?," + sql::timeExpression(d) + ")";
    parameters.push_back(SqlParameter::fromText(set.application));
    parameters.push_back(SqlParameter::fromText(set.model));
    parameters.push_back(SqlParameter::fromInteger(set.sensitivity));
    parameters.push_back(SqlParameter::fromInteger(set.minFrames));
    parameters.push_back(SqlParameter::fromReal(set.minDistance));
    // Bound last, to match the time expression, which must hold exactly one marker. That makes six
    // parameters, or seven with the Excel ID.
    parameters.push_back(SqlParameter::fromReal(sql::timeParameter(d, set.changeTime)));
    return execute(statement, parameters);
}

bool TargetTrackingDatabase::readTargetTypes(std::vector<TargetType>& out)
{
    out.clear();
    odbc::SqlColumns columns {std::make_shared<odbc::SqlDataDefinerString>("TypeName", "SELECT TypeName", 100),
                              std::make_shared<odbc::SqlDataDefinerInteger>("TypeID", "TypeID")};
    odbc::SqlRows rows;
    if (!selectColumns("TargetTypes", columns, rows))
        return false;
    // The name was selected before the ID, so row[0] is the name and row[1] the number. Text
    // without leading digits gives ID 0.
    for (const auto& row : rows)
        out.push_back(TargetType {static_cast<int>(std::strtoul(row[1].text.c_str(), nullptr, 10)), row[0].text});
    return true;
}

bool TargetTrackingDatabase::insertTargetType(const TargetType& type)
{
    return execute("INSERT INTO TargetTypes(TypeID,TypeName) VALUES(?,?)",
                   {SqlParameter::fromInteger(type.id), SqlParameter::fromText(type.name)});
}

// Compares the lists position by position and then adds what the model has beyond the stored ones.
// Stored A, B against model A, B, C inserts C; stored A, C fails at the second entry. Extra stored
// types are accepted when the model's list is shorter.
bool TargetTrackingDatabase::syncTargetTypes(const std::vector<TargetType>& modelTypes, std::string& error)
{
    std::vector<TargetType> stored;
    if (!readTargetTypes(stored)) {
        error = "Unable to read target types from database";
        return false;
    }
    const std::size_t common = std::min(stored.size(), modelTypes.size());
    for (std::size_t i = 0; i < common; ++i)
        if (stored[i].name != modelTypes[i].name || stored[i].id != modelTypes[i].id) {
            error = "Mismatch in existing database and model target types ";
            return false;
        }
    for (std::size_t i = stored.size(); i < modelTypes.size(); ++i)
        if (!insertTargetType(modelTypes[i])) {
            error = "Unable to insert new target type";
            return false;
        }
    return true;
}

// Tries base1, base2 and so on until no target has the ID: with T1 and T2 stored, T gives T3.
// Nothing is reserved, so the ID counts as taken only once insertTarget has stored it. Without a
// connection the answer is base0.
std::string TargetTrackingDatabase::makeUniqueTargetId(const std::string& base)
{
    if (!m_connected)
        return base + "0";
    for (unsigned long long n = 1;; ++n) {
        const std::string candidate = base + std::to_string(n);
        // A failing query ends the search with the current candidate; otherwise the loop would go
        // on for as long as queries failed.
        if (!execute("SELECT TargetID FROM Targets WHERE TargetID=?", {SqlParameter::fromText(candidate)}))
            return candidate;
        const bool taken = fetch();
        closeCursor();
        if (!taken)
            return candidate;
    }
}

// Twelve columns take twelve parameters in the same order; the two time expressions stand third
// and fourth, each using one.
bool TargetTrackingDatabase::insertTarget(const TargetSummary& t)
{
    const sql::Dialect d = dialect();
    const std::string time = sql::timeExpression(d);
    return execute("INSERT INTO Targets(TargetID,TypeID,StartTime,EndTime,NumFrames,startX,startY,endX,endY,"
                   "avgWidth,avgHeight,avgProbability) VALUES(?,?,"
                       + time + "," + time + ",?,?,?,?,?,?,?,?)",
                   {SqlParameter::fromText(t.targetId), SqlParameter::fromInteger(t.typeId),
                    SqlParameter::fromReal(sql::timeParameter(d, t.startTime)),
                    SqlParameter::fromReal(sql::timeParameter(d, t.endTime)), SqlParameter::fromInteger(t.numFrames),
                    SqlParameter::fromReal(t.startX), SqlParameter::fromReal(t.startY), SqlParameter::fromReal(t.endX),
                    SqlParameter::fromReal(t.endY), SqlParameter::fromReal(t.avgWidth),
                    SqlParameter::fromReal(t.avgHeight), SqlParameter::fromReal(t.avgProbability)});
}

// Type, start time and start position keep their inserted values. The target ID is bound last
// because its marker is in the WHERE clause at the end.
bool TargetTrackingDatabase::updateTargetSummary(const TargetSummary& t)
{
    const sql::Dialect d = dialect();
    return execute("UPDATE Targets SET EndTime=" + sql::timeExpression(d)
                       + ",NumFrames=?,endX=?,endY=?,avgWidth=?,avgHeight=?,avgProbability=? WHERE TargetID=?",
                   {SqlParameter::fromReal(sql::timeParameter(d, t.endTime)), SqlParameter::fromInteger(t.numFrames),
                    SqlParameter::fromReal(t.endX), SqlParameter::fromReal(t.endY), SqlParameter::fromReal(t.avgWidth),
                    SqlParameter::fromReal(t.avgHeight), SqlParameter::fromReal(t.avgProbability),
                    SqlParameter::fromText(t.targetId)});
}

// The time stands between height and probability, so its parameter is the sixth of seven.
// Probability is bound as an integer here, unlike the average in Targets, which is a real.
bool TargetTrackingDatabase::insertTargetDetail(const TargetDetail& t)
{
    const sql::Dialect d = dialect();
    return execute("INSERT INTO TargetDetails(TargetID,X,Y,Width,Height,DetectTime,Probability) VALUES(?,?,?,?,?,"
                       + sql::timeExpression(d) + ",?)",
                   {SqlParameter::fromText(t.targetId), SqlParameter::fromReal(t.x), SqlParameter::fromReal(t.y),
                    SqlParameter::fromReal(t.width), SqlParameter::fromReal(t.height),
                    SqlParameter::fromReal(sql::timeParameter(d, t.detectTime)), SqlParameter::fromInteger(t.probability)});
}

} // namespace tracking
