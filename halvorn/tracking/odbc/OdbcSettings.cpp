/*
 * Carries the connection settings to and from a property tree and turns the stored password into
 * one that can be used. The password field may hold clear text or a secret-store reference: saving
 * swaps clear text for a reference, loading leaves the field as read, and the two lookup functions
 * resolve it on demand, one returning the answer and the other passing it to a callback. Name and
 * description are built from the settings by the same two helpers throughout.
 */
#include "tracking/odbc/OdbcSettings.h"

#include "application/secrets/SecretSettings.h"

#include <boost/property_tree/ptree.hpp>

namespace tracking::odbc {

namespace {

// One secret-store item per data source, database and account.
QString secretName(const OdbcSettings& s)
{
    // Data source "plant", database "line1" and user "op" give "tracking/odbc/plant/line1/op".
    return QStringLiteral("tracking/odbc/") + QString::fromStdString(s.dsnName) + QLatin1Char('/')
        + QString::fromStdString(s.databaseName) + QLatin1Char('/') + QString::fromStdString(s.userName);
}

QString secretDescription(const OdbcSettings& s)
{
    return QStringLiteral("Password of the target database ") + QString::fromStdString(s.dsnName);
}

} // namespace

bool OdbcSettings::operator==(const OdbcSettings& other) const
{
    // The password is compared as stored, so a reference and the clear text it stands for count as
    // different.
    return dsnName == other.dsnName && databaseName == other.databaseName && userName == other.userName
        && password == other.password && version == other.version;
}

void OdbcSettings::save(boost::property_tree::ptree& node) const
{
    // add_child appends even when the key already exists, so the node passed in should not hold
    // such a child yet.
    boost::property_tree::ptree& child = node.add_child("odbc_settings", boost::property_tree::ptree());
    child.put("odbc_dsn_name", dsnName);
    child.put("odbc_database_or_file_name", databaseName);
    child.put("odbc_user_name", userName);
    // A reference is written back unchanged; passing it to keepSecret would store the reference
    // text itself as the password. An empty password writes no key at all.
    if (holdsPasswordReference(*this))
        child.put("odbc_password", password);
    else if (!password.empty())
        child.put("odbc_password",
                  appsecrets::keepSecret(secretName(*this), secretDescription(*this), QString::fromStdString(password))
                      .toStdString());
    child.put("odbc_hostname", hostName);
    child.put("odbc_port", port);
    child.put("odbc_version", version);
}

void OdbcSettings::load(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional("odbc_settings");
    if (!child)
        return;
    // Each field is its own default, so a port stored as "abc" leaves the port as it was.
    dsnName = child->get("odbc_dsn_name", dsnName);
    databaseName = child->get("odbc_database_or_file_name", databaseName);
    userName = child->get("odbc_user_name", userName);
    password = child->get("odbc_password", password);
    hostName = child->get("odbc_hostname", hostName);
    port = child->get("odbc_port", port);
    version = child->get("odbc_version", version);
}

std::string clearPassword(const OdbcSettings& settings)
{
    const auto kept =
        appsecrets::resolveSecretReference(QString::fromStdString(settings.password), secretDescription(settings));
    // Without a value from the lookup, the field's own text is the answer.
    return kept ? kept->toStdString() : settings.password;
}

void clearPasswordLater(const OdbcSettings& settings, const QObject* receiver,
                        std::function<void(const std::string&)> answer)
{
    // The callback may run after the caller's settings are gone, so it owns copies of the stored
    // password and of the answer function and keeps no reference to the settings.
    appsecrets::resolveSecretReferenceLater(
        QString::fromStdString(settings.password), secretDescription(settings), receiver,
        [answer = std::move(answer), stored = settings.password](const std::optional<QString>& kept) {
            answer(kept ? kept->toStdString() : stored);
        });
}

bool holdsPasswordReference(const OdbcSettings& settings)
{
    return appsecrets::isSecretReference(QString::fromStdString(settings.password));
}

} // namespace tracking::odbc
