#pragma once
// The target database: five tables (Targets, TargetTypes, TargetDetails,
// TrackingParameters, VersionInfo) created in a new database, a version
// check on an existing one, the writes of the trained-model tracker and the
// report views. No lock: one thread at a time uses an instance.

#include "tracking/database/TargetTrackingRecords.h"
#include "tracking/database/TargetTrackingSql.h"
#include "tracking/odbc/OdbcDatabase.h"

#include <string>
#include <vector>

namespace tracking {

class TargetTrackingDatabase : public odbc::OdbcDatabase {
public:
    TargetTrackingDatabase();
    ~TargetTrackingDatabase() override = default;

    // Connects, then creates the schema of a new database or checks the
    // version of an existing one (any version is accepted `readOnly`).
    bool open(const odbc::OdbcSettings& settings, bool readOnly, std::string& error) override;
    // The twelve columns of the targets view for this database's version; none while closed.
    void listReportColumns(odbc::SqlColumns& columns) override;
    bool readTargets(const odbc::SqlColumns& columns, odbc::SqlRows& rows) override;
    // Appends the six parameter-view columns and reads every row.
    bool readTrackingParameters(odbc::SqlColumns& columns, odbc::SqlRows& rows) override;
    bool isValidDatabase() override;

    // The newest TrackingParameters row; true and `out` unchanged when there is none.
    bool readTrackingParameters(TrackingParameterSet& out);
    bool insertTrackingParameters(const TrackingParameterSet& set);
    bool readTargetTypes(std::vector<TargetType>& out);
    bool insertTargetType(const TargetType& type);
    bool syncTargetTypes(const std::vector<TargetType>& modelTypes, std::string& error);
    std::string makeUniqueTargetId(const std::string& base);
    bool insertTarget(const TargetSummary& target);
    bool insertTargetDetail(const TargetDetail& detail);
    bool updateTargetSummary(const TargetSummary& target);

    const DatabaseVersion& version() const { return m_version; }
    sql::Dialect dialect() const;

private:
    bool readVersion(DatabaseVersion& out);
    bool insertVersionInfo();

    DatabaseVersion m_version;
};

} // namespace tracking
