/*
 * Does each dialog request on a local database object, so no connection is shared between calls.
 * The two report reads go through openForReading, which tells a missing database from other
 * failures, while checkConnection opens for writing first. Results come back as plain structs
 * whose flags say how far the work got.
 */
#include "mainwindow/database/TargetDatabaseReads.h"

#include "tracking/database/TargetTrackingDatabase.h"

#include <algorithm>
#include <filesystem>

namespace targetdb {

using tracking::TargetTrackingDatabase;
namespace odbc = tracking::odbc;

namespace {

std::vector<std::string> titlesOf(const odbc::SqlColumns& columns)
{
    std::vector<std::string> titles;
    for (const auto& column : columns)
        titles.push_back(column->m_title);
    return titles;
}

// Opens for reading; a database that the driver made on the way is removed again.
bool openForReading(TargetTrackingDatabase& db, const odbc::OdbcSettings& settings, bool& missing, std::string& error)
{
    missing = false;
    if (!db.open(settings, true, error)) {
        // Reading never creates: a server's database that is not there cannot
        // be selected, and a file-based source's driver refuses a missing file.
        const bool fileSource = db.isSqlite() || db.isExcel();
        // For a file source the file's existence decides. For a server the error must begin with
        // this wording; rfind from position 0 compares the start alone. If the wording changed, a
        // missing database would be reported as an ordinary error.
        missing = fileSource ? !std::filesystem::exists(settings.databaseName)
                             : error.rfind("Unable to create database", 0) == 0;
        return false;
    }
    if (db.isNewDatabase()) {
        db.dropDatabase();
        missing = true;
        return false;
    }
    return true;
}

} // namespace

ConnectionCheck checkConnection(const odbc::OdbcSettings& settings)
{
    ConnectionCheck check;
    TargetTrackingDatabase db;
    if (db.open(settings, false, check.error)) {
        // A new database here exists because of the check itself, so it is dropped before the
        // answer.
        if (db.isNewDatabase()) {
            db.dropDatabase();
            check.outcome = ConnectionCheck::Outcome::Missing;
        } else {
            check.outcome = ConnectionCheck::Outcome::Connected;
        }
        return check;
    }
    // The mismatch is recognised by its text. If opening for reading fails too, that later error
    // replaces the mismatch message.
    if (check.error.find("Version mismatch") != std::string::npos) {
        std::string readError;
        if (db.open(settings, true, readError)) {
            check.outcome = ConnectionCheck::Outcome::ReportingOnly;
            return check;
        }
        check.error = readError;
    }
    check.outcome = ConnectionCheck::Outcome::Failed;
    return check;
}

ReportColumns readReportColumns(const odbc::OdbcSettings& settings)
{
    ReportColumns answer;
    TargetTrackingDatabase db;
    if (!openForReading(db, settings, answer.missing, answer.error))
        return answer;
    // Set before the columns are listed, so an opened database without report columns answers with
    // opened true and no titles.
    answer.opened = true;
    odbc::SqlColumns columns;
    db.listReportColumns(columns);
    answer.titles = titlesOf(columns);
    return answer;
}

Report readReport(const odbc::OdbcSettings& settings, std::vector<int> chosen)
{
    Report report;
    TargetTrackingDatabase db;
    bool missing = false;
    if (!openForReading(db, settings, missing, report.error)) {
        // This replaces whatever openForReading left in the error, which may be empty.
        if (missing)
            report.error = "The database " + settings.databaseName + " does not exist";
        return report;
    }
    odbc::SqlColumns all;
    db.listReportColumns(all);
    if (all.empty()) {
        report.error = "The database has no targets view";
        return report;
    }
    // Adding 0 and then sorting and removing duplicates gives each column once, in the database's
    // order. With four columns, a request for 5, 2, 2 becomes 0, 2, 5, and 5 is then skipped as
    // out of range.
    chosen.push_back(0);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    odbc::SqlColumns columns;
    for (int place : chosen)
        if (place >= 0 && place < static_cast<int>(all.size()))
            columns.push_back(all[static_cast<std::size_t>(place)]);
    if (!db.readTargets(columns, report.targets.rows)) {
        report.error = "Unable to read the targets";
        return report;
    }
    // Titles come from the same filtered list that was read, so headings and cells line up.
    report.targets.titles = titlesOf(columns);
    odbc::SqlColumns parameterColumns;
    if (!db.readTrackingParameters(parameterColumns, report.parameters.rows)) {
        report.error = "Unable to read the tracking parameters";
        return report;
    }
    report.parameters.titles = titlesOf(parameterColumns);
    // Set last: a failure above returns with read false, even if the target rows are already
    // filled in.
    report.read = true;
    return report;
}

} // namespace targetdb
