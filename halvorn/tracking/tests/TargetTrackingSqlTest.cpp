// The statement texts of the dialects no test server here speaks: the
// golden forms of the workbook and SQL Server dialects, and the MySQL one.

#include "tracking/database/TargetTrackingSql.h"

#include <gtest/gtest.h>

namespace {

using namespace tracking::sql;

TEST(TargetTrackingSql, SchemaPerDialect)
{
    const auto server = createTableStatements(Dialect::SqlServer);
    // The size is asserted first because the checks below index up to the fifth statement.
    ASSERT_EQ(server.size(), 5u);
    EXPECT_EQ(server[0], "CREATE TABLE Targets(TargetID TEXT,TypeID int,StartTime DATETIME(2),EndTime DATETIME(2),"
                         "NumFrames int,startX FLOAT(24),startY FLOAT(24),endX FLOAT(24),endY FLOAT(24),"
                         "avgWidth FLOAT(24),avgHeight FLOAT(24),avgProbability FLOAT(24))");
    EXPECT_EQ(server[1], "CREATE TABLE TargetTypes(TypeID int,TypeName TEXT)");
    EXPECT_EQ(server[2], "CREATE TABLE TargetDetails(TargetID TEXT,X FLOAT(24),Y FLOAT(24),Width FLOAT(24),"
                         "Height FLOAT(24),DetectTime DATETIME(2),Probability int)");
    // The ID column differs most between the dialects: SQL Server numbers it with IDENTITY, MySQL
    // with AUTO_INCREMENT and a separate key clause, and the workbook has a plain int that numbers
    // nothing by itself.
    EXPECT_EQ(server[3], "CREATE TABLE TrackingParameters(ID int IDENTITY(1,1) PRIMARY KEY,Application TEXT,Model TEXT,"
                         "Sensitivity int,MinFrames int,MinDistance FLOAT(24),ChangeTime DATETIME)");
    EXPECT_EQ(server[4], "CREATE TABLE VersionInfo(Version int,Info TEXT)");

    const auto excel = createTableStatements(Dialect::Excel);
    // The workbook form takes FLOAT without a precision and TIMESTAMP for the times.
    EXPECT_EQ(excel[0], "CREATE TABLE Targets(TargetID TEXT,TypeID int,StartTime TIMESTAMP,EndTime TIMESTAMP,"
                        "NumFrames int,startX FLOAT,startY FLOAT,endX FLOAT,endY FLOAT,avgWidth FLOAT,avgHeight FLOAT,"
                        "avgProbability FLOAT)");
    EXPECT_EQ(excel[3], "CREATE TABLE TrackingParameters(ID int,Application TEXT,Model TEXT,Sensitivity int,"
                        "MinFrames int,MinDistance FLOAT,ChangeTime TIMESTAMP)");

    const auto mysql = createTableStatements(Dialect::MySql);
    EXPECT_EQ(mysql[3], "CREATE TABLE TrackingParameters(ID int NOT NULL AUTO_INCREMENT,Application TEXT,Model TEXT,"
                        "Sensitivity int,MinFrames int,MinDistance FLOAT(24),ChangeTime DATETIME,PRIMARY KEY (ID))");
}

TEST(TargetTrackingSql, TimeFormsTakeOneBoundValue)
{
    // Each form holds exactly one placeholder, so a statement binds one value per time whatever
    // the dialect.
    EXPECT_EQ(timeExpression(Dialect::SqlServer), "dateadd(s,?,'19700101 00:00:00:000')");
    EXPECT_EQ(timeExpression(Dialect::MySql), "FROM_UNIXTIME(?)");
    EXPECT_EQ(timeExpression(Dialect::Excel), "?");
    // A workbook time is a day number, and 25569 is 1 January 1970. A day and a half later is
    // 129600 / 86400 = 1.5 days, giving 25570.5. SQL Server gets the seconds unchanged, because
    // its expression does the conversion.
    EXPECT_DOUBLE_EQ(timeParameter(Dialect::Excel, 0.0), 25569.0);
    EXPECT_DOUBLE_EQ(timeParameter(Dialect::Excel, 86400.0 * 1.5), 25570.5);
    EXPECT_DOUBLE_EQ(timeParameter(Dialect::SqlServer, 12.25), 12.25);
}

TEST(TargetTrackingSql, DurationColumnSpeaksEachDialect)
{
    // TIMEDIFF takes the later time first and DATEDIFF the earlier one; with the arguments swapped
    // the durations would come out negative.
    EXPECT_EQ(targetColumns(Dialect::MySql, 1)[3]->m_expression, "(SELECT TIME_TO_SEC(TIMEDIFF(EndTime,StartTime)))");
    EXPECT_EQ(targetColumns(Dialect::SqlServer, 1)[3]->m_expression, "(SELECT DATEDIFF(second,StartTime,EndTime))");
    // The second argument is the schema version. For version 0 the times are picked from
    // TargetDetails, one row per target, which SQL Server limits with TOP 1 and MySQL with LIMIT
    // 1.
    EXPECT_EQ(targetColumns(Dialect::SqlServer, 0)[1]->m_expression,
              "(SELECT TOP 1 DetectTime FROM TargetDetails WHERE TargetID=Targets.TargetID)");
    EXPECT_EQ(targetColumns(Dialect::MySql, 0)[2]->m_expression,
              "(SELECT DetectTime FROM TargetDetails WHERE TargetID=Targets.TargetID ORDER BY DetectTime DESC LIMIT 1)");
    const auto params = trackingParameterColumns();
    ASSERT_EQ(params.size(), 6u);
    // The first expression has to bring the SELECT for the whole list.
    EXPECT_EQ(params[0]->m_expression, "SELECT Application");
    EXPECT_EQ(params[5]->m_title, "Time Changed");
}

} // namespace
