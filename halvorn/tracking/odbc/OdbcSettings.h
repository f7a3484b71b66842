#pragma once
// The connection settings of a target database: which data source, which
// database (or file), and the account. Saving writes the password only as a
// reference to the user's secret store (see application/secrets).

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <string>

class QObject;

namespace tracking::odbc {

struct OdbcSettings {
    std::string dsnName;
    std::string databaseName;   // for a file-based source (workbook, SQLite) the file path
    std::string userName;
    // The password, or (read from a project) its secret-store reference,
    // which the connection turns back into the password: reading a project
    // never waits for the secret store.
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
    // unreadable key keeps its field. A password reference is kept as it
    // stands, and so is one stored in the clear by an older file.
    void load(const boost::property_tree::ptree& node);
};

using DatabaseSettings = OdbcSettings;

// The password of `settings` in the clear: a reference is looked up in the
// secret store, waiting for its answer (worker threads: a connection is made
// on one).
std::string clearPassword(const OdbcSettings& settings);

// The same asked on the GUI thread: `answer` gets the password once the store
// has answered (at once when it is no reference), unless `receiver` has gone.
void clearPasswordLater(const OdbcSettings& settings, const QObject* receiver,
                        std::function<void(const std::string& password)> answer);

// Whether the password of `settings` is a reference still to be looked up.
bool holdsPasswordReference(const OdbcSettings& settings);

} // namespace tracking::odbc
