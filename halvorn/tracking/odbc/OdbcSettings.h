#pragma once
// The connection settings of a target database: which data source, which
// database (or file), and the account. Saving writes the password only as a
// reference to the user's secret store (see application/secrets).

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace tracking::odbc {

struct OdbcSettings {
    std::string dsnName;
    std::string databaseName;   // for a file-based source (workbook, SQLite) the file path
    std::string userName;
    std::string password;
    std::string hostName = "localhost";
    int port = 0;
    std::string version = "1.0";

    bool operator==(const OdbcSettings& other) const;
    bool operator!=(const OdbcSettings& other) const { return !(*this == other); }

    // Adds a child "odbc_settings" holding every field, the password as its
    // secret-store reference (and none when it is empty).
    void save(boost::property_tree::ptree& node) const;
    // Without a child "odbc_settings" nothing changes; a missing or
    // unreadable key keeps its field. A password reference is turned back
    // into the password; one stored in the clear by an older file is taken as it stands.
    void load(const boost::property_tree::ptree& node);
};

using DatabaseSettings = OdbcSettings;

} // namespace tracking::odbc
