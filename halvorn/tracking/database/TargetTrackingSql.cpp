/*
 * Builds the SQL text of the target database as plain strings, without touching a connection. The
 * dialect passed in picks the wording, so one database needs the same dialect in every call. A
 * write pairs two results: the time expression goes into the statement, and the time parameter is
 * the number bound to its marker. The report views are ordered lists of column definers whose
 * first expression carries the SELECT keyword, so the order of a list is part of the statement.
 */
#include "tracking/database/TargetTrackingSql.h"

namespace tracking::sql {

const char* const kCurrentVersionInfo = "Expanded Targets table to contain more information for faster data retrieval";
const char* const kNoVersionInfo = "Origianl database with no version info.";

namespace {

// The tail follows the last column with no separator, so it has to bring its own comma: columns "A
// int" and "B int" with the tail ",PRIMARY KEY (A)" give "(A int,B int,PRIMARY KEY (A))".
std::string table(const std::string& name, const std::vector<std::string>& columns, const std::string& tail = {})
{
    std::string text = "CREATE TABLE " + name + "(";
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += (i ? "," : "") + columns[i];
    return text + tail + ")";
}

// The first and the latest detection of a target, and a duration in seconds.
std::string detailFirst(Dialect d, const std::string& column)
{
    // MySQL and SQLite limit the rows with LIMIT at the end, the other two with TOP after SELECT.
    // Targets.TargetID refers to the row of the outer query, so the text works only inside a
    // SELECT from Targets.
    if (d == Dialect::MySql || d == Dialect::Sqlite)
        return "(SELECT " + column + " FROM TargetDetails WHERE TargetID=Targets.TargetID LIMIT 1)";
    return "(SELECT TOP 1 " + column + " FROM TargetDetails WHERE TargetID=Targets.TargetID)";
}

// Sorting by DetectTime downwards puts the latest detection on top, and the limit of one row keeps
// just that one.
std::string detailLast(Dialect d, const std::string& column)
{
    if (d == Dialect::MySql || d == Dialect::Sqlite)
        return "(SELECT " + column
            + " FROM TargetDetails WHERE TargetID=Targets.TargetID ORDER BY DetectTime DESC LIMIT 1)";
    return "(SELECT TOP 1 " + column + " FROM TargetDetails WHERE TargetID=Targets.TargetID ORDER BY DetectTime DESC)";
}

// Both arguments are SQL expressions, a column name or a whole subquery, and are pasted in as they
// stand. The order matters: TIMEDIFF takes the end first, DATEDIFF the start first.
std::string secondsBetween(Dialect d, const std::string& start, const std::string& end)
{
    switch (d) {
    case Dialect::MySql: return "(SELECT TIME_TO_SEC(TIMEDIFF(" + end + "," + start + ")))";
    case Dialect::Sqlite:
        // julianday counts days, hence the factor 86400. The rounding comes before the cast
        // because the cast cuts off decimals: a difference computed as 89.99998 would otherwise
        // become 89 instead of 90.
        return "(SELECT CAST(ROUND((julianday(" + end + ")-julianday(" + start + "))*86400) AS INTEGER))";
    case Dialect::Excel: return "(DATEDIFF('s'," + start + "," + end + "))";
    case Dialect::SqlServer: break;
    }
    return "(SELECT DATEDIFF(second," + start + "," + end + "))";
}

} // namespace

// The statements are independent of each other, as no table declares a foreign key.
std::vector<std::string> createTableStatements(Dialect d)
{
    const bool excel = d == Dialect::Excel;
    // In MySQL the 2 keeps hundredths of a second, which plain DATETIME would drop.
    const std::string time = excel ? "TIMESTAMP" : "DATETIME(2)";
    const std::string real = excel ? "FLOAT" : "FLOAT(24)";
    std::vector<std::string> out;
    out.push_back(table("Targets", {"TargetID TEXT", "TypeID int", "StartTime " + time, "EndTime " + time,
                                    "NumFrames int", "startX " + real, "startY " + real, "endX " + real,
                                    "endY " + real, "avgWidth " + real, "avgHeight " + real,
                                    "avgProbability " + real}));
    out.push_back(table("TargetTypes", {"TypeID int", "TypeName TEXT"}));
    out.push_back(table("TargetDetails", {"TargetID TEXT", "X " + real, "Y " + real, "Width " + real,
                                          "Height " + real, "DetectTime " + time, "Probability int"}));
    // The dialects differ most in the ID column. Three of them number new rows themselves; the
    // Excel column is a plain int, so there an ID has to come from the insert.
    std::string id;
    std::string tail;
    switch (d) {
    case Dialect::Excel: id = "ID int"; break;
    case Dialect::MySql:
        id = "ID int NOT NULL AUTO_INCREMENT";
        // The key is a clause of its own here, placed after the last column through the tail.
        tail = ",PRIMARY KEY (ID)";
        break;
    // SQLite accepts AUTOINCREMENT only on a column spelt INTEGER PRIMARY KEY, so "int" would not
    // do here.
    case Dialect::Sqlite: id = "ID INTEGER PRIMARY KEY AUTOINCREMENT"; break;
    case Dialect::SqlServer: id = "ID int IDENTITY(1,1) PRIMARY KEY"; break;
    }
    const std::string changeTime = excel ? "TIMESTAMP" : "DATETIME";
    out.push_back(table("TrackingParameters", {id, "Application TEXT", "Model TEXT", "Sensitivity int",
                                               "MinFrames int", "MinDistance " + real, "ChangeTime " + changeTime},
                        tail));
    out.push_back("CREATE TABLE VersionInfo(Version int,Info TEXT)");
    return out;
}

std::string timeExpression(Dialect d)
{
    switch (d) {
    // The marker stands bare because timeParameter has already turned the seconds into a day
    // number.
    case Dialect::Excel: return "?";
    case Dialect::MySql: return "FROM_UNIXTIME(?)";
    // %f writes the seconds with their fraction. The resulting text sorts in time order and can be
    // read by julianday, on which the ordering and the duration of the views depend.
    case Dialect::Sqlite: return "strftime('%Y-%m-%d %H:%M:%f',?,'unixepoch')";
    case Dialect::SqlServer: break;
    }
    return "dateadd(s,?,'19700101 00:00:00:000')";
}

double timeParameter(Dialect d, double unixSeconds)
{
    // 25569 is the day number of 1970-01-01, and a day has 86400 seconds: 43200 s gives 0.5 +
    // 25569 = 25569.5, noon of that day.
    return d == Dialect::Excel ? unixSeconds / 86400.0 + 25569.0 : unixSeconds;
}

// Both branches give the same twelve titles in the same order, so a reader of the report need not
// know the version. A column added to one branch has to be added to the other.
odbc::SqlColumns targetColumns(Dialect d, int version)
{
    using namespace odbc;
    SqlColumns c;
    auto text = [&](const char* title, std::string e) { c.push_back(std::make_shared<SqlDataDefinerString>(title, e, 100)); };
    auto time = [&](const char* title, std::string e) { c.push_back(std::make_shared<SqlDataDefinerTimestamp>(title, e)); };
    auto integer = [&](const char* title, std::string e) { c.push_back(std::make_shared<SqlDataDefinerInteger>(title, e)); };
    auto real = [&](const char* title, std::string e) { c.push_back(std::make_shared<SqlDataDefinerDouble>(title, e, 2)); };
    text("TargetID", "SELECT TargetID");
    if (version != 0) {
        time("Start Time", "StartTime");
        time("End Time", "EndTime");
        integer("Duration (secs)", secondsBetween(d, "StartTime", "EndTime"));
        integer("Number of Frames", "NumFrames");
        real("Start X", "startX");
        real("Start Y", "startY");
        real("End X", "endX");
        real("End Y", "endY");
        real("Average Width", "avgWidth");
        real("Average Height", "avgHeight");
        real("Average Detection Probability", "avgProbability");
        return c;
    }
    // Version 0 has no summary columns to rely on, so each value is a subquery over the target's
    // details. The two time texts are used again inside the duration, which makes it the
    // difference of the very times shown.
    const std::string first = detailFirst(d, "DetectTime");
    const std::string last = detailLast(d, "DetectTime");
    time("Start Time", first);
    time("End Time", last);
    integer("Duration (secs)", secondsBetween(d, first, last));
    // A target without details counts 0 here, while the averages below become NULL.
    integer("Number of Frames", "(SELECT COUNT(*) FROM TargetDetails WHERE TargetID=Targets.TargetID) AS Total");
    real("Start X", detailFirst(d, "X"));
    real("Start Y", detailFirst(d, "Y"));
    real("End X", detailLast(d, "X"));
    real("End Y", detailLast(d, "Y"));
    real("Average Width", "(SELECT AVG(Width) FROM TargetDetails WHERE TargetID=Targets.TargetID)");
    real("Average Height", "(SELECT AVG(Height) FROM TargetDetails WHERE TargetID=Targets.TargetID)");
    real("Average Detection Probability", "(SELECT AVG(Probability) FROM TargetDetails WHERE TargetID=Targets.TargetID)");
    return c;
}

// As in the targets view, only the first expression carries SELECT; another column put in front
// would have to take it over.
odbc::SqlColumns trackingParameterColumns()
{
    using namespace odbc;
    return {std::make_shared<SqlDataDefinerString>("Application", "SELECT Application", 100),
            std::make_shared<SqlDataDefinerString>("Model", "Model", 100),
            std::make_shared<SqlDataDefinerInteger>("Sensitivity", "Sensitivity"),
            std::make_shared<SqlDataDefinerInteger>("Minimum Frames", "MinFrames"),
            std::make_shared<SqlDataDefinerDouble>("Minimum Distance", "MinDistance", 2),
            std::make_shared<SqlDataDefinerTimestamp>("Time Changed", "ChangeTime")};
}

} // namespace tracking::sql
