#pragma once
// The real program run by a test as a child on the test's private X server:
// a settings store and home folder of the run's own, the program's process,
// and waiting for its windows. Every run fails its test when the program's
// GUI watchdog found the GUI thread waiting 50 ms or more on the disk, on a
// device or on a lock of the program's (guiThreadFaults).
#include "XWindows.h"

#include "mainwindow/tests/support/ThreadWarningCheck.h"

#include "support/Eventually.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>

namespace programtest {

using namespace std::chrono_literals;

constexpr auto kWindowWait = 120s;   // a loaded machine under the sanitizers starts slowly

// The lines in which the program's GUI watchdog reports the GUI thread
// blocked for more than 50 ms on a mutex, a device, the disk or a sleep.
inline QStringList blockedWaits(const QString& output)
{
    QStringList found;
    for (const QString& line : output.split('\n'))
        if (line.contains("GUI thread blocked "))
            found << line;
    return found;
}

// Of those, the program's own waits on the disk, on a device or on a lock;
// not those inside Mesa's software rasteriser (its threads draw the frame the
// GUI thread waits for), on a lock of the windowing or GL libraries or of the
// sanitizers' runtime, or whose stack does not tell, which are reported only.
inline QStringList guiThreadFaults(const QString& output)
{
    QStringList found;
    for (const QString& line : blockedWaits(output)) {
        for (const char* phrase : {" ms on the disk in ", " ms on a device in ", " ms on a lock of the program in "})
            if (line.contains(QLatin1String(phrase))) {
                found << line;
                break;
            }
    }
    return found;
}

class Sandbox {
public:
    Sandbox()
    {
        for (const char* name : {"home", "config", "data", "cache", "runtime", "machine", "tmp"})
            QDir().mkpath(m_dir.path() + "/" + name);
        QFile::setPermissions(m_dir.path() + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path() + "/home");
        env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        env.insert("XDG_CONFIG_DIRS", m_dir.path() + "/machine");
        env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
        env.insert("XDG_CACHE_HOME", m_dir.path() + "/cache");
        env.insert("XDG_RUNTIME_DIR", m_dir.path() + "/runtime");
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The instance guard's keys are files in the temporary folder: runs
        // of other tests beside this one keep to theirs.
        env.insert("TMPDIR", m_dir.path() + "/tmp");
        // The GUI thread watched: a probe through its loop every 100 ms, and
        // every wait of more than 50 ms outside the loop logged (blockedWaits).
        env.insert("HALVORN_GUI_WATCHDOG", "100");
        return env;
    }
    // The user's settings store of the program.
    QString userStore() const { return m_dir.path() + "/config/Vellmora/Halvorn.conf"; }
    QString machineStore() const { return m_dir.path() + "/machine/Vellmora/Halvorn.conf"; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

class Program {
public:
    Program(const Sandbox& sandbox, const QStringList& arguments, const QStringList& extraEnvironment = {})
    {
        QProcessEnvironment env = sandbox.environment();
        for (const QString& entry : extraEnvironment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(HALVORN_PROGRAM, arguments);
        m_process.waitForStarted();
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
        const QString output = errorOutput();
        const QStringList waits = blockedWaits(output);
        const QStringList faults = guiThreadFaults(output);
        EXPECT_TRUE(faults.isEmpty()) << "the GUI thread waited on the disk, a device or a lock of the program:\n"
                                      << faults.join('\n').toStdString();
        QStringList touched;
        for (const QString& line : output.split('\n'))
            if (guitest::ThreadWarningCheck::isThreadWarning(line))
                touched << line;
        EXPECT_TRUE(touched.isEmpty()) << "the program touched objects from a thread not their own:\n"
                                       << touched.join('\n').toStdString();
        if (!waits.isEmpty()) {
            const auto count = [&](const char* phrase) { return waits.filter(QLatin1String(phrase)).size(); };
            std::cout << "GUI thread: " << waits.size() << " blocked waits reported, " << faults.size()
                      << " of them the program's own; " << count(" ms in the software rasteriser, ")
                      << " in the software rasteriser, " << count(" ms on a lock of the windowing or GL libraries ")
                      << " on a lock of the windowing or GL libraries, " << count(" ms on a lock of the sanitizers' runtime ")
                      << " on a lock of the sanitizers' runtime" << std::endl;
            // The few outside the rasteriser, with what the watchdog knows of them.
            for (const QString& wait : waits)
                if (!wait.contains(QLatin1String(" ms in the software rasteriser, ")) && !faults.contains(wait))
                    std::cout << "  " << wait.section("GUI thread blocked ", 1).left(700).toStdString() << std::endl;
        }
    }
    std::optional<int> exitCode(std::chrono::milliseconds wait = 60s)
    {
        if (!m_process.waitForFinished(int(wait.count())) || m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process.exitCode();
    }
    QString errorOutput()
    {
        // Reads what the running program has written so far as well.
        if (m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(0);
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Only to a running program: a finished one has no process id, and kill(0)
    // would signal the test's own process group.
    void signal(int number)
    {
        const qint64 pid = m_process.processId();
        if (pid > 0 && m_process.state() == QProcess::Running)
            ::kill(pid_t(pid), number);
    }

private:
    QProcess m_process;
    QString m_output;
};

// The first window with this exact title that is at least `minimumWidth` wide.
inline std::optional<xtest::TopWindow> waitForWindow(const QString& title, int minimumWidth = 0,
                                              std::chrono::milliseconds timeout = kWindowWait)
{
    std::optional<xtest::TopWindow> found;
    testsupport::eventually(
        [&] {
            for (const xtest::TopWindow& window : xtest::topWindows()) {
                if (window.title == title && window.geometry.width() >= minimumWidth) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeout, 20ms);
    return found;
}

// Asks the window to close, again while it stays (a request that comes while
// the program is still setting the window up may be lost, as a user's click
// would be), until it has gone.
inline bool closeUntilGone(std::uint32_t id)
{
    return testsupport::eventually(
        [&] {
            for (const xtest::TopWindow& window : xtest::topWindows()) {
                if (window.id == id) {
                    xtest::requestClose(id);
                    return false;
                }
            }
            return true;
        },
        kWindowWait, 500ms);
}

// The longest the GUI thread's loop took to answer a probe, from the
// watchdog's summary at the program's end (nothing when there is none).
inline std::optional<int> longestGuiAnswer(const QString& output)
{
    const QString mark = "GUI watchdog at the end: ";
    const int at = output.lastIndexOf(mark);
    if (at < 0)
        return std::nullopt;
    const QString rest = output.mid(at);
    const int from = rest.indexOf("longest answer ");
    if (from < 0)
        return std::nullopt;
    bool ok = false;
    const int ms = rest.mid(from + 15).section(' ', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(ms) : std::nullopt;
}

// The GUI thread's longest wait on the disk while its loop ran, from the
// watchdog's summary at the program's end (nothing when there is none).
inline std::optional<int> longestGuiWaitOnTheDisk(const QString& output)
{
    const QString mark = "GUI watchdog at the end: ";
    const int at = output.lastIndexOf(mark);
    if (at < 0)
        return std::nullopt;
    const QString rest = output.mid(at).section('\n', 0, 0);
    const int from = rest.indexOf(", on the disk ");
    if (from < 0)
        return std::nullopt;
    bool ok = false;
    const int ms = rest.mid(from + 14).section(' ', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(ms) : std::nullopt;
}

constexpr int kMainWindowWidth = 800;   // the splash is smaller than the window's minimum

// The files under a folder whose names end so.
inline QStringList filesUnder(const QString& folder, const QString& suffix)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(suffix))
            found << file;
    }
    return found;
}

} // namespace programtest
