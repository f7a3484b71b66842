// The Halvorn program's command line as a user meets it: help, version and
// unknown options, answered before any window opens and without a display.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// What one finished run left behind. The two streams stay apart so a test can tell an answer on
// standard output from a complaint on standard error.
struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// Blocks until the program exits. The wait is checked with EXPECT_TRUE because gtest's ASSERT
// macros need a function returning void.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    // A copy of this process's environment, so the removals below reach only the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No window system at all: the answers must not need one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(HALVORN_PROGRAM, arguments);
    // Also false when the program could not be started, so a bad path is reported here too.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(ProgramCommandLine, HelpListsEveryModeOptionWithItsNames)
{
    const ProgramRun run = runProgram({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Each text is looked up on its own: "-e, -s, --eng" fixes the order of names within one
    // option, but not which description stands beside it.
    const QStringList expected{
        "Usage: ", "-h, --help", "-v, --version", "-e, -s, --eng", "Engineering Mode", "-d, --dev",
        "Developer Mode", "-m, --diver", "Minified Diver Mode", "-w, --surface", "Minified Surface Mode",
        "-u, --untethered", "Untethered Mode", "--vLBV, --vlbv, --VLBV", "vLBV Mode", "--PH2, --ph2, --Ph2",
        "Phantra2Nav Mode", "-f, --fps", "Display FPS", "-b, --broadcast", "Display Broadcast",
        "--oow, --OOW", "Out Of Water Mode", "--brov2, --BROV2, --BRov2", "BlueROV2 Mode", "--zl2, --ZL2",
        "ZephalLumora R200 Test Mode", "-r, -R, --remote, --REMOTE", "Remote Slave Mode", "--ol, --OL, --Ol",
        "Outland Mode"};
    for (const QString& text : expected)
        EXPECT_TRUE(run.out.contains(text)) << text.toStdString() << "\n" << run.out.toStdString();
    // Options are listed in the order they were added.
    EXPECT_LT(run.out.indexOf("--eng"), run.out.indexOf("--dev"));
    // indexOf gives -1 for a missing text, which would pass on the left side; the loop above has
    // already checked that both names are present.
    EXPECT_LT(run.out.indexOf("--remote"), run.out.indexOf("--ol"));
}

TEST(ProgramCommandLine, VersionPrintsTheBuildVersion)
{
    const ProgramRun run = runProgram({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The macro must be a string literal, as it is joined to "Halvorn " at compile time.
    EXPECT_TRUE(run.out.contains("Halvorn " HALVORN_EXPECTED_VERSION)) << run.out.toStdString();
}

TEST(ProgramCommandLine, ShortHelpAndVersionAnswerToo)
{
    const ProgramRun help = runProgram({"-h"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("Usage: ")) << help.out.toStdString();
    // A mode option ahead of -v must not keep the version from being answered.
    const ProgramRun version = runProgram({"--eng", "-v"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.contains("Halvorn " HALVORN_EXPECTED_VERSION)) << version.out.toStdString();
}

TEST(ProgramCommandLine, UnknownOptionIsRejected)
{
    const ProgramRun run = runProgram({"--no-such-mode"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no-such-mode")) << run.err.toStdString();
}

} // namespace
