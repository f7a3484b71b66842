#pragma once
// What the database dialogs ask of the target database, each as one whole
// piece of work on a connection of its own (run on the dialogs' worker).
// Columns of a report are chosen by their place in the database's own list
// of report columns, so no name from outside ever reaches a statement.

#include "tracking/odbc/OdbcSettings.h"
#include "tracking/odbc/SqlColumnBinders.h"

#include <string>
#include <vector>

namespace targetdb {

struct ConnectionCheck {
    enum class Outcome {
        Connected,       // an existing database of this version
        Missing,         // no such database yet: the check made one and removed it again
        ReportingOnly,   // another version's database: it can be read, not written
        Failed
    };
    Outcome outcome = Outcome::Failed;
    std::string error;
};

// Opens the database for writing as the tracker would, removing one the
// attempt created, and retries for reading after a version mismatch.
ConnectionCheck checkConnection(const tracking::odbc::OdbcSettings& settings);

struct ReportColumns {
    bool opened = false;
    bool missing = false;   // the database does not exist (nothing is left behind)
    std::string error;
    std::vector<std::string> titles;
};

// The titles of the targets view's columns, the database opened for reading.
ReportColumns readReportColumns(const tracking::odbc::OdbcSettings& settings);

struct ReportTable {
    std::vector<std::string> titles;
    tracking::odbc::SqlRows rows;
};

struct Report {
    bool read = false;
    std::string error;
    ReportTable targets;
    ReportTable parameters;
};

// The targets with the columns at the places `chosen` (the first column is
// always read; places outside the list are ignored) and the history of the
// tracking parameters.
Report readReport(const tracking::odbc::OdbcSettings& settings, std::vector<int> chosen);

} // namespace targetdb
