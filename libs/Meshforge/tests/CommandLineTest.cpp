// The converter's command line as a user meets it: exact messages, exit
// codes, and nothing left in the folder when it fails.

#include "TestFiles.h"

#include "support/ChildProgram.h"

#include <QJsonArray>

#include <gtest/gtest.h>


namespace meshforge_test {
namespace {

// The refusal cases compare the program's output with this text byte for byte, so a change of
// wording in the program has to be made here too.
const std::string kUsage = "Meshforge -i {input filename} -o {output filename} -l {linear deflection}\n";

// Googletest builds a new fixture object for each test, so the folder is filled with the STEP
// fixtures again before each one and a test can compare whole folder listings.
class MeshforgeCommandLine : public ::testing::Test {
protected:
    void SetUp() override { writeFixtures(folder); }
    ScratchFolder folder;
};

TEST_F(MeshforgeCommandLine, RefusedCommandLinesWriteTheirMessageAndNothingElse)
{
    const std::string cube = folder / "cube.stp";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // In the expected texts the slash binds tighter than the plus, so a path is joined to the
    // folder before the rest of the message is appended.
    const std::vector<Case> cases = {
        {"no arguments", {}, kUsage},
        {"-i alone", {"-i"}, kUsage},
        {"a deflection of 0", {"-i", cube, "-l", "0"}, "Invalid linear deflection '0'\n" + kUsage},
        {"a deflection that is no number", {"-i", cube, "-l", "abc"}, "Invalid linear deflection 'abc'\n" + kUsage},
        {"a negative deflection", {"-i", cube, "-l", "-1"}, "Invalid linear deflection '-1'\n" + kUsage},
        {"a deflection below single precision", {"-i", cube, "-l", "1e-60"}, "Invalid linear deflection '1e-60'\n" + kUsage},
        {"an unknown option", {"-i", cube, "-x", "1"}, "Invalid parameter '-x'\n" + kUsage},
        {"an option that is not exact", {"-input", cube}, "Invalid parameter '-input'\n" + kUsage},
        {"a missing input", {"-i", folder / "missing.stp"}, "Cannot access input file '" + folder / "missing.stp" + "'\n" + kUsage},
        {"no input", {"-o", folder / "out.vlm", "-l", "1"}, kUsage},
        {"an output that cannot be created", {"-i", cube, "-o", folder / "no/such/folder/out.vlm"},
         "Unable to open output file '" + folder / "no/such/folder/out.vlm" + "'\n" + kUsage},
    };
    // Taken once the fixtures exist and compared after each case, so a stray output or temporary
    // file is blamed on the command line that left it.
    const auto before = folder.names();
    for (const Case& c : cases) {
        const ProgramRun run = runMeshforge(c.arguments);
        // The program returns -1, of which an exit status keeps the low eight bits: 255.
        EXPECT_EQ(run.exitCode, 255) << c.what;
        if (c.expected.rfind("Unable", 0) == 0) {
            // The import ran first and wrote its own lines.
            ASSERT_GE(run.out.size(), c.expected.size()) << c.what;
            // Only the end of the output is compared. The size check above must stay fatal: with a
            // shorter output this unsigned subtraction would wrap and substr would throw.
            EXPECT_EQ(run.out.substr(run.out.size() - c.expected.size()), c.expected) << c.what;
        }
        else {
            EXPECT_EQ(run.out, c.expected) << c.what;
        }
        EXPECT_EQ(folder.names(), before) << c.what << ": something was left behind";
    }
}

TEST_F(MeshforgeCommandLine, AFileThatIsNotStepFailsWithoutOutput)
{
    {
        std::FILE* text = std::fopen((folder / "notes.stp").c_str(), "w");
        ASSERT_NE(text, nullptr);
        std::fputs("this is not a STEP file\n", text);
        std::fclose(text);
    }
    // Listed after notes.stp is written, so the input itself does not count as something left
    // behind.
    const auto before = folder.names();
    const ProgramRun run = runMeshforge({"-i", folder / "notes.stp"});
    EXPECT_EQ(run.exitCode, 255);
    // The reading line proves that the command line was accepted and that the failure came from
    // the import.
    EXPECT_NE(run.out.find("Reading STEP file " + folder / "notes.stp" + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(folder.names(), before);
}

TEST_F(MeshforgeCommandLine, AFileOnWhichTheTranslatorFaultsEndsTheProgramByExitNotBySignal)
{
    // The blocks the toolkit drops with the entity it gave up on go with the
    // import's child process: the program's leak check finds nothing.
    const std::string damaged = std::string(MESHFORGE_STEP_REPRODUCERS) + "/crash-6c16093535f076a430ae6cf63acf9abb12017293";
    const ProgramRun run = runMeshforge({"-i", damaged, "-o", folder / "damaged.vlm"});
    // The exit code is empty when a signal ended the child. The check is fatal because the value
    // is dereferenced below.
    ASSERT_TRUE(run.exitCode.has_value()) << "ended by a signal:\n" << run.out << run.err;
    // Either result is accepted as long as it is consistent: success needs a complete file,
    // failure needs no file at all.
    if (*run.exitCode == 0) {
        const QJsonObject model = readVlm(folder / "damaged.vlm");
        // Words 1 and 3 of the header are the index and value counts, four bytes each after the
        // 20-byte header, so a truncated file would not add up.
        EXPECT_EQ(model["size"].toInt(), 20 + 4 * model["header"].toArray().at(1).toInt() + 4 * model["header"].toArray().at(3).toInt());
    }
    else {
        EXPECT_EQ(*run.exitCode, 255);
        EXPECT_FALSE(fs::exists(folder / "damaged.vlm"));
    }
}

TEST_F(MeshforgeCommandLine, OptionsComeInAnyOrderAndTheValueOfLMayBeFollowedByAnOption)
{
    const ProgramRun run = runMeshforge({"-i", folder / "cube.stp", "-l", "0.5", "-o", folder / "out.vlm"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(fs::exists(folder / "out.vlm"));
    EXPECT_FALSE(fs::exists(folder / "cube.vlm")) << "the output is taken as given";

    // The import's lines, in order: each starts with its text and ends with
    // seconds given to two decimals.
    const std::string input = folder / "cube.stp";
    const std::vector<std::string> lines = testsupport::linesOf(run.out);
    struct Line {
        std::string start, end;
    };
    const std::vector<Line> expected = {
        {"Reading STEP file " + input, ""},
        {input + " read in ", "(s)"},
        {input + " transferred in ", "(s)"},
        {"STEP import complete in ", "(s)..."},
    };
    // Checks the fixed start and end of a line and that a number with two decimals lies between
    // them. For "STEP import complete in 0.42(s)..." the middle is "0.42": the dot is at 1 and the
    // size is 4, which is dot + 3. The length test keeps start and end from overlapping and the
    // later subtraction from wrapping.
    auto matches = [](const std::string& line, const Line& want) {
        if (line.rfind(want.start, 0) != 0 || line.size() < want.start.size() + want.end.size())
            return false;
        const std::string middle = line.substr(want.start.size(), line.size() - want.start.size() - want.end.size());
        if (line.compare(line.size() - want.end.size(), want.end.size(), want.end) != 0)
            return false;
        // An empty end marks a line without a time, which must then equal its start exactly.
        if (want.end.empty())
            return middle.empty();
        const std::size_t dot = middle.find('.');
        return dot != std::string::npos && dot > 0 && middle.size() == dot + 3
            && middle.find_first_not_of("0123456789.") == std::string::npos;
    };
    // Looks for the expected lines as an ordered subsequence. Other lines may stand between them,
    // but a missing or swapped line stops next from advancing, and the final count falls short.
    std::size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && matches(line, expected[next]))
            ++next;
    EXPECT_EQ(next, expected.size()) << run.out;
    // 12 triangles of the cube with three indices each.
    EXPECT_EQ(readVlm(folder / "out.vlm")["header"].toArray().at(1).toInt(), 36);
}

TEST_F(MeshforgeCommandLine, WithoutOutputTheModelLandsBesideTheInput)
{
    const ProgramRun run = runMeshforge({"-l", "2", "-i", folder / "cylinder.stp"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Comparing the whole listing shows that cylinder.vlm is the one new file and that no
    // temporary name remains.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"assembly.stp", "cube.stp", "cylinder.stp", "cylinder.vlm", "faceless.stp"}));
    // A later option replaces an earlier one; a last option without its value changes nothing.
    const ProgramRun again = runMeshforge({"-i", folder / "missing.stp", "-i", folder / "cube.stp", "-o", folder / "x.vlm",
                                           "-o", folder / "y.vlm", "-l"});
    EXPECT_EQ(again.exitCode, 255) << "the missing file is refused when it is named";
    const ProgramRun replaced = runMeshforge({"-i", folder / "cube.stp", "-o", folder / "x.vlm", "-o", folder / "y.vlm", "-l"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.out;
    EXPECT_FALSE(fs::exists(folder / "x.vlm"));
    EXPECT_TRUE(fs::exists(folder / "y.vlm"));
}

TEST_F(MeshforgeCommandLine, AnExistingOutputIsReplacedWhole)
{
    {
        std::FILE* old = std::fopen((folder / "cube.vlm").c_str(), "w");
        ASSERT_NE(old, nullptr);
        // The old content is longer than the new model, 4096 bytes against 1028, so writing over
        // it in place without truncating would leave a tail that the size check catches.
        std::fputs(std::string(4096, 'x').c_str(), old);
        std::fclose(old);
    }
    ASSERT_EQ(runMeshforge({"-i", folder / "cube.stp"}).exitCode, 0);
    // Header 20, indices 144 and vertices 864 bytes: 1028 in total.
    EXPECT_EQ(fs::file_size(folder / "cube.vlm"), 20u + 4u * 36u + 4u * 24u * 9u);
}

} // namespace
} // namespace meshforge_test
