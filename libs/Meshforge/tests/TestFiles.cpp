/*
 * Gives the tests a scratch folder that lives as long as its object, and runs the external
 * programs whose output they compare. The program, reader and checker helpers all go through
 * runProgram, which collects exit code and both streams; the reader's JSON and the checker's
 * number are then parsed from standard output.
 */
#include "TestFiles.h"

#include "StepFixtures.h"
#include "support/ChildProgram.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace meshforge_test {

ScratchFolder::ScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "meshforge-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and m_path is taken only
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void writeFixtures(const ScratchFolder& folder)
{
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_TRUE(writeCube(folder / "cube.stp"));
    ASSERT_TRUE(writeCylinder(folder / "cylinder.stp"));
    ASSERT_TRUE(writeAssembly(folder / "assembly.stp"));
    ASSERT_TRUE(writeFaceless(folder / "faceless.stp"));
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    testsupport::ChildProgram child(program, arguments);
    ProgramRun run;
    run.exitCode = child.finish(std::chrono::minutes(2));
    run.out = child.out();
    run.err = child.err();
    return run;
}

ProgramRun runMeshforge(const std::vector<std::string>& arguments)
{
    return runProgram(MESHFORGE_PROGRAM, arguments);
}

QJsonObject readVlm(const std::string& path)
{
    const ProgramRun run = runProgram(MESHFORGE_PYTHON, {MESHFORGE_VLM_READER, path});
    EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

long checkerTriangles(const std::string& path, double deflection)
{
    // to_string writes six decimals, so 0.25 is passed as 0.250000 and anything finer is rounded.
    const ProgramRun run = runProgram(MESHFORGE_CHECKER, {path, std::to_string(deflection)});
    EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
    // Output that does not start with a number gives 0.
    return std::strtol(run.out.c_str(), nullptr, 10);
}

} // namespace meshforge_test
