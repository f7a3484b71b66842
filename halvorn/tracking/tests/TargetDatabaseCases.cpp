// The target database on a real database engine: each program that links
// these cases instantiates them for its engine (an SQLite file, a MariaDB
// server).

#include "DatabaseEngine.h"

#include "tracking/database/TargetTrackingDatabase.h"

#include <gtest/gtest.h>

namespace {

using tracking::TargetTrackingDatabase;
using tracking::odbc::OdbcSettings;
using tracking::odbc::SqlColumns;
using tracking::odbc::SqlRows;
using trackingtest::RawDatabase;
using trackingtest::TargetDatabaseTest;

// The false asks for a writable open, which makes the database when it is missing. An ASSERT in a
// helper returns from the helper alone, so after a failed open the test body still runs on, with a
// closed database.
void openWritable(TargetTrackingDatabase& db, const OdbcSettings& settings)
{
    std::string error;
    ASSERT_TRUE(db.open(settings, false, error)) << error;
}

// A database of the given shape, made without the class's schema.
void makeLegacy(const OdbcSettings& settings, const std::vector<std::string>& statements)
{
    RawDatabase raw;
    std::string error;
    ASSERT_TRUE(raw.connect(settings, false, error)) << error;
    // The statements run in the order given, so a table has to be listed before the rows that go
    // into it.
    for (const auto& s : statements)
        ASSERT_TRUE(raw.execute(s)) << s;
}


TEST_P(TargetDatabaseTest, NewDatabaseGetsTheSchemaAndVersionOneAndReopensWithoutCreating)
{
    {
        // The inner block ends the first object before the second one opens the same settings, so
        // the reopening sees only what was stored.
        TargetTrackingDatabase db;
        openWritable(db, settings);
        EXPECT_TRUE(db.isNewDatabase());
        EXPECT_EQ(db.version().version, 1);
        SqlColumns columns;
        SqlRows rows;
        // The first column's expression carries the word SELECT and the later ones are bare, since
        // together they form one select list.
        EXPECT_TRUE(db.selectColumns("VersionInfo",
                                     {std::make_shared<tracking::odbc::SqlDataDefinerInteger>("V", "SELECT Version"),
                                      std::make_shared<tracking::odbc::SqlDataDefinerString>("I", "Info", 256)},
                                     rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].text, "1");
        EXPECT_EQ(rows[0][1].text, "Expanded Targets table to contain more information for faster data retrieval");
        for (const char* table : {"Targets", "TargetTypes", "TargetDetails", "TrackingParameters"}) {
            // Starting from -1 lets a count that was never written fail the check for 0.
            int count = -1;
            EXPECT_TRUE(db.countRows(table, count)) << table;
            EXPECT_EQ(count, 0) << table;
        }
    }
    TargetTrackingDatabase again;
    openWritable(again, settings);
    // Had the second open made the schema again, this flag would be true; version 1 now has to
    // come from the stored row.
    EXPECT_FALSE(again.isNewDatabase());
    EXPECT_EQ(again.version().version, 1);
}

TEST_P(TargetDatabaseTest, UnknownOrDifferentlyCasedSourceIsRefusedWithNoHandlesLeft)
{
    TargetTrackingDatabase db;
    std::string error;
    settings.dsnName = "TARGETS";
    EXPECT_FALSE(db.open(settings, false, error));
    EXPECT_EQ(error, "Invalid data source TARGETS");
    EXPECT_FALSE(db.isConnected());
    // After a refused open the object has to turn statements down instead of using a handle that
    // was never connected.
    EXPECT_FALSE(db.execute("SELECT 1"));
    EXPECT_FALSE(engine->databaseExists());
}

TEST_P(TargetDatabaseTest, VersionChecksOfExistingDatabases)
{
    // The version is the number the open is expected to report. It is 0 both without a VersionInfo
    // table and with more than one row in it, even when the rows agree on 1.
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        int version;
    };
    const std::string types = "CREATE TABLE TargetTypes(TypeID int,TypeName TEXT)";
    const std::string targets = "CREATE TABLE Targets(TargetID TEXT)";
    const std::string versions = "CREATE TABLE VersionInfo(Version int,Info TEXT)";
    const std::vector<Case> cases = {
        {"no version table", {types, targets}, 0},
        {"two version rows", {types, targets, versions, "INSERT INTO VersionInfo VALUES(1,'a')", "INSERT INTO VersionInfo VALUES(1,'b')"}, 0},
        {"version 2", {types, targets, versions, "INSERT INTO VersionInfo VALUES(2,'later')"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty start: the tables left by the case before would make its CREATE
        // TABLE statements fail.
        engine->removeDatabase();
        makeLegacy(settings, c.statements);
        TargetTrackingDatabase db;
        std::string error;
        // A writable open refuses older and newer databases alike; the third case gives "Version
        // mismatch: 2 read from Database, latest is 1".
        EXPECT_FALSE(db.open(settings, false, error));
        EXPECT_EQ(error, "Version mismatch: " + std::to_string(c.version) + " read from Database, latest is 1");
        EXPECT_FALSE(db.isConnected());

        error.clear();
        // The same object is used again after the refusal. Reading accepts any of these versions,
        // so a refused open must leave nothing behind that blocks the next one.
        ASSERT_TRUE(db.open(settings, true, error)) << error;
        EXPECT_EQ(db.version().version, c.version);
        if (c.version == 0) {
            EXPECT_EQ(db.version().info, "Origianl database with no version info.");
        }
        SqlColumns columns;
        db.listReportColumns(columns);
        ASSERT_EQ(columns.size(), 12u);
        EXPECT_EQ(columns[1]->m_title, "Start Time");
        // With version 0 the start time is looked up in TargetDetails; with any other version here
        // it comes without that table. For version 2 the search finds nothing, so both sides are
        // false and the check holds.
        EXPECT_EQ(columns[1]->m_expression.find("TargetDetails") != std::string::npos, c.version == 0);
    }
}

TEST_P(TargetDatabaseTest, ExistingDatabaseWithoutTargetTypesIsInvalid)
{
    // The database exists but lacks TargetTypes. That is reported as an invalid database, not as a
    // version mismatch, although there is no version table either.
    makeLegacy(settings, {"CREATE TABLE Other(a int)"});
    TargetTrackingDatabase db;
    std::string error;
    EXPECT_FALSE(db.open(settings, false, error));
    EXPECT_EQ(error, "Invalid database " + settings.databaseName);
}

TEST_P(TargetDatabaseTest, ReadingNeverCreatesAMissingDatabase)
{
    TargetTrackingDatabase db;
    std::string error;
    EXPECT_FALSE(db.open(settings, true, error));
    // Any error text will do here; what matters is that the failed open says something and leaves
    // no database behind.
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine->databaseExists());
}

TEST_P(TargetDatabaseTest, TargetTypesSyncInModelOrderAndRefuseAMismatch)
{
    TargetTrackingDatabase db;
    openWritable(db, settings);
    std::string error;
    ASSERT_TRUE(db.syncTargetTypes({{0, "a"}, {1, "b"}, {2, "c"}}, error)) << error;
    std::vector<tracking::TargetType> stored;
    ASSERT_TRUE(db.readTargetTypes(stored));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].id, 2);
    EXPECT_EQ(stored[2].name, "c");

    // A model that knows fewer types is accepted as long as its ids and names agree with the
    // stored ones. The third row stays, hence the count of 3.
    EXPECT_TRUE(db.syncTargetTypes({{0, "a"}, {1, "b"}}, error));
    int count = 0;
    ASSERT_TRUE(db.countRows("TargetTypes", count));
    EXPECT_EQ(count, 3);

    // The same names under swapped ids are refused: id 0 is stored as "a" and the model calls it
    // "b". Accepting this would give stored targets the wrong type name.
    EXPECT_FALSE(db.syncTargetTypes({{0, "b"}, {1, "a"}}, error));
    EXPECT_EQ(error, "Mismatch in existing database and model target types ");
}

TEST_P(TargetDatabaseTest, TargetIdsAreUniqueAndQuotesInNamesStayData)
{
    TargetTrackingDatabase closed;
    // Without a connection there are no stored targets to go by, and the suffix is 0. On an open,
    // empty table it starts at 1, and at 2 once the first id has been inserted.
    EXPECT_EQ(closed.makeUniqueTargetId("diver"), "diver0");

    TargetTrackingDatabase db;
    openWritable(db, settings);
    // The quote would end a string literal if the name were pasted into the SQL text. The id
    // lookup and the insert both have to pass it as a value; the count of 1 below shows that the
    // table survived.
    const std::string base = "it's'); DROP TABLE Targets; --";
    const std::string first = db.makeUniqueTargetId(base);
    EXPECT_EQ(first, base + "1");
    tracking::TargetSummary t;
    t.targetId = first;
    ASSERT_TRUE(db.insertTarget(t));
    EXPECT_EQ(db.makeUniqueTargetId(base), base + "2");
    int count = 0;
    ASSERT_TRUE(db.countRows("Targets", count));
    EXPECT_EQ(count, 1);
}

TEST_P(TargetDatabaseTest, TrackingParametersRoundTripAndCompare)
{
    TargetTrackingDatabase db;
    openWritable(db, settings);
    tracking::TrackingParameterSet read;
    // Reading an empty table succeeds and leaves the caller's set as it was, which this marker
    // shows.
    read.application = "unchanged";
    ASSERT_TRUE(db.readTrackingParameters(read));
    EXPECT_EQ(read.application, "unchanged");

    tracking::TrackingParameterSet first {"Trained Model", std::string(150, 'm'), 40, 3, 1.25, 1.5e9};
    tracking::TrackingParameterSet second {"Trained Model", "model.zip", 55, 4, 1.00005, 1.5e9 + 60};
    ASSERT_TRUE(db.insertTrackingParameters(first));
    ASSERT_TRUE(db.insertTrackingParameters(second));
    // With two sets stored, the one inserted last is read.
    ASSERT_TRUE(db.readTrackingParameters(read));
    EXPECT_EQ(read.model, "model.zip");
    EXPECT_EQ(read.sensitivity, 55);
    EXPECT_EQ(read.minFrames, 4);
    tracking::TrackingParameterSet near = second;
    near.minDistance = 1.0;
    // Distances are compared with a tolerance: 1.00005 against 1.0 is 0.00005 apart and counts as
    // equal, while the 0.0002 below does not.
    EXPECT_EQ(read, near);
    near.minDistance = 1.00025;   // 0.0002 apart
    EXPECT_NE(read, near);

    // The six parameter columns are added behind the one already in the list, which makes 7. The
    // rows hold those six alone, so index 0 is the application and index 5 the time.
    SqlColumns columns {std::make_shared<tracking::odbc::SqlDataDefinerString>("x", "SELECT x", 10)};
    SqlRows rows;
    ASSERT_TRUE(db.readTrackingParameters(columns, rows));
    ASSERT_EQ(columns.size(), 7u);
    ASSERT_EQ(rows.size(), 2u);
    // The 150-byte model name comes back through a 100-byte buffer.
    EXPECT_EQ(rows[0][1].text, std::string(99, 'm'));
    EXPECT_EQ(rows[1][2].text, "55");
    EXPECT_EQ(rows[0][4].text, "1.25");
    // The stored 1.00005 is shown with two decimals.
    EXPECT_EQ(rows[1][4].text, "1.00");
    EXPECT_EQ(rows[0][5].text, "2017/07/14 02:40:00.00");
    EXPECT_EQ(rows[1][5].text, "2017/07/14 02:41:00.00");
}

// A select with more columns than the one before it on the same statement
// handle: every column is filled, whichever kind and place.
TEST_P(TargetDatabaseTest, EachSelectFillsAllItsColumnsWhateverCameBefore)
{
    TargetTrackingDatabase db;
    openWritable(db, settings);
    ASSERT_TRUE(db.insertTrackingParameters({"Click and Track", "none", 61, 7, 2.5, 1.5e9}));
    using namespace tracking::odbc;
    // The selects grow from one to two to five columns, and the timestamp moves from first to
    // second to last place. A column binding left over from an earlier select would show up as a
    // wrong or empty text.
    const std::vector<SqlColumns> selects {
        {std::make_shared<SqlDataDefinerTimestamp>("t", "SELECT ChangeTime")},
        {std::make_shared<SqlDataDefinerDouble>("d", "SELECT MinDistance", 2),
         std::make_shared<SqlDataDefinerTimestamp>("t", "ChangeTime")},
        {std::make_shared<SqlDataDefinerInteger>("s", "SELECT Sensitivity"),
         std::make_shared<SqlDataDefinerString>("m", "Model", 10),
         std::make_shared<SqlDataDefinerInteger>("f", "MinFrames"),
         std::make_shared<SqlDataDefinerDouble>("d", "MinDistance", 1),
         std::make_shared<SqlDataDefinerTimestamp>("t", "ChangeTime")},
    };
    const std::vector<std::vector<std::string>> expected {
        {"2017/07/14 02:40:00.00"},
        {"2.50", "2017/07/14 02:40:00.00"},
        {"61", "none", "7", "2.5", "2017/07/14 02:40:00.00"},
    };
    for (std::size_t i = 0; i < selects.size(); ++i) {
        SqlRows rows;
        ASSERT_TRUE(db.selectColumns("TrackingParameters", selects[i], rows));
        ASSERT_EQ(rows.size(), 1u);
        // Comparing whole lists of texts checks the number of columns along with their contents.
        std::vector<std::string> texts;
        for (const SqlValue& v : rows[0])
            texts.push_back(v.text);
        EXPECT_EQ(texts, expected[i]) << "select " << i;
    }
}

TEST_P(TargetDatabaseTest, TargetsViewShowsSummaryAndNullsAsNull)
{
    TargetTrackingDatabase db;
    openWritable(db, settings);
    tracking::TargetSummary t;
    t.targetId = "fish1";
    t.typeId = 2;
    t.startTime = 1552000000.0;
    t.endTime = 1552000000.0;
    t.numFrames = 1;
    t.startX = 1.5;
    t.startY = -2.25;
    ASSERT_TRUE(db.insertTarget(t));
    // The target ends 12.25 seconds after its start, and the duration column below shows the whole
    // seconds, 12.
    t.endTime = 1552000012.25;
    t.numFrames = 7;
    t.endX = 3.14159;
    t.avgProbability = 87.5;
    ASSERT_TRUE(db.updateTargetSummary(t));
    // This detection is a quarter second later than the summary's end. The view must still show
    // 52.25, so the end time comes from the Targets row and not from the details.
    ASSERT_TRUE(db.insertTargetDetail({"fish1", 1.0, 2.0, 0.5, 0.25, 1552000012.5, 90}));
    // Only the id is given, so the other columns of this row are NULL.
    ASSERT_TRUE(db.execute("INSERT INTO Targets(TargetID) VALUES(?)", {tracking::odbc::SqlParameter::fromText("bare")}));

    SqlColumns columns;
    db.listReportColumns(columns);
    SqlRows rows;
    ASSERT_TRUE(db.readTargets(columns, rows));
    ASSERT_EQ(rows.size(), 2u);
    const auto& row = rows[0];
    EXPECT_EQ(row[0].text, "fish1");
    EXPECT_EQ(row[1].text, "2019/03/07 23:06:40.00");
    EXPECT_EQ(row[2].text, "2019/03/07 23:06:52.25");
    EXPECT_EQ(row[3].text, "12");
    EXPECT_EQ(row[3].type, 2);
    EXPECT_EQ(row[4].text, "7");
    EXPECT_EQ(row[5].text, "1.50");
    EXPECT_EQ(row[6].text, "-2.25");
    EXPECT_EQ(row[7].text, "3.14");
    EXPECT_EQ(row[7].type, 1);
    EXPECT_EQ(row[11].text, "87.50");
    // The second target has no summary: its columns are NULL, not the first row's values.
    for (std::size_t i = 1; i < rows[1].size(); ++i) {
        // Column 0 is left out because it holds the id. The null flag is checked next to the text,
        // since an empty text alone could also be a stored empty string.
        EXPECT_TRUE(rows[1][i].null) << i;
        EXPECT_EQ(rows[1][i].text, "") << i;
    }
}

TEST_P(TargetDatabaseTest, DropRemovesTheDatabaseOfTheLastConnection)
{
    TargetTrackingDatabase db;
    openWritable(db, settings);
    // Without this check the absence at the end would prove nothing. The drop takes no name: it
    // works from the connection that is open, and closes it.
    ASSERT_TRUE(engine->databaseExists());
    db.dropDatabase();
    EXPECT_FALSE(db.isConnected());
    EXPECT_FALSE(engine->databaseExists());
}

} // namespace
