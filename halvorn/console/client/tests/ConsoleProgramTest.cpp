// halvorn-console as a user runs it, in this test's private network
// namespace: its help, its refusals, its failures (exit status and one line
// on standard error), and a run against the simulator program that records,
// then a replay of that recording, checked by what standard output says.
#include "support/ChildProgram.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProgram;
using testsupport::linesOf;
namespace fs = std::filesystem;

// The most that one program run or one wait may take, not the time expected of it. The runs below
// are asked for 6, 60 or 120 seconds at the most, and the replay is meant to end long before.
constexpr auto kDeadline = 120s;
// Must be the UDP port that the console itself binds. With another number here, portTaken would
// never see the first client, and the test with two clients would wait until the deadline.
constexpr uint16_t kSonarPort = 52900;

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the name it picked over the six X characters, so it needs a writable
        // buffer. Afterwards the same string holds the path of the folder just made.
        std::string pattern = (fs::temp_directory_path() / "console-program-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error code does not throw when something cannot be removed. An
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The program keeps its open recordings in the user's data folder: the
// runs here keep theirs in a folder of this test's own.
class PrivateDataFolder {
public:
    PrivateDataFolder()
    {
        ::setenv("XDG_DATA_HOME", (m_folder.path() + "/data").c_str(), 1);
    }

private:
    // As a member it is made before the constructor body runs, so its path is ready for setenv. It
    // is removed with this object, not after each test: all runs share this one data folder.
    ScratchFolder m_folder;
};
// Made during static initialisation, so the variable is already set when the first test starts a
// program that inherits the environment.
const PrivateDataFolder g_dataFolder;

// What one finished run left behind. The exit status can be empty, so compare the optional itself:
// an empty one equals neither 0, 1 nor 2, and the check fails as it should.
struct ProgramRun {
    std::optional<int> exitStatus;
    std::string out;
    std::string err;
};

// Blocks until the program has ended or the deadline has passed. The two outputs are fetched after
// that, so the checks see the text of the whole run.
ProgramRun runConsole(const std::vector<std::string>& arguments)
{
    ChildProgram program(HALVORN_CONSOLE_PROGRAM, arguments);
    ProgramRun run;
    run.exitStatus = program.finish(kDeadline);
    run.out = program.out();
    run.err = program.err();
    return run;
}

// Every line of standard output is a message line or one of the client's own.
::testing::AssertionResult onlyClientLines(const std::string& out)
{
    // Static, so the expression is compiled once for all calls. regex_match must cover the whole
    // line: "summary: images=12 lost-lines=0% recorded=10 duration=6.0s" passes, but not with two
    // decimals in the duration or a word after it. A new kind of client line has to be added here.
    static const std::regex line(
        "(node=[0-9]+ type=[0-9]+ .*|listening to node [0-9]+|recording into .*|recording closed in .*|replaying .*|"
        "interrupted recording kept in .*|"
        "summary: images=[0-9]+ lost-lines=[0-9]+% recorded=[0-9]+ duration=[0-9]+\\.[0-9]s)");
    for (const std::string& text : linesOf(out))
        if (!std::regex_match(text, line))
            return ::testing::AssertionFailure() << "unexpected line \"" << text << "\" in\n" << out;
    return ::testing::AssertionSuccess();
}

// Exit status 1, and one line of the client's own on standard error, last.
::testing::AssertionResult failedWith(const ProgramRun& run, const std::string& expected)
{
    // An empty status also differs from 1, so a run that gave none is refused here and shown as
    // -1.
    if (run.exitStatus != 1)
        return ::testing::AssertionFailure() << "exit status " << (run.exitStatus ? *run.exitStatus : -1) << "\n"
                                             << run.err;
    const auto lines = linesOf(run.err);
    // Counts the lines that start with the program's name; rfind from position 0 finds the prefix
    // at the very start only. Lines of another form may come before the client's own, but a second
    // one of its own makes the check fail.
    size_t own = 0;
    for (const std::string& line : lines)
        own += line.rfind("halvorn-console: ", 0) == 0;
    if (own != 1 || lines.empty() || lines.back() != "halvorn-console: " + expected)
        return ::testing::AssertionFailure() << "standard error:\n" << run.err << "expected last:\nhalvorn-console: "
                                             << expected;
    return ::testing::AssertionSuccess();
}

// Text without lines gives an empty string, so a caller's comparison fails with a message instead
// of reading the back of an empty vector.
std::string lastLine(const std::string& text)
{
    const auto lines = linesOf(text);
    return lines.empty() ? std::string() : lines.back();
}

// The part is plain text, not a pattern, and may stand anywhere in the line. Callers use the
// number of lines returned as the number of messages printed.
std::vector<std::string> linesContaining(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text))
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

// The number after "name=" in a summary line.
uint64_t summaryField(const std::string& summary, const std::string& name)
{
    // The space before the name keeps it from matching the end of a longer name. Only the digits
    // are taken: "lost-lines=3%" gives 3. A missing field throws, which the test framework reports
    // as a failure of the running test.
    std::smatch match;
    if (!std::regex_search(summary, match, std::regex(" " + name + "=([0-9]+)")))
        throw std::runtime_error("no " + name + " in " + summary);
    return std::stoull(match[1]);
}

// Whether a UDP socket of this namespace is bound to the port, as the
// kernel's socket tables list them. Binding the port to see would hold it for
// a moment, and a program binding it just then would fail.
bool portTaken(uint16_t port)
{
    // Both tables are needed: a socket opened for IPv6 is listed only in the second, even when it
    // takes IPv4 traffic too. A table that cannot be opened yields no lines and is passed over.
    for (const char* table : { "/proc/net/udp", "/proc/net/udp6" }) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);   // the column names
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;   // local: address:port, both in hexadecimal
            if (!(fields >> slot >> local))
                continue;
            // The port follows the colon. For the sonar port the field ends in ":CEA4", which base
            // 16 turns into 12 * 4096 + 14 * 256 + 10 * 16 + 4 = 52900.
            const std::size_t colon = local.rfind(':');
            if (colon == std::string::npos)
                continue;
            char* end = nullptr;
            const unsigned long bound = std::strtoul(local.c_str() + colon + 1, &end, 16);
            if (end && *end == '\0' && bound == port)
                return true;
        }
    }
    return false;
}

// Help counts as success, so it belongs on standard output with nothing on standard error. Only
// key phrases are looked for, which leaves the wording around them free to change.
TEST(ConsoleProgram, HelpDescribesTheOptionsTheSummaryAndTheExitStatus)
{
    for (const char* option : { "--help", "-h" }) {
        const ProgramRun run = runConsole({ option });
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        for (const char* text : { "usage: halvorn-console [options]", "--seconds N", "--performance-level L",
                                  "--listen-only", "--record FOLDER", "--record-format F", "--replay FILE",
                                  "--log FILE", "summary: images=N lost-lines=P% recorded=R duration=S.Ss",
                                  "exit status: 0" })
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

TEST(ConsoleProgram, BadArgumentsAreNamedAndExitWithStatus2)
{
    // Each case breaks one rule, so that the line names that rule. "avi" is given together with
    // --record, for example, because without it the complaint could be about the missing --record
    // instead. "-1" has to be read as the value of --seconds, not as another option.
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        { { "--bogus" }, "unknown argument \"--bogus\"" },
        { { "--seconds", "10", "extra" }, "unknown argument \"extra\"" },
        { { "--seconds" }, "--seconds needs a value" },
        { { "--seconds", "ten" }, "--seconds takes a whole number from 0 to 604800, not \"ten\"" },
        { { "--seconds", "-1" }, "--seconds takes a whole number from 0 to 604800, not \"-1\"" },
        { { "--performance-level", "4" }, "--performance-level takes a whole number from 0 to 3, not \"4\"" },
        { { "--record", "folder", "--record-format", "avi" }, "--record-format is ecd or log-set, not \"avi\"" },
        { { "--record-format", "ecd" }, "--record-format needs --record" },
        { { "--record", "folder", "--replay", "file.ecd" }, "--record and --replay cannot be used together" },
    };
    for (const auto& c : cases) {
        const ProgramRun run = runConsole(c.arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.line;
        // Compared in full, line end included: one line and no more. Together with the empty
        // standard output this shows that the arguments are refused before the client prints
        // anything else.
        EXPECT_EQ(run.err, "halvorn-console: " + std::string(c.line) + " (see --help)\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(ConsoleProgram, EveryFailureExitsWithStatus1AndOneLine)
{
    ScratchFolder folder;
    const std::string junk = folder.path() + "/junk.ecd";
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before the console is started on it.
    std::ofstream(junk) << std::string(3000, '\x5a');
    const std::string emptyLogSet = folder.path() + "/empty.vqf";
    // The braces matter: with parentheses this statement would declare a variable called
    // emptyLogSet instead of creating the file.
    std::ofstream { emptyLogSet };
    const std::string randomData = folder.path() + "/random.dat";
    {
        // The block closes the stream, so all 3000 bytes are in the file before the replay reads
        // it.
        std::ofstream data(randomData);
        // The bytes follow a fixed rule, 13, 151, 38 and so on, so each run of the test reads the
        // same content.
        for (int i = 0; i < 3000; ++i)
            data.put(static_cast<char>((i * 7919 + 13) % 251));
    }
    const std::string missing = folder.path() + "/missing.ecd";
    // The folder in the middle is never created, so the log file cannot be opened.
    const std::string blockedLog = folder.path() + "/no-such-folder/log.txt";
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        { { "--replay", missing }, "cannot replay " + missing + ": no such file" },
        { { "--replay", junk, "--listen-only" },
          "cannot replay " + junk + ": Error opening file " + junk + " File header version is incorrect" },
        { { "--replay", emptyLogSet, "--listen-only" },
          "cannot replay " + emptyLogSet + ": Log file does not contain any replay data file :" },
        { { "--replay", randomData, "--listen-only" }, "nothing to replay in " + randomData },
        { { "--log", blockedLog, "--seconds", "1" }, "cannot write the log file " + blockedLog },
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, as all cases share the same checks.
        SCOPED_TRACE(c.line);
        const ProgramRun run = runConsole(c.arguments);
        EXPECT_TRUE(failedWith(run, c.line));
        EXPECT_TRUE(onlyClientLines(run.out));
    }
}

TEST(ConsoleProgram, ASecondClientThatCannotOpenTheSonarPortFails)
{
    // The port has to be free at first. Otherwise the wait below would be satisfied by some other
    // program's socket and prove nothing about the first client.
    ASSERT_FALSE(portTaken(kSonarPort));
    ChildProgram first(HALVORN_CONSOLE_PROGRAM, { "--listen-only" });
    // The second client may start only once the first holds the port; started together, either
    // could win. When the wait fails, the first is stopped and finished before its output is
    // shown.
    if (!testsupport::eventually([] { return portTaken(kSonarPort); }, kDeadline)) {
        first.signal(SIGTERM);
        first.finish(10s);
        FAIL() << "the first client never took the sonar port:\n" << first.out() << first.err();
    }
    // The 60 seconds matter only if this client does open the port: it then ends within the
    // deadline, and failedWith reports the wrong exit status.
    const ProgramRun second = runConsole({ "--listen-only", "--seconds", "60" });
    EXPECT_TRUE(failedWith(second, "the sonar network could not be started (is another program using the sonar port?)"));
    EXPECT_TRUE(onlyClientLines(second.out));
    // The failure shows twice: once as a message line here and once as the error line checked
    // above. The summary still comes last, with zero counts; its duration is left open because it
    // varies.
    EXPECT_EQ(linesContaining(second.out, "node=255 type=18 sonar-network-unavailable").size(), 1u) << second.out;
    EXPECT_EQ(lastLine(second.out).rfind("summary: images=0 lost-lines=0% recorded=0 duration=", 0), 0u);
}

struct Recording {
    const char* format;
    // With the leading dot, as path::extension gives it. It picks out the one file of a recording
    // that is handed to --replay.
    const char* replayExtension;
    const char* replayedImage;   // what a replayed image line holds
};

class ConsoleProgramRecording : public ::testing::TestWithParam<Recording> {};

// The counts are tied together in a chain: image lines printed live equal the live summary, the
// recorded count is at most that, and the replay must show exactly the recorded count. No fixed
// number of pings is expected, as that depends on timing.
TEST_P(ConsoleProgramRecording, RecordsThePingsItCountsAndReplaysThemAll)
{
    const Recording& param = GetParam();
    ScratchFolder folder;
    // Not created here: the client has to make this folder, and the search for files below throws
    // if it is absent.
    const std::string recording = folder.path() + "/pings";
    const std::string logFile = folder.path() + "/back-end.log";
    // Gently paced: the log-set writer's ten buffers per kind outlast a slow disk.
    ChildProgram simulator(SONARSIM_PROGRAM, { "--ids", "100", "--model", "33", "--interval-ms", "1000",
                                               "--ping-rate", "4", "--ping-beams", "64", "--ping-lines", "64",
                                               "--run-time", "600" });
    // Waits until the simulator is pinging, so that its start does not use up the 6 seconds of the
    // live run.
    ASSERT_TRUE(simulator.waitForOutput("pinging 4 times a second", kDeadline)) << simulator.out();

    // Ends on its own after the seconds given; the sonar is asked to ping.
    const ProgramRun live = runConsole({ "--seconds", "6", "--performance-level", "2", "--record", recording,
                                  "--record-format", param.format, "--log", logFile });
    ASSERT_EQ(live.exitStatus, 0) << live.err;
    EXPECT_EQ(live.err, "");
    EXPECT_TRUE(onlyClientLines(live.out));
    const std::string summary = lastLine(live.out);
    ASSERT_EQ(summary.rfind("summary: ", 0), 0u) << live.out;
    const auto liveImages = linesContaining(live.out, "node=100 type=32 image ");
    ASSERT_FALSE(liveImages.empty()) << live.out;
    EXPECT_EQ(summaryField(summary, "images"), liveImages.size()) << summary;
    const uint64_t recorded = summaryField(summary, "recorded");
    EXPECT_GT(recorded, 0u) << summary;
    // Some live images may go unrecorded, but the recorder cannot have more than the client
    // received.
    EXPECT_LE(recorded, liveImages.size()) << summary;
    // Accepts 6.0 to 6.9 seconds, which leaves room for starting and stopping.
    EXPECT_NE(summary.find(" duration=6."), std::string::npos) << summary;
    // The back end's log went to the file, not to the message lines.
    std::ifstream log(logFile);
    // The extra parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("Adding device  100 at node 100"), std::string::npos) << logText;

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(recording))
        if (entry.path().extension() == param.replayExtension)
            files.push_back(entry.path().string());
    // Exactly one file, because the replay takes a single path and its images are compared with
    // the count for the whole recording.
    ASSERT_EQ(files.size(), 1u) << live.out;

    // The replay shows exactly the images that were recorded, and ends by itself.
    const ProgramRun replay = runConsole({ "--replay", files.front(), "--listen-only", "--seconds", "120" });
    ASSERT_EQ(replay.exitStatus, 0) << replay.err;
    EXPECT_TRUE(onlyClientLines(replay.out));
    const auto replayedImages = linesContaining(replay.out, param.replayedImage);
    EXPECT_EQ(replayedImages.size(), recorded) << replay.out;
    const std::string replaySummary = lastLine(replay.out);
    EXPECT_EQ(summaryField(replaySummary, "images"), recorded) << replaySummary;
    EXPECT_EQ(summaryField(replaySummary, "recorded"), 0u) << replaySummary;
}

INSTANTIATE_TEST_SUITE_P(BothRecorders, ConsoleProgramRecording,
                         ::testing::Values(Recording { "ecd", ".ecd", "node=243 type=4 image " },
                                           Recording { "log-set", ".cfg", "node=242 type=33 image " }),
                         [](const ::testing::TestParamInfo<Recording>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "log-set" cannot serve as one. One side is made a std::string
                             // because == on two char pointers would compare addresses.
                             return std::string(info.param.format == std::string("ecd") ? "Ecd" : "LogSet");
                         });

} // namespace
