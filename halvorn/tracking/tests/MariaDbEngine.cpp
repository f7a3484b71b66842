// The target-database cases on a MariaDB server that the test starts on
// loopback, through the MariaDB ODBC connector, with a password account.

#include "DatabaseEngine.h"
#include "MariaDbServer.h"
#include "OdbcTestSources.h"

#include <random>

namespace {

// Gives "pw-" and 16 random characters. The alphabet has exactly 32 characters, so random() % 32
// stays inside it; change both together. It holds no quote, semicolon or brace that SQL or a
// connection string would need escaped.
std::string freshPassword()
{
    std::random_device random;
    std::string text = "pw-";
    for (int i = 0; i < 16; ++i)
        text.push_back("abcdefghijkmnpqrstuvwxyz23456789"[random() % 32]);
    return text;
}

class MariaDbEngine : public trackingtest::DatabaseEngine {
public:
    MariaDbEngine()
        : m_password(freshPassword()), m_server("tracker", m_password),
          m_sources(source("Targets") + source("targets"))
    {
    }
    tracking::odbc::OdbcSettings settings() const override
    {
        tracking::odbc::OdbcSettings s;
        s.dsnName = "Targets";
        s.databaseName = "survey targets";
        s.userName = "tracker";
        s.password = m_password;
        return s;
    }
    bool databaseExists() const override
    {
        trackingtest::RawDatabase raw;
        std::string error;
        return raw.connect(settings(), true, error);
    }
    void removeDatabase() const override
    {
        trackingtest::RawDatabase raw;
        std::string error;
        if (raw.connect(settings(), true, error))
            raw.dropDatabase();
    }

private:
    std::string source(const std::string& name) const
    {
        // The driver name must match the section OdbcTestSources writes to odbcinst.ini. The
        // address is numeric because MariaDB clients take "localhost" to mean a Unix socket.
        return "[" + name + "]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" + std::to_string(m_server.port())
            + "\n\n";
    }
    // Member order matters: the server is set up with the password, and source() then asks the
    // server for its port.
    std::string m_password;
    trackingtest::MariaDbServer m_server;
    trackingtest::OdbcTestSources m_sources;
};

std::shared_ptr<trackingtest::DatabaseEngine> makeMariaDb() { return std::make_shared<MariaDbEngine>(); }

using trackingtest::TargetDatabaseTest;
// The parameter is the factory's address, so registration starts no server. The constant name
// suits one value only; a second would duplicate test names.
INSTANTIATE_TEST_SUITE_P(MariaDb, TargetDatabaseTest, ::testing::Values(&makeMariaDb),
                         [](const auto&) { return std::string("mariadb"); });

TEST(MariaDbAccount, AWrongPasswordIsRefusedWithTheServersMessage)
{
    MariaDbEngine engine;
    tracking::odbc::OdbcSettings settings = engine.settings();
    settings.password += "x";
    trackingtest::RawDatabase raw;
    std::string error;
    EXPECT_FALSE(raw.connect(settings, false, error));
    EXPECT_NE(error.find("Access denied"), std::string::npos) << error;
    EXPECT_FALSE(raw.isConnected());
}

} // namespace
