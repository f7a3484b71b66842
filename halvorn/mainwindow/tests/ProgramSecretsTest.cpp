// The real program started as a user starts it, on the test's private X
// server and with a secret service of the test's own (a gnome-keyring-daemon
// with a fresh, unlocked keyring in a private D-Bus session): a service key
// left in the clear in the user's settings file by an older version is moved
// to the secret store when the window opens, and the file keeps only a
// reference; the next start reads it from the store.
#include "XWindows.h"

#include "support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr auto kWindowWait = 120s;   // a loaded machine under the sanitizers starts slowly
constexpr int kMainWindowWidth = 800;   // the splash is smaller than the window's minimum

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString serviceSecret(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("setting"), key});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// One run of the program in the sandbox's folders, closed as its close box does.
void runUntilTheWindowOpensAndClose(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"home", "config", "data", "cache", "runtime", "tmp"})
        QDir().mkpath(dir.path() + "/" + name);
    QFile::setPermissions(dir.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("HOME", dir.path() + "/home");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_CACHE_HOME", dir.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
    env.insert("TMPDIR", dir.path() + "/tmp");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HALVORN_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    std::uint32_t window = 0;
    const bool opened = testsupport::eventually(
        [&] {
            for (const xtest::TopWindow& w : xtest::topWindows())
                if (w.title == "Halvorn" && w.geometry.width() >= kMainWindowWidth)
                    window = w.id;
            return window != 0;
        },
        kWindowWait, 20ms);
    if (!opened) {
        program.kill();
        program.waitForFinished(30000);
        FAIL() << "no window: " << program.readAll().toStdString();
    }
    const bool gone = testsupport::eventually(
        [&] {
            for (const xtest::TopWindow& w : xtest::topWindows())
                if (w.id == window) {
                    xtest::requestClose(window);
                    return false;
                }
            return true;
        },
        kWindowWait, 500ms);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
}

TEST(ProgramSecrets, AClearServiceKeyMovesToTheSecretStoreWhenTheWindowOpens)
{
    ASSERT_NE(std::getenv("HALVORN_TEST_KEYRING"), nullptr) << "runs only in its own secret session";
    QTemporaryDir dir;
    const QString store = dir.path() + "/config/Vellmora/Halvorn.conf";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config/Vellmora"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[google_maps]\napi_key=map-key-in-the-clear-5\n");
    }
    runUntilTheWindowOpensAndClose(dir);
    EXPECT_EQ(serviceSecret("google_maps/api_key"), "map-key-in-the-clear-5");
    const QString first = fileText(store);
    EXPECT_FALSE(first.contains("map-key-in-the-clear-5")) << first.toStdString();
    EXPECT_TRUE(first.contains("secret-service:google_maps/api_key")) << first.toStdString();

    // The next start finds the key in the store and saves only the reference again.
    runUntilTheWindowOpensAndClose(dir);
    EXPECT_EQ(serviceSecret("google_maps/api_key"), "map-key-in-the-clear-5");
    const QString second = fileText(store);
    EXPECT_FALSE(second.contains("map-key-in-the-clear-5")) << second.toStdString();
    EXPECT_TRUE(second.contains("secret-service:google_maps/api_key")) << second.toStdString();
}

} // namespace
