#pragma once
// The statement texts of the target database in each SQL dialect: the
// schema, the time form and the report views. Every value enters a
// statement through a parameter marker; a time form is an expression
// around one marker that takes seconds since 1970 (a day number for a
// workbook).

#include "tracking/odbc/SqlColumnBinders.h"

#include <string>
#include <vector>

namespace tracking::sql {

enum class Dialect { Excel, MySql, Sqlite, SqlServer };

// Targets, TargetTypes, TargetDetails, TrackingParameters, VersionInfo.
std::vector<std::string> createTableStatements(Dialect dialect);
std::string timeExpression(Dialect dialect);
// The value bound to a time form's marker.
double timeParameter(Dialect dialect, double unixSeconds);

// The targets view: summary columns (any version but 0) or computed from
// TargetDetails (version 0).
odbc::SqlColumns targetColumns(Dialect dialect, int version);
odbc::SqlColumns trackingParameterColumns();

extern const char* const kCurrentVersionInfo;
extern const char* const kNoVersionInfo;
constexpr int kCurrentVersion = 1;

} // namespace tracking::sql
