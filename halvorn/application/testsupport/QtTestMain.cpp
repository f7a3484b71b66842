// Main of the application core's tests: a QApplication on the minimal
// platform, with every XDG folder and the settings store inside a temporary
// folder, so no test reads or writes the user's own settings.

#include "application/shell/QtLeakSuppressions.h"
#include "application/shell/SystemLibraryWarmUp.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/testsupport/TestApplication.h"
#include "application/threading/DiskWork.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace apptest {
namespace {
QString g_sandbox;
}
QString programSandbox() { return g_sandbox; }
} // namespace apptest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists every program's tests one program after the other before the
    // first test starts: a listing needs no application, sandbox or leak check.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 2;
    apptest::g_sandbox = sandbox.path();
    for (const char* name : {"config", "data", "cache", "runtime", "home"})
        QDir().mkpath(sandbox.path() + "/" + name);
    setenv("HOME", qPrintable(sandbox.path() + "/home"), 1);   // the documents folder lies under it
    setenv("XDG_CONFIG_HOME", qPrintable(sandbox.path() + "/config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(sandbox.path() + "/data"), 1);
    setenv("XDG_CACHE_HOME", qPrintable(sandbox.path() + "/cache"), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(sandbox.path() + "/runtime"), 1);
    // A secret service only where the test runner started one of its own: the
    // user's session bus (and keyring) is never reached.
    if (!getenv("HALVORN_TEST_KEYRING"))
        setenv("DBUS_SESSION_BUS_ADDRESS", qPrintable("unix:path=" + sandbox.path() + "/runtime/no-session-bus"), 1);
    // Real windows only under the private X server of run-in-xvfb.sh.
    if (!getenv("HALVORN_XVFB_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "minimal:enable_fonts", 1);
    QFile::setPermissions(sandbox.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // As the program does: Qt would write and sync its cache of linked GL
    // programs on the GUI thread, and the window tests fail a GUI thread that
    // waits on the disk.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    apptest::TestApplication application(argc, argv);
    app::setUpSystemLibrariesUntracked();
    QCoreApplication::setOrganizationName(QStringLiteral("HalvornTest"));
    QCoreApplication::setApplicationName(QStringLiteral("HalvornTest"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, sandbox.path() + "/config");
    const int result = RUN_ALL_TESTS();
    // What the last test handed the disk worker is written before the sandbox
    // goes: written later, into a removed folder, Qt's warning would come
    // while the program's statics are being destroyed.
    app::diskwork::finish();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs here, while the application and the GL driver's
    // threads are still up and idle, so what it sees does not depend on the
    // order in which they wind down at exit; it does not run a second time.
    __lsan_do_leak_check();
#endif
    return result;
}
