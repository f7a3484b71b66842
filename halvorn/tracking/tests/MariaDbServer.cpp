/*
 * Builds a throwaway MariaDB server inside one temporary folder: mariadb-install-db fills the data
 * folder, a generated SQL script creates the account, and mariadbd runs that script as it starts.
 * The constructor returns only after the server has reported that it is ready, and otherwise
 * throws with the failing program's output. The destructor kills the process and waits for it
 * before the folder goes.
 */
#include "MariaDbServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <stdexcept>

namespace trackingtest {

namespace {

// Makes a quoted SQL literal with backslash escapes, so a'b becomes 'a\'b'. This relies on the
// server's default SQL mode, in which a backslash escapes.
std::string sqlText(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "'";
}

} // namespace

MariaDbServer::MariaDbServer(const std::string& user, const std::string& password)
{
    const std::string data = m_dir.file("data");
    // Its own temporary folder: servers set up side by side would share /tmp's names.
    const std::string tmp = m_dir.file("tmp");
    std::filesystem::create_directory(tmp);
    testsupport::ChildProgram install("/usr/bin/mariadb-install-db",
                                      {"--no-defaults", "--datadir=" + data, "--user=root", "--skip-test-db",
                                       "--auth-root-authentication-method=socket", "--tmpdir=" + tmp},
                                      testsupport::ChildOutput::Merged);
    const auto installed = install.finish(std::chrono::seconds(120));
    if (!installed || *installed != 0)
        throw std::runtime_error("mariadb-install-db failed: " + install.out());

    // The account is made as the server starts; the file goes with the folder.
    const std::string init = m_dir.file("init.sql");
    {
        // The inner block closes the stream, so the whole script is on disk before the server
        // reads it.
        std::ofstream file(init);
        // An account is a user and host pair, so each name the loopback client may appear under
        // gets its own.
        for (const char* host : {"127.0.0.1", "localhost"})
            file << "CREATE USER " << sqlText(user) << "@'" << host << "' IDENTIFIED BY " << sqlText(password)
                 << ";\nGRANT ALL PRIVILEGES ON *.* TO " << sqlText(user) << "@'" << host << "';\n";
    }
    m_server = std::make_unique<testsupport::ChildProgram>(
        "/usr/sbin/mariadbd",
        std::vector<std::string> {"--no-defaults", "--datadir=" + data, "--user=root",
                                  "--socket=" + m_dir.file("server.sock"), "--pid-file=" + m_dir.file("server.pid"),
                                  "--bind-address=127.0.0.1", "--port=" + std::to_string(m_port),
                                  "--init-file=" + init, "--tmpdir=" + tmp, "--default-time-zone=+00:00", "--skip-log-bin",
                                  "--innodb-buffer-pool-size=16M"},
        testsupport::ChildOutput::Merged);
    if (!m_server->waitForOutput("ready for connections", std::chrono::seconds(120)))
        throw std::runtime_error("the MariaDB server did not start: " + m_server->out());
}

MariaDbServer::~MariaDbServer()
{
    // The data goes with the folder: nothing needs a clean shutdown.
    if (m_server) {
        // Waiting after the kill keeps the process from still writing while m_dir is removed.
        m_server->signal(SIGKILL);
        m_server->finish(std::chrono::seconds(60));
    }
}

const std::string& MariaDbServer::log() const { return m_server->out(); }

} // namespace trackingtest
