// The library's exports as another program meets them: a C host that loads
// libMeshforge.so by name, and the dynamic symbol table it offers.

#include "StepFixtures.h"
#include "TestFiles.h"

#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace meshforge_test {
namespace {

TEST(MeshforgeExports, ACHostGetsTheResultsOfTheSignatures)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeCube(folder / "cube.stp"));
    const ProgramRun run = runProgram(MESHFORGE_EXPORT_HOST, {MESHFORGE_LIBRARY, folder / "cube.stp", folder / "missing.stp"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("FAIL"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ok progress is 0, 20, 50, 100"), std::string::npos) << run.out;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"cube.stp"})) << "the import writes no file";
}

// Damaged files on which the toolkit's STEP translator faults: in a host
// without its signal handlers the fault ended the host; with them, the fault
// ended the translation of the damaged entity and the blocks built for it
// stayed in the host, or, outside the translator's guarded sections, still
// ended the host.
TEST(MeshforgeExports, AHostImportingDamagedFilesAgainAndAgainKeepsNothingOfThemAndGoesOn)
{
    const std::string reproducer =
        std::string(MESHFORGE_STEP_REPRODUCERS) + "/crash-6c16093535f076a430ae6cf63acf9abb12017293";
    const std::string damaged = MESHFORGE_DAMAGED_STEP;
    struct Host {
        const char* what;
        std::vector<std::string> options;
    };
    const Host hosts[] = {
        {"a host without the toolkit's signal handlers", {}},
        {"a host with them, as the Meshforge program installs them", {"--toolkit-signals"}},
    };
    for (const Host& host : hosts) {
        SCOPED_TRACE(host.what);
        std::vector<std::string> arguments = host.options;
        for (const std::string& a : {std::string("--library"), std::string(MESHFORGE_LIBRARY), std::string("--repeat"),
                                     std::string("5"), reproducer, damaged + "/translator-fault-leaking.stp",
                                     damaged + "/translator-fault-unguarded.stp"})
            arguments.push_back(a);
        const ProgramRun run = runProgram(MESHFORGE_IMPORT_HOST, arguments);
        // Exit 0: no signal, every result documented, no leak found at exit.
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::size_t at = run.out.find("heap growth per import: ");
        if (at == std::string::npos) {
            ADD_FAILURE() << "the host ended before its imports did\n" << run.out;
            continue;
        }
        const double growth = std::stod(run.out.substr(at + 24));
        EXPECT_LT(growth, 64.0) << "bytes a damaged import leaves in the host\n" << run.out;
    }
}

TEST(MeshforgeExports, TheLibraryExportsTheFourFunctionsAndNothingElseOfItsOwn)
{
    const ProgramRun run = runProgram(MESHFORGE_NM, {"-D", "--defined-only", MESHFORGE_LIBRARY});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> functions;
    std::istringstream lines(run.out);
    std::string address, kind, name;
    while (lines >> address >> kind >> name)
        if (kind == "T" || kind == "W" || kind == "D" || kind == "B")
            functions.insert(name);
    for (const char* linkerMark : {"__bss_start", "_edata", "_end"})
        functions.erase(linkerMark);
    EXPECT_EQ(functions, (std::set<std::string>{"STEPImport", "STEPSetAllocator", "STEPSetDebugOutput",
                                                "STEPSetProgressCallback"}))
        << run.out;
}

} // namespace
} // namespace meshforge_test
