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
